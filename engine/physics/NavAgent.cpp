#include "engine/physics/NavAgent.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/World.h"

namespace bs {

namespace {
// Closer than this counts as there, so rounding cannot leave an agent creeping forever.
constexpr float kArrivalSlack = 1e-4f;
}  // namespace

void NavAgent::setDestination(const glm::vec3& point) {
  destination = point;
  mode_ = Mode::Heading;
}

void NavAgent::setVelocity(const glm::vec3& v) {
  velocity_ = v;
  mode_ = Mode::Steered;
}

void NavAgent::stop() {
  velocity_ = glm::vec3(0.0f);
  mode_ = Mode::Stopped;
}

bool NavAgent::arrived() const {
  return glm::length(destination - object().position()) <= stoppingDistance + kArrivalSlack;
}

void NavAgent::onUpdate() {
  const float dt = world().time().deltaTime();
  if (mode_ == Mode::Stopped) return;
  if (mode_ == Mode::Steered) {
    object().translate(velocity_ * dt);
    return;
  }
  const glm::vec3 toGo = destination - object().position();
  const float distance = glm::length(toGo);
  const float left = distance - std::max(0.0f, stoppingDistance);
  if (left <= kArrivalSlack) {
    velocity_ = glm::vec3(0.0f);
    return;
  }
  const glm::vec3 direction = toGo / distance;
  const float step = std::min(std::max(0.0f, speed) * dt, left);
  object().translate(direction * step);
  // Arriving this frame leaves it at rest; otherwise it is under way at full speed.
  velocity_ = left - step <= kArrivalSlack ? glm::vec3(0.0f) : direction * std::max(0.0f, speed);
}

}  // namespace bs
