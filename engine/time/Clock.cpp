#include "engine/time/Clock.h"

#include <algorithm>

namespace bs {

void Clock::beginFrame(double realSeconds) {
  ++frame_;
  realDelta_ = std::max(0.0, realSeconds);
  realTime_ += realDelta_;
}

int Clock::advance() {
  delta_ = realDelta_ * scale_;
  time_ += delta_;
  accumulator_ += delta_;
  // A step is due when a whole step of game time has gathered; the slack keeps 0.02 × n sums
  // from losing a step to rounding.
  int steps = 0;
  while (accumulator_ + 1e-9 >= kPhysicsStep && steps < kMaxStepsPerFrame) {
    accumulator_ -= kPhysicsStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, kPhysicsStep);
  accumulator_ = std::max(0.0, accumulator_);
  return steps;
}

void Clock::restore(const State& s) {
  time_ = s.time;
  realTime_ = s.realTime;
  accumulator_ = s.accumulator;
  frame_ = s.frame;
  setTimeScale(s.scale);
  delta_ = realDelta_ = 0;
}

}  // namespace bs
