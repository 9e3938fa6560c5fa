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
