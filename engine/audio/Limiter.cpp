#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Sound.h"

namespace bs {

namespace {
// What the gain gains back each sample: 1 - e^(-1 / (release × rate)), about 63 % of the way back
// after kReleaseSeconds.
const double kRecovery =
    1.0 - std::exp(-1.0 / (double{Limiter::kReleaseSeconds} * kAudioSampleRate));
}  // namespace

float Limiter::curve(float level) {
  if (!(level > kKnee)) return level;
  const float room = kCeiling - kKnee;
  return kKnee + room * std::tanh((level - kKnee) / room);
}

void Limiter::process(float* samples, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    float x = samples[i];
    if (!std::isfinite(x)) x = 0;
    const float level = std::abs(x);
    // Back towards 1, but never above what this sample allows.
    double g = gain_ + (1.0 - gain_) * kRecovery;
    if (g > 0.999999) g = 1;  // all the way back, so that quiet sums come out exact again
    if (level > kKnee) g = std::min(g, double{curve(level)} / level);
    gain_ = g;
    lowestGain_ = std::min(lowestGain_, static_cast<float>(g));
    // Rounding may put the product a hair over the ceiling; it never goes past it.
    samples[i] = std::clamp(static_cast<float>(x * g), -kCeiling, kCeiling);
  }
}

}  // namespace bs
