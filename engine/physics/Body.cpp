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

void Body::integrate(float step, const glm::vec3& gravity) {
  stepDisplacement_ = glm::vec3(0.0f);
  if (!started()) return;
  Object& o = object();
  const bool root = o.parent() == nullptr;  // the usual case, read without walking parents

  const glm::vec3 start = root ? o.localPosition() : o.position();
  glm::vec3 end = start;
  if (moving_) {
    end = moveTarget_;
    moving_ = false;
  } else if (!kinematic_) {
    if (useGravity_) velocity_ += gravity * step;
    if (force_ != glm::vec3(0.0f) && mass_ > 0.0f) velocity_ += force_ * (step / mass_);
    if (drag_ != 0.0f) velocity_ /= 1.0f + drag_ * step;
    end = start + velocity_ * step;
  }
  force_ = glm::vec3(0.0f);
  if (end != start) {
    root ? o.setLocalPosition(end) : o.setPosition(end);
    stepDisplacement_ = end - start;
  }

  if (turning_) {
    o.setRotation(rotationTarget_);
    turning_ = false;
  } else if (!kinematic_ && angularVelocity_ != glm::vec3(0.0f)) {
    angularVelocity_ /= 1.0f + angularDrag_ * step;
    const float rate = glm::length(angularVelocity_);
    const glm::quat turn = glm::angleAxis(glm::radians(rate * step), angularVelocity_ / rate);
    o.setRotation(turn * o.rotation());
  }
}

}  // namespace bs
