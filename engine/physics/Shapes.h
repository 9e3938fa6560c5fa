#pragma once

// World-space shapes of trigger volumes and the tests between them, in 3D (spheres, oriented
// boxes) and in the x-y plane (circles, oriented rectangles). N is 3 or 2.

#include <array>
#include <cstdint>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <type_traits>

namespace bs::physics {

template <int N>
using Vec = glm::vec<N, float, glm::defaultp>;

// Whether two values are the same to the bit (NaN matches NaN, -0 differs from 0): the step's
// "unchanged" tests. For values in memory; a value just built in registers is better compared
// field by field, as reading it back wider than it was written stalls the processor.
template <class T>
inline bool sameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// An axis-aligned box; touching boxes overlap, a box with NaN overlaps nothing.
template <int N>
struct Aabb {
  Vec<N> min{0.0f};
  Vec<N> max{0.0f};

  bool overlaps(const Aabb& o) const {
    for (int i = 0; i < N; ++i) {
      if (!(min[i] <= o.max[i] && o.min[i] <= max[i])) return false;
    }
    return true;
  }
  // This box stretched to cover its copy moved by `offset`: the ground a moving shape sweeps.
  Aabb sweptBy(const Vec<N>& offset) const {
    return {glm::min(min, min + offset), glm::max(max, max + offset)};
  }
};

// A ball (sphere, or circle in the plane) or an oriented box.
template <int N>
struct Shape {
  enum class Kind : std::uint8_t { Ball, Box };

  static Shape ball(const Vec<N>& center, float radius);
  // `axes` are unit vectors, `half` the half sizes along them.
  static Shape box(const Vec<N>& center, const std::array<Vec<N>, N>& axes, const Vec<N>& half);

  Kind kind = Kind::Ball;
  Vec<N> center{0.0f};
  float radius = 0.0f;  // the ball's; for a box, of the sphere around it (for quick rejections)
  std::array<Vec<N>, N> axes{};
  Vec<N> half{0.0f};
};

template <int N>
Aabb<N> bounds(const Shape<N>& s);

// A volume's shape in its object's space: a ball of radius size.x, or a box with sides size.
// 2D forms lie in the x-y plane and ignore z.
struct Form {
  enum class Kind : std::uint32_t { Ball, Box };  // 32 bits: no padding, compared bitwise
  Kind kind = Kind::Ball;
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};
  friend bool operator==(const Form&, const Form&) = default;
};

// An object's transform in world space.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

// The pose of an object; a root's is its local transform, read without walking parents.
template <class O>
Pose poseOf(const O& o) {
  if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
  return {o.position(), o.rotation(), o.lossyScale()};
}

// The form in world space. Boxes turn with the object (in 2D, about z only) and scale with its
// scale; balls scale with its largest scale (in 2D, of x and y).
template <int N>
Shape<N> place(const Form& form, const Pose& pose);

// Whether the shapes share a point (touching counts).
template <int N>
bool overlaps(const Shape<N>& a, const Shape<N>& b);

// Whether `moving`, which travelled by `displacement` during the step to reach where it is
// now, met `fixed` at any moment of the step. Both keep their orientation.
template <int N>
bool sweptOverlaps(const Shape<N>& fixed, const Shape<N>& moving, const Vec<N>& displacement);

}  // namespace bs::physics
