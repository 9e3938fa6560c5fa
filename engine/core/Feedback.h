#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace bs {

class Clock;
class Object;

// What the game tells the player's eye, raised by behaviours and read by the renderer, so that
// neither knows the other: a thing struck (it flashes and flinches), a flash of an element (the
// health bar), a shake of the camera, a score gain shown where it was earned. Cues are stamped
// with game time and play out in it, so they freeze with the game; nothing a behaviour sees
// changes, and a world that is never drawn only keeps the last few (each kind is bounded).
//
// The player's presentation setting lives here too: with reduced motion the camera never
// shakes and bursts and trails are thinned to half (the options panel switches it).
class Feedback {
 public:
  static constexpr std::size_t kMaxFlashes = 16;
  static constexpr std::size_t kMaxScoreGains = 16;
  // How long a struck thing flashes and flinches, a flash of an element lasts, a shake shakes
  // and a score gain rises and fades, in seconds of game time.
  static constexpr double kStruckSeconds = 0.2;
  static constexpr double kElementFlashSeconds = 0.35;
  static constexpr double kShakeSeconds = 0.4;
  static constexpr double kScoreGainSeconds = 1.1;

  explicit Feedback(const Clock& clock) : clock_(clock) {}

  // Cues.
  void struck(Object& object) { addFlash(object, kStruckSeconds, true); }
  void flash(Object& object) { addFlash(object, kElementFlashSeconds, false); }
  // `strength` 1 is a heavy blow; a weaker shake never cuts a stronger one short.
  void shake(float strength);
  void scoreGain(std::int32_t amount, const glm::vec3& at);
  // Forgets every cue (a new scene).
  void clear();

  // The presentation setting.
  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
  // The share of bursts and trails drawn on top of the quality's effect density.
  float particleShare() const { return reducedMotion_ ? 0.5f : 1.0f; }

  // Reading, at game time now.
  struct Flash {
    float amount = 0;  // 1 at the cue, falling to 0
    float flinch = 0;  // signed, -1..1, swinging back to rest; 0 for an element's flash
  };
  // Whether any flash is still showing: a frame with none looks nothing up.
  bool flashing() const;
  Flash flashOf(const Object& object) const;
  // How far the camera is thrown this frame, in units of its own axes (x right, y up), and a
  // roll in degrees; zero with reduced motion.
  struct Shake {
    glm::vec3 offset{0.0f};
    float roll = 0;
  };
  Shake shakeNow() const;
  struct ScoreGain {
    std::int32_t amount = 0;
    glm::vec3 at{0.0f};
    float age = 0;  // 0..1 of its rise
  };
  // Calls `f(const ScoreGain&)` for each gain still showing, oldest first.
  template <class F>
  void forEachScoreGain(F&& f) const {
    for (std::size_t k = 0; k < gains_.size(); ++k) {
      const Gain& g = gains_[(nextGain_ + k) % gains_.size()];
      const double age = (now() - g.at) / kScoreGainSeconds;
      if (g.amount == 0 || age < 0 || age >= 1) continue;
      f(ScoreGain{g.amount, g.where, static_cast<float>(age)});
    }
  }

 private:
  struct FlashCue {
    ObjectRef object;
    double at = 0;
    double seconds = 0;
    bool flinch = false;
  };
  struct Gain {
    std::int32_t amount = 0;
    glm::vec3 where{0.0f};
    double at = 0;
  };
  double now() const;
  void addFlash(Object& object, double seconds, bool flinch);

  const Clock& clock_;
  bool reducedMotion_ = false;
  std::array<FlashCue, kMaxFlashes> flashes_{};
  std::array<Gain, kMaxScoreGains> gains_{};
  std::size_t nextGain_ = 0;  // the oldest gain's slot, overwritten next
  double shakeAt_ = -1;
  float shakeStrength_ = 0;
};

}  // namespace bs
