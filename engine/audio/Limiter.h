#pragma once

#include <cstddef>

namespace bs {

// The master bus's soft limiter: whatever the voices add up to, the output stays at or below
// kCeiling (-1 dBFS), and quiet passages pass untouched.
//
// Below kKnee (-6 dBFS) a sample passes as it is. Above it the level is bent smoothly towards the
// ceiling (a tanh curve from the knee, so a sum of 2 comes out a little under the ceiling, never
// over it). The gain that does so drops at once, so no peak gets through, and comes back to 1 over
// about kReleaseSeconds, so a loud blast lowers the music under it for a moment rather than
// chopping its waveform.
class Limiter {
 public:
  static constexpr float kCeiling = 0.891251f;  // -1 dBFS
  static constexpr float kKnee = 0.501187f;     // -6 dBFS
  static constexpr float kReleaseSeconds = 0.25f;

  // Limits `frames` samples in place.
  void process(float* samples, std::size_t frames);
  // The gain applied to the last sample (1: none).
  float gain() const { return static_cast<float>(gain_); }
  // The lowest gain applied since the last reset (a meter of how hard it worked).
  float lowestGain() const { return lowestGain_; }
  void resetLowest() { lowestGain_ = 1; }

  // The level a sample of magnitude `level` comes out at, with no gain held from before.
  static float curve(float level);

 private:
  double gain_ = 1;  // in double: its last steps back to 1 are finer than a float's
  float lowestGain_ = 1;
};

}  // namespace bs
