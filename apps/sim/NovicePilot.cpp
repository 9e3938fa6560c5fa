#include "apps/sim/NovicePilot.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace bs::autoplay {

Command NovicePilot::decide(const Sight& sight, const Gun& gun, float dt) {
  now_ += dt;
  // What the pilot would do now is what this player does a reaction time from now.
  Command intended = pilot_.decide(sight, gun);
  if (intended.fire && uniform(0, 1) > kTakesAShot) intended.fire = false;
  pending_.push_back({now_, intended});

  Command acted;
  acted.pad = lastPad_;  // with nothing come due this frame, the finger stays where it was
  bool due = false;
  while (!pending_.empty() && now_ - pending_.front().at >= kReactionSeconds - 1e-4f) {
    acted.pad = pending_.front().command.pad;  // the latest that is due
    acted.fire = acted.fire || pending_.front().command.fire;
    pending_.pop_front();
    due = true;
  }
  // A shot fired late flies where the target was; and now and then one at nothing at all.
  if (gun.loaded && uniform(0, 1) < kWildShotsPerSecond * dt) acted.fire = true;
  acted.fire = acted.fire && gun.loaded;

  wanderLeft_ -= dt;
  if (wanderLeft_ <= 0) {
    wanderLeft_ = kWanderSeconds * uniform(0.5f, 1.5f);
    wanderAngle_ = glm::radians(uniform(-kSteerErrorDegrees, kSteerErrorDegrees));
    push_ = uniform(kLeastPush, 1.0f);
  }
  if (due && acted.pad != glm::vec2(0.0f)) {
    const float c = std::cos(wanderAngle_);
    const float s = std::sin(wanderAngle_);
    const glm::vec2 p = acted.pad * push_;
    acted.pad = {p.x * c - p.y * s, p.x * s + p.y * c};
  }
  lastPad_ = acted.pad;
  return acted;
}

}  // namespace bs::autoplay
