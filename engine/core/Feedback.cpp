/*
 * Records flashes, shakes and score gains with the clock time at which they began, and works out
 * their present strength when asked. Nothing needs a per-frame update: a flash or shake ends once
 * enough clock time has passed. Flashes and gains reuse their slots, so new ones replace old ones.
 */
#include "engine/core/Feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/time/Clock.h"

namespace bs {

double Feedback::now() const { return clock_.time(); }

void Feedback::addFlash(Object& object, double seconds, bool flinch) {
  const double t = now();
  // The same thing struck again starts over; else a slot whose flash is over, else the oldest.
  FlashCue* slot = nullptr;
  for (FlashCue& f : flashes_) {
    if (f.object == &object) {
      slot = &f;
      break;
    }
  }
  if (!slot) {
    slot = &*std::min_element(flashes_.begin(), flashes_.end(),
                              [&](const FlashCue& a, const FlashCue& b) {
                                // Empty and finished slots sort first, then earlier starts, so a
                                // running flash is replaced only when every slot is running.
                                const bool aOver = !a.object || t - a.at >= a.seconds;
                                const bool bOver = !b.object || t - b.at >= b.seconds;
                                if (aOver != bOver) return aOver;
                                return a.at < b.at;
                              });
  }
  *slot = {ObjectRef(object), t, seconds, flinch};
}

void Feedback::shake(float strength) {
  const float left =
      shakeAt_ < 0 ? 0.0f
                   : shakeStrength_ *
                         static_cast<float>(std::max(0.0, 1 - (now() - shakeAt_) / kShakeSeconds));
  // A weaker jolt never cuts a stronger one short. Halfway through a shake of 1, 0.5 is left: 0.4
  // is ignored and 0.6 starts over.
  if (strength <= left) return;
  shakeAt_ = now();
  shakeStrength_ = std::min(strength, 1.0f);
}

void Feedback::scoreGain(std::int32_t amount, const glm::vec3& at) {
  if (amount == 0) return;
  gains_[nextGain_] = {amount, at, now()};
  // Wraps round, so the oldest gain is overwritten next.
  nextGain_ = (nextGain_ + 1) % gains_.size();
}

void Feedback::clear() {
  flashes_ = {};
  gains_ = {};
  nextGain_ = 0;
  shakeAt_ = -1;
  shakeStrength_ = 0;
}

bool Feedback::flashing() const {
  const double t = now();
  return std::any_of(flashes_.begin(), flashes_.end(), [&](const FlashCue& f) {
    return f.object && t >= f.at && t - f.at < f.seconds;
  });
}

Feedback::Flash Feedback::flashOf(const Object& object) const {
  const double t = now();
  for (const FlashCue& f : flashes_) {
    if (f.object != &object) continue;
    const double k = (t - f.at) / f.seconds;
    // Also covers a clock that reads earlier than the flash's start.
    if (k < 0 || k >= 1) return {};
    const auto left = static_cast<float>(1 - k);
    // A knock that swings back past rest once and settles.
    const float swing =
        f.flinch ? std::sin(static_cast<float>(k) * 2.5f * std::numbers::pi_v<float>) * left : 0;
    return {left, swing};
  }
  return {};
}

Feedback::Shake Feedback::shakeNow() const {
  // Reduced motion only hides the shake; shake() still records it.
  if (reducedMotion_ || shakeAt_ < 0) return {};
  const auto t = static_cast<float>(now() - shakeAt_);
  const float left = 1 - t / static_cast<float>(kShakeSeconds);
  if (t < 0 || left <= 0) return {};
  // Incommensurate frequencies: a jolt that does not look like a wobble.
  const float a = shakeStrength_ * left * left;
  // The offsets shrink with the square of the time left: halfway through, a quarter of the
  // strength remains.
  return {{0.28f * a * std::sin(t * 67.0f), 0.2f * a * std::sin(t * 53.0f + 1.3f), 0},
          1.2f * a * std::sin(t * 41.0f + 0.7f)};
}

}  // namespace bs
