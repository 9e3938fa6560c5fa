#pragma once

#include <cstdint>

namespace bs {

// The frame clock. Game time advances by frame time × time scale; the time scale is 0 (frozen)
// or 1. Physics runs in whole fixed steps of game time.
class Clock {
 public:
  static constexpr double kPhysicsStep = 0.02;
  // More steps than this in one frame are dropped, so a long stall cannot snowball.
  static constexpr int kMaxStepsPerFrame = 8;

  // Game seconds since the world began.
  double time() const { return time_; }
  // Game time of the current frame: 0 while frozen.
  float deltaTime() const { return static_cast<float>(delta_); }
  // Real time of the current frame, whatever the time scale.
  float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
  // Real seconds since the world began (the sum of real frame times).
  double realTime() const { return realTime_; }
  float fixedDeltaTime() const { return static_cast<float>(kPhysicsStep); }
  std::uint64_t frameCount() const { return frame_; }

  float timeScale() const { return scale_; }
  // Any value above 0 runs time, anything else freezes it.
  void setTimeScale(float scale) { scale_ = scale > 0 ? 1.0f : 0.0f; }

  // Starts a frame of `realSeconds` of real time.
  void beginFrame(double realSeconds);
  // Advances game time by the frame's scaled time; returns the number of physics steps due.
  int advance();
  // The real time of the current frame at full precision (what a replay feeds back).
  double realFrameSeconds() const { return realDelta_; }

  // Everything the clock carries from frame to frame, so a replay can start where a recording
  // did: waits count from the same times, with the same rounding.
  struct State {
    double time = 0;
    double realTime = 0;
    double accumulator = 0;
    std::uint64_t frame = 0;
    float scale = 1;
  };
  State state() const { return {time_, realTime_, accumulator_, frame_, scale_}; }
  void restore(const State& s);

 private:
  double time_ = 0;
  double delta_ = 0;
  double realDelta_ = 0;
  double realTime_ = 0;
  double accumulator_ = 0;
  float scale_ = 1;
  std::uint64_t frame_ = 0;
};

}  // namespace bs
