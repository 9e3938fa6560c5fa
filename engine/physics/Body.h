#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace bs {

class Object;
class PhysicsWorld;
class Body;
namespace physics {
template <int N>
class ContactSpace;

// What the step reads and writes of a registered body, packed in the physics' array: the
// body's velocity and its last step's motion live here while it is registered, so that the
// usual step (a root moving at its velocity, with or without gravity and drag) reads nothing
// of the body itself, only this record and its object's transform.
struct Motion {
  glm::vec3 velocity{0.0f};
  glm::vec3 displacement{0.0f};  // of the last step
  float drag = 0.0f;
  bool gravity = false;
  // Moved by velocity, gravity and drag alone: started, dynamic, nothing pending, not turning.
  // Otherwise the body steps itself, reading all of its state.
  bool plain = false;
  bool root = false;     // its object has no parent (refreshed when the world's tree changes)
  bool carries = false;  // another body sits on a descendant: moved first
  std::uint64_t advancedStep = 0;
  Object* object = nullptr;
  Body* body = nullptr;  // null: a free record
};

// No body: a volume that nothing moves.
inline constexpr std::uint32_t kNoMotion = ~0u;

// One physics step, as bodies see it.
struct StepInfo {
  std::uint64_t number = 0;
  float seconds = 0.0f;
  glm::vec3 gravity{0.0f};
  std::size_t advanced = 0;  // bodies moved so far in this step
  Motion* motions = nullptr;
};

// Moves a body for this step, once however often it is called.
inline void advance(Motion& m, StepInfo& step);
}  // namespace physics

// A moving body: the physics moves its object at every fixed step. The body's position and
// orientation are its object's transform, so behaviours read them from the object.
//
// At each step a dynamic body gains gravity (when useGravity) and any force added since the
// last step, loses speed to drag, then moves by velocity × step and turns by its angular
// velocity. A kinematic body keeps still unless moved: its velocity is kept but not applied.
// movePosition and moveRotation take effect at the next step, for either kind; the step that
// applies a move does not integrate the velocity, so a body driven by moves does not gather
// speed behind them. The volumes of the body's object and of its descendants move with it and
// are swept over each step's motion, so a fast cannonball cannot jump over a thin target.
//
// Bodies take part from their object's first frame (after its start hooks) and only while
// the object is active; without physics in the world they keep still.
class Body : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    // Through the accessors: the physics keeps the velocity while the body takes part, and
    // hears of what changes how it moves.
    r.property("velocity", &Body::velocity, &Body::setVelocity)
        .property("angularVelocity", &Body::angularVelocity, &Body::setAngularVelocity)
        .property("useGravity", &Body::useGravity, &Body::setUseGravity)
        .property("drag", &Body::drag, &Body::setDrag)
        .field("angularDrag", &Body::angularDrag_)
        .property("kinematic", &Body::kinematic, &Body::setKinematic)
        .field("mass", &Body::mass_)
        .op("stop", &Body::stop);
  }

  Body() = default;
  ~Body() override;

  // Units per second, in world space.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  // Degrees per second about world axes: the direction is the axis, the length the rate.
  const glm::vec3& angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const glm::vec3& degreesPerSecond);
  // Sets velocity and angular velocity to zero.
  void stop();

  // Places the object at a world position (or orientation) at the next step, sweeping its
  // volumes over the way. The last call before the step wins.
  void movePosition(const glm::vec3& worldPosition);
  void moveRotation(const glm::quat& worldRotation);
  // Pushes for the next step: velocity gains force / mass × step. Ignored by kinematic bodies.
  void addForce(const glm::vec3& force);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  // Slowing: each step divides the velocity by 1 + drag × step, which is stable for any drag.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag) { angularDrag_ = drag; }
  bool kinematic() const { return kinematic_; }
  void setKinematic(bool on);
  float mass() const { return mass_; }
  void setMass(float mass) { mass_ = mass; }

  // How far the object moved during the last step (zero when it did not take part).
  glm::vec3 stepDisplacement() const;

  void onActivate() override;
  void onDeactivate() override;
  void onStart() override { sync(); }

 private:
  friend class PhysicsWorld;
  friend void physics::advance(physics::Motion& m, physics::StepInfo& step);
  // The whole step, for a body that is not plain.
  void integrate(physics::Motion& m, float step, const glm::vec3& gravity);
  void turn(Object& o, float step);
  bool plain() const;
  // Copies what changed into the physics' record, while registered.
  void sync();
  physics::Motion* motion() const;

  // Kept here while the body is not registered; the physics' record holds them meanwhile.
  glm::vec3 velocity_{0.0f};
  glm::vec3 stepDisplacement_{0.0f};

  glm::vec3 force_{0.0f};
  float drag_ = 0.0f;
  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool moving_ = false;
  bool turning_ = false;
  glm::vec3 angularVelocity_{0.0f};
  float angularDrag_ = 0.05f;

  glm::vec3 moveTarget_{0.0f};
  glm::quat rotationTarget_{1.0f, 0.0f, 0.0f, 0.0f};
  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::uint32_t index_ = 0;          // of its record in the physics' motions
};

namespace physics {
// v != 0 (a NaN counts as non-zero, -0 as zero), from the bits: no branch per component.
inline bool nonZero(const glm::vec3& v) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f) << 1; };  // no sign
  return (bits(v.x) | bits(v.y) | bits(v.z)) != 0;
}
}  // namespace physics

// Inline: run for every body at every step, from the volumes' pass.
[[gnu::always_inline]] inline void physics::advance(Motion& m, StepInfo& step) {
  if (m.advancedStep == step.number) return;
  m.advancedStep = step.number;
  ++step.advanced;
  if (!(m.plain & m.root)) {
    m.body->integrate(m, step.seconds, step.gravity);
    return;
  }
  // As Body::integrate does it, to the bit, without a force, a move or a turn.
  glm::vec3 v = m.velocity;
  if (m.gravity) v += step.gravity * step.seconds;
  if (m.drag != 0.0f) v /= 1.0f + m.drag * step.seconds;
  m.velocity = v;
  const glm::vec3 motion = v * step.seconds;
  if (nonZero(motion)) m.object->setLocalPosition(m.object->localPosition() + motion);
  m.displacement = motion;
}

}  // namespace bs
