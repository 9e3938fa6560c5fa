#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

namespace bs {

class PhysicsWorld;

// A region of an object that raises contacts when it meets another object's region.
//
// Two volumes are tested when at least one of their objects has a body (on the volume's own
// object or on an ancestor) and they belong to different objects and different bodies. A
// contact begins at the physics step where two enabled volumes of active objects start to
// overlap; each object's behaviours get onContactBegin (onContactBegin2D) with the other
// object, and onContactEnd when the volumes stop overlapping. Disabling a volume, deactivating
// or destroying its object drops its contacts without end events; enabling it again while it
// overlaps begins a new contact at the next step. Each pair of volumes is its own contact, so an
// object whose two volumes touch the same object hears of it twice.
//
// Volumes take part from their object's first frame (after its start hooks). The 3D and the
// 2D volumes live apart and never meet.
template <int N>
class alignas(64) TriggerVolumeBase : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("enabled", &TriggerVolumeBase::enabled_);
  }

  ~TriggerVolumeBase() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // The volume in its object's space.
  virtual physics::Form form() const = 0;
  // The same, without a virtual call for the engine's own volumes (read at every step).
  physics::Form currentForm() const;
  // Whether the form is still `f`, to the bit; for the engine's own volumes without building
  // the form (checked at every step).
  [[gnu::always_inline]] bool formIs(const physics::Form& f) const;
  // The volume in world space, from its object's transform.
  physics::Shape<N> worldShape() const;

  void onActivate() override;
  void onDeactivate() override;

 protected:
  // Which of the engine's volumes this is, so that the step reads its form without a virtual
  // call; their form() is final, so the tag always tells the truth.
  enum class Build : std::uint8_t { Other, Box, Sphere, Box2D, Circle2D };
  explicit TriggerVolumeBase(Build build = Build::Other) : build_(build) {}

 private:
  friend class PhysicsWorld;
  // In this order, so that the derived volumes' form follows without a gap: what the step reads
  // of a volume then fits in one cache line.
  Build build_;
  bool enabled_ = true;
  std::uint32_t slot_ = 0;
  PhysicsWorld* physics_ = nullptr;  // set while registered
};

// The base of the 3D volumes.
class TriggerVolume : public TriggerVolumeBase<3> {
 protected:
  using TriggerVolumeBase<3>::TriggerVolumeBase;
};
// The base of the 2D volumes, which lie in the x-y plane (z is ignored).
class TriggerVolume2D : public TriggerVolumeBase<2> {
 protected:
  using TriggerVolumeBase<2>::TriggerVolumeBase;
};

// A box in the object's space: oriented with the object and scaled by its lossy scale.
class BoxVolume : public TriggerVolume {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume::reflect(r);
    r.field("center", &BoxVolume::center).field("size", &BoxVolume::size).nonNegative();
  }
  BoxVolume() : TriggerVolume(Build::Box) {}
  physics::Form form() const final { return {physics::Form::Kind::Box, center, size}; }

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

// A sphere in the object's space; its radius scales with the object's largest scale.
class SphereVolume : public TriggerVolume {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume::reflect(r);
    r.field("center", &SphereVolume::center).field("radius", &SphereVolume::radius).nonNegative();
  }
  SphereVolume() : TriggerVolume(Build::Sphere) {}
  physics::Form form() const final {
    return {physics::Form::Kind::Ball, center, glm::vec3(radius, 0.0f, 0.0f)};
  }

  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

// A rectangle in the x-y plane: turned with the object about z and scaled by its x-y scale.
// The z of center and size is ignored.
class BoxVolume2D : public TriggerVolume2D {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume2D::reflect(r);
    r.field("center", &BoxVolume2D::center).field("size", &BoxVolume2D::size).nonNegative();
  }
  BoxVolume2D() : TriggerVolume2D(Build::Box2D) {}
  physics::Form form() const final {
    return {physics::Form::Kind::Box, glm::vec3(center.x, center.y, 0.0f),
            glm::vec3(size.x, size.y, 0.0f)};
  }

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f, 1.0f, 0.0f};
};

// A circle in the x-y plane; its radius scales with the object's larger x-y scale.
class CircleVolume2D : public TriggerVolume2D {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume2D::reflect(r);
    r.field("center", &CircleVolume2D::center)
        .field("radius", &CircleVolume2D::radius)
        .nonNegative();
  }
  CircleVolume2D() : TriggerVolume2D(Build::Circle2D) {}
  physics::Form form() const final {
    return {physics::Form::Kind::Ball, glm::vec3(center.x, center.y, 0.0f),
            glm::vec3(radius, 0.0f, 0.0f)};
  }

  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

template <int N>
inline physics::Form TriggerVolumeBase<N>::currentForm() const {
  if constexpr (N == 3) {
    switch (build_) {
      case Build::Box:
        return static_cast<const BoxVolume*>(this)->BoxVolume::form();
      case Build::Sphere:
        return static_cast<const SphereVolume*>(this)->SphereVolume::form();
      default:
        break;
    }
  } else {
    switch (build_) {
      case Build::Box2D:
        return static_cast<const BoxVolume2D*>(this)->BoxVolume2D::form();
      case Build::Circle2D:
        return static_cast<const CircleVolume2D*>(this)->CircleVolume2D::form();
      default:
        break;
    }
  }
  return form();
}

template <int N>
inline bool TriggerVolumeBase<N>::formIs(const physics::Form& f) const {
  using physics::sameBits;
  using Kind = physics::Form::Kind;
  static constexpr float kZero = 0.0f;
  // In the plane, z is always 0 in the form.
  const auto sameInPlane = [&](const glm::vec3& v, const glm::vec3& formed) {
    return sameBits(v.x, formed.x) && sameBits(v.y, formed.y) && sameBits(kZero, formed.z);
  };
  const auto sameRadius = [&](float radius) {
    return sameBits(radius, f.size.x) && sameBits(kZero, f.size.y) && sameBits(kZero, f.size.z);
  };
  if constexpr (N == 3) {
    if (build_ == Build::Box) {
      const auto& box = static_cast<const BoxVolume&>(*this);
      return f.kind == Kind::Box && sameBits(box.center, f.center) && sameBits(box.size, f.size);
    }
    if (build_ == Build::Sphere) {
      const auto& ball = static_cast<const SphereVolume&>(*this);
      return f.kind == Kind::Ball && sameBits(ball.center, f.center) && sameRadius(ball.radius);
    }
  } else {
    if (build_ == Build::Box2D) {
      const auto& box = static_cast<const BoxVolume2D&>(*this);
      return f.kind == Kind::Box && sameInPlane(box.center, f.center) &&
             sameInPlane(box.size, f.size);
    }
    if (build_ == Build::Circle2D) {
      const auto& circle = static_cast<const CircleVolume2D&>(*this);
      return f.kind == Kind::Ball && sameInPlane(circle.center, f.center) &&
             sameRadius(circle.radius);
    }
  }
  const physics::Form now = form();
  return now.kind == f.kind && sameBits(now.center, f.center) && sameBits(now.size, f.size);
}

}  // namespace bs
