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
class TriggerVolumeBase : public Component {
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
  // The volume in world space, from its object's transform.
  physics::Shape<N> worldShape() const;

  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class PhysicsWorld;
  bool enabled_ = true;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::uint32_t slot_ = 0;
};

// The base of the 3D volumes.
class TriggerVolume : public TriggerVolumeBase<3> {};
// The base of the 2D volumes, which lie in the x-y plane (z is ignored).
class TriggerVolume2D : public TriggerVolumeBase<2> {};

// A box in the object's space: oriented with the object and scaled by its lossy scale.
class BoxVolume : public TriggerVolume {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume::reflect(r);
    r.field("center", &BoxVolume::center).field("size", &BoxVolume::size);
  }
  physics::Form form() const override;

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

// A sphere in the object's space; its radius scales with the object's largest scale.
class SphereVolume : public TriggerVolume {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume::reflect(r);
    r.field("center", &SphereVolume::center).field("radius", &SphereVolume::radius);
  }
  physics::Form form() const override;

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
    r.field("center", &BoxVolume2D::center).field("size", &BoxVolume2D::size);
  }
  physics::Form form() const override;

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f, 1.0f, 0.0f};
};

// A circle in the x-y plane; its radius scales with the object's larger x-y scale.
class CircleVolume2D : public TriggerVolume2D {
 public:
  template <class R>
  static void reflect(R& r) {
    TriggerVolume2D::reflect(r);
    r.field("center", &CircleVolume2D::center).field("radius", &CircleVolume2D::radius);
  }
  physics::Form form() const override;

  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

}  // namespace bs
