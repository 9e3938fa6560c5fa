#pragma once

// A player on a first go: the pilot's judgement with a person's hands. It sees what the pilot
// sees, but acts on it about 0.3 s late (a reaction time), steers off the line it means to take
// (its finger wanders on the pad and does not push it all the way), and aims badly: it lets many a
// good chance go by and fires at things that are not quite on its line.
//
// Its mistakes come from a random source of its own, seeded by the run's seed, so the same seed
// plays the same game and the game's own random draws are untouched.

#include <cstdint>
#include <deque>
#include <random>

#include "apps/sim/StagePilot.h"

namespace bs::autoplay {

class NovicePilot {
 public:
  static constexpr float kReactionSeconds = 0.3f;
  // The share of the pilot's good shots it takes, and its chance a second of firing at nothing.
  static constexpr float kTakesAShot = 0.35f;
  static constexpr float kWildShotsPerSecond = 0.4f;
  // How far its steering strays: an angle off the intended direction (degrees, at most) that it
  // changes about every kWanderSeconds, and the share of a full push it gives the pad.
  static constexpr float kSteerErrorDegrees = 35.0f;
  static constexpr float kWanderSeconds = 0.6f;
  static constexpr float kLeastPush = 0.55f;

  explicit NovicePilot(std::uint64_t seed) : random_(seed ^ 0x6e6f76696365ull) {}

  // What it does this frame, `dt` seconds after the last.
  Command decide(const Sight& sight, const Gun& gun, float dt);

 private:
  struct Late {
    float at;  // seconds of play when it was decided
    Command command;
  };
  float uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }

  StagePilot pilot_;
  std::mt19937_64 random_;
  std::deque<Late> pending_;
  float now_ = 0;
  float wanderLeft_ = 0;
  float wanderAngle_ = 0;  // radians
  float push_ = 1;
  glm::vec2 lastPad_{0.0f};
};

}  // namespace bs::autoplay
