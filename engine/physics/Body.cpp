#include "engine/physics/Body.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace bs {

Body::~Body() {
  if (physics_) physics_->removeBody(*this);
}

void Body::stop() {
  velocity_ = glm::vec3(0.0f);
  angularVelocity_ = glm::vec3(0.0f);
}

void Body::movePosition(const glm::vec3& worldPosition) {
  moveTarget_ = worldPosition;
  moving_ = true;
}

void Body::moveRotation(const glm::quat& worldRotation) {
  rotationTarget_ = glm::normalize(worldRotation);
  turning_ = true;
}

void Body::onActivate() {
  if (physics_) return;
  physics_ = world().system<PhysicsWorld>();
  if (physics_) physics_->addBody(*this);
}

void Body::onDeactivate() {
  if (physics_) physics_->removeBody(*this);
  physics_ = nullptr;
  stepDisplacement_ = glm::vec3(0.0f);
}

namespace {
bool nonZero(const glm::vec3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }
}  // namespace

void Body::integrate(float step, const glm::vec3& gravity) {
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
    if (nonZero(force_) && mass_ > 0.0f) v += force_ * (step / mass_);
    if (drag_ != 0.0f) v /= 1.0f + drag_ * step;
    velocity_ = v;
    motion = v * step;
    if (nonZero(motion)) {
      root ? o.setLocalPosition(o.localPosition() + motion) : o.translate(motion);
    }
  }
  force_ = glm::vec3(0.0f);
  stepDisplacement_ = motion;
  if (turning_ || (!kinematic_ && nonZero(angularVelocity_))) turn(o, step);
}

void Body::turn(Object& o, float step) {
  if (turning_) {
    o.setRotation(rotationTarget_);
    turning_ = false;
    return;
  }
  angularVelocity_ /= 1.0f + angularDrag_ * step;
  const float rate = glm::length(angularVelocity_);
  const glm::quat turn = glm::angleAxis(glm::radians(rate * step), angularVelocity_ / rate);
  o.setRotation(turn * o.rotation());
}

}  // namespace bs
