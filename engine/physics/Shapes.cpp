#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bs::physics {

template <int N>
Shape<N> Shape<N>::ball(const Vec<N>& center, float radius) {
  Shape s;
  s.kind = Kind::Ball;
  s.center = center;
  s.radius = radius;
  return s;
}

template <int N>
Shape<N> Shape<N>::box(const Vec<N>& center, const std::array<Vec<N>, N>& axes,
                       const Vec<N>& half) {
  Shape s;
  s.kind = Kind::Box;
  s.center = center;
  s.radius = glm::length(half);
  s.axes = axes;
  s.half = half;
  return s;
}

template <int N>
Aabb<N> bounds(const Shape<N>& s) {
  Vec<N> extent(s.radius);
  if (s.kind == Shape<N>::Kind::Box) {
    extent = Vec<N>(0.0f);
    for (int i = 0; i < N; ++i) extent += glm::abs(s.axes[i]) * s.half[i];
  }
  return {s.center - extent, s.center + extent};
}

template <int N>
Shape<N> place(const Form& form, const Pose& pose) {
  const glm::vec3 scale = glm::abs(pose.scale);
  const glm::vec3 local(form.center.x, form.center.y, N == 3 ? form.center.z : 0.0f);
  const glm::vec3 center = pose.position + pose.rotation * (pose.scale * local);
  if constexpr (N == 3) {
    if (form.kind == Form::Kind::Ball) {
      return Shape<3>::ball(center, std::abs(form.size.x) * std::max({scale.x, scale.y, scale.z}));
    }
    const std::array<glm::vec3, 3> axes = {pose.rotation * glm::vec3(1, 0, 0),
                                           pose.rotation * glm::vec3(0, 1, 0),
                                           pose.rotation * glm::vec3(0, 0, 1)};
    return Shape<3>::box(center, axes, glm::abs(form.size) * scale * 0.5f);
  } else {
    const glm::vec2 c(center.x, center.y);
    if (form.kind == Form::Kind::Ball) {
      return Shape<2>::ball(c, std::abs(form.size.x) * std::max(scale.x, scale.y));
    }
    // Only the turn about z counts in the plane.
    const glm::vec3 x3 = pose.rotation * glm::vec3(1, 0, 0);
    glm::vec2 x(x3.x, x3.y);
    const float length = glm::length(x);
    x = length > 1e-6f ? x / length : glm::vec2(1, 0);
    const glm::vec2 half = glm::abs(glm::vec2(form.size)) * glm::vec2(scale) * 0.5f;
    return Shape<2>::box(c, {x, glm::vec2(-x.y, x.x)}, half);
  }
}

namespace {

// The two helpers below are inline: called many times per pair, in the tests' inner loops.
template <int N>
[[gnu::always_inline]] inline float distanceSqToBox(const Shape<N>& box, const Vec<N>& p) {
  const Vec<N> d = p - box.center;
  float sum = 0.0f;
  for (int i = 0; i < N; ++i) {
    const float outside = std::abs(glm::dot(d, box.axes[i])) - box.half[i];
    if (outside > 0.0f) sum += outside * outside;
  }
  return sum;
}

// Half the length of the box's shadow on `axis` (scaled by the axis' length).
template <int N>
[[gnu::always_inline]] inline float projectedRadius(const Shape<N>& box, const Vec<N>& axis) {
  float r = 0.0f;
  for (int i = 0; i < N; ++i) r += box.half[i] * std::abs(glm::dot(box.axes[i], axis));
  return r;
}

// The axes that separate two disjoint boxes: their face normals and, in 3D, the cross products
// of their edges. Near-parallel edge pairs are left out; their face normals stand in for them.
// Calls stop(axis) on each in turn until it returns true, and returns whether it did; the edge
// axes are only worked out if the face normals did not settle it.
template <int N, class F>
bool untilAxis(const Shape<N>& a, const Shape<N>& b, F&& stop) {
  for (int i = 0; i < N; ++i) {
    if (stop(a.axes[i])) return true;
  }
  for (int i = 0; i < N; ++i) {
    if (stop(b.axes[i])) return true;
  }
  if constexpr (N == 3) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
        if (glm::dot(c, c) > 1e-6f && stop(c)) return true;
      }
    }
  }
  return false;
}

template <int N>
bool boxesOverlap(const Shape<N>& a, const Shape<N>& b) {
  const Vec<N> d = b.center - a.center;
  return !untilAxis(a, b, [&](const Vec<N>& axis) {
    return std::abs(glm::dot(d, axis)) > projectedRadius(a, axis) + projectedRadius(b, axis);
  });
}

// Narrows [first, last], the fractions of a motion during which two shapes overlap, to the
// stretch where their separation s0 + speed * t along one axis stays within `reach`. False when
// that leaves nothing.
inline bool clipSlab(float s0, float speed, float reach, float& first, float& last) {
  if (speed == 0.0f) return std::abs(s0) <= reach;
  float enter = (-reach - s0) / speed;
  float leave = (reach - s0) / speed;
  if (enter > leave) std::swap(enter, leave);
  first = std::max(first, enter);
  last = std::min(last, leave);
  return first <= last;
}

// Separating axes with motion: on each axis the shadows overlap during one interval of the
// step; the boxes met if those intervals share a moment. Exact for boxes.
template <int N>
bool boxesMet(const Shape<N>& fixed, const Shape<N>& moving, const Vec<N>& displacement) {
  const Vec<N> start = moving.center - displacement - fixed.center;
  float first = 0.0f;
  float last = 1.0f;
  return !untilAxis(fixed, moving, [&](const Vec<N>& axis) {
    const float reach = projectedRadius(fixed, axis) + projectedRadius(moving, axis);
    return !clipSlab(glm::dot(start, axis), glm::dot(displacement, axis), reach, first, last);
  });
}

// A ball whose centre moved by `displacement` to where it is now, against a still box. Its
// centre must pass through the box grown by the radius (a cheap, exact test on each axis), and
// within that stretch come within the radius of the box: the distance from a point moving on a
// line to a convex shape is convex in time, so a golden-section search finds the closest
// approach.
template <int N>
bool ballMetBox(const Shape<N>& ball, const Vec<N>& displacement, const Shape<N>& box) {
  const Vec<N> start = ball.center - displacement;
  float first = 0.0f;
  float last = 1.0f;
  for (int i = 0; i < N; ++i) {
    if (!clipSlab(glm::dot(start - box.center, box.axes[i]), glm::dot(displacement, box.axes[i]),
                  box.half[i] + ball.radius, first, last)) {
      return false;
    }
  }

  const float reachSq = ball.radius * ball.radius;
  auto distanceAt = [&](float t) { return distanceSqToBox(box, start + displacement * t); };
  constexpr float kGolden = 0.618034f;
  constexpr int kIterations = 24;  // narrows the stretch to a millionth of the motion
  float lo = first;
  float hi = last;
  float t1 = hi - kGolden * (hi - lo);
  float t2 = lo + kGolden * (hi - lo);
  float d1 = distanceAt(t1);
  float d2 = distanceAt(t2);
  for (int i = 0; i < kIterations; ++i) {
    if (d1 <= reachSq || d2 <= reachSq) return true;
    if (d1 < d2) {
      hi = t2;
      t2 = t1;
      d2 = d1;
      t1 = hi - kGolden * (hi - lo);
      d1 = distanceAt(t1);
    } else {
      lo = t1;
      t1 = t2;
      d1 = d2;
      t2 = lo + kGolden * (hi - lo);
      d2 = distanceAt(t2);
    }
  }
  return d1 <= reachSq || d2 <= reachSq || distanceAt(first) <= reachSq ||
         distanceAt(last) <= reachSq;
}

template <int N>
bool ballsMet(const Shape<N>& fixed, const Shape<N>& moving, const Vec<N>& displacement) {
  const Vec<N> start = moving.center - displacement;
  const float lengthSq = glm::dot(displacement, displacement);
  const float t =
      lengthSq > 0.0f
          ? std::clamp(glm::dot(fixed.center - start, displacement) / lengthSq, 0.0f, 1.0f)
          : 0.0f;
  const Vec<N> closest = start + displacement * t - fixed.center;
  const float reach = fixed.radius + moving.radius;
  return glm::dot(closest, closest) <= reach * reach;
}

}  // namespace

template <int N>
bool overlaps(const Shape<N>& a, const Shape<N>& b) {
  using Kind = typename Shape<N>::Kind;
  // Apart if their spheres are, which settles most pairs at once.
  const Vec<N> d = b.center - a.center;
  const float reach = a.radius + b.radius;
  const bool spheresMeet = glm::dot(d, d) <= reach * reach;
  if (!spheresMeet || (a.kind == Kind::Ball && b.kind == Kind::Ball)) return spheresMeet;
  if (a.kind == Kind::Ball) return distanceSqToBox(b, a.center) <= a.radius * a.radius;
  if (b.kind == Kind::Ball) return distanceSqToBox(a, b.center) <= b.radius * b.radius;
  return boxesOverlap(a, b);
}

template <int N>
bool sweptOverlaps(const Shape<N>& fixed, const Shape<N>& moving, const Vec<N>& displacement) {
  using Kind = typename Shape<N>::Kind;
  if (displacement == Vec<N>(0.0f)) return overlaps(fixed, moving);
  // Their spheres must meet on the way (for two balls, that is the answer).
  if (!ballsMet(fixed, moving, displacement)) return false;
  if (fixed.kind == Kind::Ball && moving.kind == Kind::Ball) return true;
  if (moving.kind == Kind::Ball) return ballMetBox(moving, displacement, fixed);
  // Seen from the moving box, the still ball moved the other way.
  if (fixed.kind == Kind::Ball) return ballMetBox(fixed, -displacement, moving);
  return boxesMet(fixed, moving, displacement);
}

template struct Shape<2>;
template struct Shape<3>;
template Shape<2> place(const Form&, const Pose&);
template Shape<3> place(const Form&, const Pose&);
template Aabb<2> bounds(const Shape<2>&);
template Aabb<3> bounds(const Shape<3>&);
template bool overlaps(const Shape<2>&, const Shape<2>&);
template bool overlaps(const Shape<3>&, const Shape<3>&);
template bool sweptOverlaps(const Shape<2>&, const Shape<2>&, const Vec<2>&);
template bool sweptOverlaps(const Shape<3>&, const Shape<3>&, const Vec<3>&);

}  // namespace bs::physics
