/*
 * Holds a body's movement settings and advances it by one step in integrate(). While the body is
 * registered with a PhysicsWorld, its velocity and step displacement live in a Motion record
 * there; otherwise the body's own fields stand in. Setters that affect how a step is computed call
 * sync() to keep that record current.
 */
#include "engine/physics/Body.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace bs {

Body::~Body() {
  if (physics_) physics_->removeBody(*this, false);
}

physics::Motion* Body::motion() const { return physics_ ? &physics_->motion(index_) : nullptr; }

glm::vec3 Body::velocity() const {
  const physics::Motion* m = motion();
  return m ? m->velocity : velocity_;
}

void Body::setVelocity(const glm::vec3& v) {
  if (physics::Motion* m = motion()) {
    m->velocity = v;
  } else {
    velocity_ = v;
  }
}

glm::vec3 Body::stepDisplacement() const {
  const physics::Motion* m = motion();
  return m ? m->displacement : stepDisplacement_;
}

void Body::setAngularVelocity(const glm::vec3& degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  sync();
}

void Body::stop() {
  setVelocity(glm::vec3(0.0f));
  setAngularVelocity(glm::vec3(0.0f));
}

void Body::movePosition(const glm::vec3& worldPosition) {
  moveTarget_ = worldPosition;
  moving_ = true;
  sync();
}

void Body::moveRotation(const glm::quat& worldRotation) {
  rotationTarget_ = glm::normalize(worldRotation);
  turning_ = true;
  sync();
}

// Forces add up until the next integrated step spends them.
void Body::addForce(const glm::vec3& force) {
  force_ += force;
  sync();
}

void Body::setUseGravity(bool on) {
  useGravity_ = on;
  sync();
}

void Body::setDrag(float drag) {
  drag_ = drag;
  sync();
}

void Body::setKinematic(bool on) {
  kinematic_ = on;
  sync();
}

// True when velocity, gravity and drag alone decide the next step.
bool Body::plain() const {
  return started() && !kinematic_ && !moving_ && !turning_ && !physics::nonZero(force_) &&
         !physics::nonZero(angularVelocity_);
}

void Body::sync() {
  physics::Motion* m = motion();
  if (!m) return;
  m->gravity = useGravity_;
  m->drag = drag_;
  m->plain = plain();
}

void Body::onActivate() {
  if (physics_) return;
  physics_ = world().system<PhysicsWorld>();
  if (physics_) physics_->addBody(*this);
}

void Body::onDeactivate() {
  if (physics_) physics_->removeBody(*this, true);
  stepDisplacement_ = glm::vec3(0.0f);
}

void Body::integrate(physics::Motion& m, float step, const glm::vec3& gravity) {
  // Returning here keeps velocity, forces and targets for the first step after the start.
  if (!started()) {
    m.displacement = glm::vec3(0.0f);
    return;
  }
  Object& o = object();
  const bool root = o.parent() == nullptr;  // the usual case, read without walking parents
  glm::vec3 motion(0.0f);
  if (moving_) {
    // Measured before the object moves, or the displacement would be zero.
    motion = moveTarget_ - (root ? o.localPosition() : o.position());
    root ? o.setLocalPosition(moveTarget_) : o.setPosition(moveTarget_);
    moving_ = false;
  } else if (!kinematic_) {
    glm::vec3 v = m.velocity;
    if (useGravity_) v += gravity * step;
    if (physics::nonZero(force_) && mass_ > 0.0f) v += force_ * (step / mass_);
    // Dividing means positive drag slows but never reverses: speed 3 with drag 1 and step 0.5
    // becomes 3 / 1.5 = 2.
    if (drag_ != 0.0f) v /= 1.0f + drag_ * step;
    m.velocity = v;
    motion = v * step;
    if (physics::nonZero(motion)) {
      root ? o.setLocalPosition(o.localPosition() + motion) : o.translate(motion);
    }
  }
  // Cleared even when a move target or the kinematic flag kept the force from acting.
  force_ = glm::vec3(0.0f);
  m.displacement = motion;
  // turn() divides by the angular speed, so without a target it needs a nonzero angular velocity.
  if (turning_ || (!kinematic_ && physics::nonZero(angularVelocity_))) turn(o, step);
  m.plain = plain();  // what was pending is spent
}

void Body::turn(Object& o, float step) {
  if (turning_) {
    o.setRotation(rotationTarget_);
    turning_ = false;
    return;
  }
  // Drag acts before the turn: 90 degrees per second with drag 1 and step 0.5 drops to 60, giving
  // a turn of 30 degrees.
  angularVelocity_ /= 1.0f + angularDrag_ * step;
  const float rate = glm::length(angularVelocity_);
  const glm::quat turn = glm::angleAxis(glm::radians(rate * step), angularVelocity_ / rate);
  o.setRotation(turn * o.rotation());
}

}  // namespace bs
