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
namespace physics {
template <int N>
class ContactSpace;

// One physics step, as bodies see it.
struct StepInfo {
  std::uint64_t number = 0;
  float seconds = 0.0f;
  glm::vec3 gravity{0.0f};
  std::size_t advanced = 0;  // bodies moved so far in this step
};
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
    r.field("velocity", &Body::velocity_)
        .field("angularVelocity", &Body::angularVelocity_)
        .field("useGravity", &Body::useGravity_)
        .field("drag", &Body::drag_)
        .field("angularDrag", &Body::angularDrag_)
        .field("kinematic", &Body::kinematic_)
        .field("mass", &Body::mass_)
        .op("stop", &Body::stop);
  }

  Body() = default;
  ~Body() override;

  // Units per second, in world space.
  const glm::vec3& velocity() const { return velocity_; }
  void setVelocity(const glm::vec3& v) { velocity_ = v; }
  // Degrees per second about world axes: the direction is the axis, the length the rate.
  const glm::vec3& angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const glm::vec3& degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
  }
  // Sets velocity and angular velocity to zero.
  void stop();

  // Places the object at a world position (or orientation) at the next step, sweeping its
  // volumes over the way. The last call before the step wins.
  void movePosition(const glm::vec3& worldPosition);
  void moveRotation(const glm::quat& worldRotation);
  // Pushes for the next step: velocity gains force / mass × step. Ignored by kinematic bodies.
  void addForce(const glm::vec3& force) { force_ += force; }

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on) { useGravity_ = on; }
  // Slowing: each step divides the velocity by 1 + drag × step, which is stable for any drag.
  float drag() const { return drag_; }
  void setDrag(float drag) { drag_ = drag; }
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag) { angularDrag_ = drag; }
  bool kinematic() const { return kinematic_; }
  void setKinematic(bool on) { kinematic_ = on; }
  float mass() const { return mass_; }
  void setMass(float mass) { mass_ = mass; }

  // How far the object moved during the last step (zero when it did not take part).
  const glm::vec3& stepDisplacement() const { return stepDisplacement_; }

  void onActivate() override;
  void onDeactivate() override;

 private:
  friend class PhysicsWorld;
  template <int N>
  friend class physics::ContactSpace;
  // Moves the body for this step, once however often it is called.
  [[gnu::always_inline]] void advance(physics::StepInfo& step) {
    if (advancedStep_ == step.number) return;
    advancedStep_ = step.number;
    ++step.advanced;
    integrate(step.seconds, step.gravity);
  }
  // Inline: run for every body at every step, from the volumes' pass.
  void integrate(float step, const glm::vec3& gravity);
  void turn(Object& o, float step);

  // Read at every step, kept together.
  std::uint64_t advancedStep_ = 0;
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
  std::size_t index_ = 0;            // in the physics world's list
  bool carriesBodies_ = false;       // another body sits on a descendant: moved first
};

namespace physics {
// v != 0 (a NaN counts as non-zero, -0 as zero), from the bits: no branch per component.
inline bool nonZero(const glm::vec3& v) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f) << 1; };  // no sign
  return (bits(v.x) | bits(v.y) | bits(v.z)) != 0;
}
}  // namespace physics

[[gnu::always_inline]] inline void Body::integrate(float step, const glm::vec3& gravity) {
  if (!started()) {
    stepDisplacement_ = glm::vec3(0.0f);
    return;
  }
  Object& o = object();
  const bool root = o.parent() == nullptr;  // the usual case, read without walking parents
  glm::vec3 motion(0.0f);
  if (moving_) {
    motion = moveTarget_ - (root ? o.localPosition() : o.position());
    root ? o.setLocalPosition(moveTarget_) : o.setPosition(moveTarget_);
    moving_ = false;
  } else if (!kinematic_) {
    glm::vec3 v = velocity_;
    if (useGravity_) v += gravity * step;
    if (physics::nonZero(force_) && mass_ > 0.0f) v += force_ * (step / mass_);
    if (drag_ != 0.0f) v /= 1.0f + drag_ * step;
    velocity_ = v;
    motion = v * step;
    if (physics::nonZero(motion)) {
      root ? o.setLocalPosition(o.localPosition() + motion) : o.translate(motion);
    }
  }
  force_ = glm::vec3(0.0f);
  stepDisplacement_ = motion;
  if (turning_ || (!kinematic_ && physics::nonZero(angularVelocity_))) turn(o, step);
}

}  // namespace bs
