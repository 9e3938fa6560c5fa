#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/System.h"
#include "engine/replay/Recording.h"
#include "engine/time/Clock.h"

namespace bs {

class Replayer;

// Plays a recorded run in the world the player is in (a replay watched from the game's own
// panels), then takes the player on to `backScene`: once the recording has ended and its last
// frame has shown for kLingerSeconds, or at once when the player taps or presses a key. A replay
// that stops matching its recording plays on to its end; a warning then says where it parted.
//
// The replay runs at its recorded frame times on its recorded pointers; the player's own are
// dropped. It is laid out for its recorded screen, which the front end fits into its window,
// and drawn as a replay (UiSystem::setReplayView: the badge, no controls). What the player had is
// kept aside and put back as the back scene loads: the stored settings (held, so that nothing of
// the replay's is written), the clock, the random source, the quality level, the screen size, the
// game's own values (the running score) and the advertising service's settings; an advert the
// replay left open is closed. The recorder saves no run meanwhile.
//
// Add it after the replay recorder.
class ReplayWatch : public System {
 public:
  static constexpr double kLingerSeconds = 1.5;

  explicit ReplayWatch(World& world);
  ~ReplayWatch() override;
  ReplayWatch(const ReplayWatch&) = delete;
  ReplayWatch& operator=(const ReplayWatch&) = delete;

  // Starts playing `recording` at the end of this frame. False, with a warning in the log, when
  // one is playing already or the world records no replays.
  bool watch(Recording recording, std::string backScene);
  // From watch() until the back scene has loaded.
  bool watching() const { return phase_ != Phase::Idle; }
  // Leaves the replay at the end of this frame, as a tap would.
  void stop();
  // While the replay plays: the recorded frame time of the frame it runs next, for a front end
  // whose display runs faster than the recording to keep its pace.
  std::optional<double> nextFrameTime() const;
  // How the last watch went: Replayer::summary() and "left": "end" or "player";
  // null before the first has ended.
  const Json& lastResult() const { return lastResult_; }

  void lateUpdate(World& world) override;
  void endOfFrame(World& world) override;

 private:
  enum class Phase { Idle, Asked, Playing, Lingering, Leaving };
  // What the player had before the replay began.
  struct Kept {
    Clock::State clock;
    std::string random;
    int quality = 0;
    glm::vec2 screen{0.0f};
    Insets insets;
    Json adverts;
    Json game;
  };

  void begin();
  void leave(const char* why);
  // Puts back what the player had (Kept, the settings, the pointers).
  void putBack();
  double frameTime(double realSeconds);
  // Keeps the recorded screen while the window changes under the replay, and the window's for
  // afterwards.
  void followWindow();
  std::uint64_t droppedPresses() const;

  World& world_;
  Phase phase_ = Phase::Idle;
  std::optional<Recording> recording_;
  std::unique_ptr<Replayer> replayer_;
  std::string backScene_;
  Kept kept_;
  // The screen and insets the replay last laid the interface out for.
  struct Shown {
    glm::vec2 screen;
    Insets insets;
  };
  std::optional<Shown> shown_;
  std::uint64_t pressesAtStart_ = 0;
  bool stopAsked_ = false;
  double lingered_ = 0;
  Json lastResult_;
};

}  // namespace bs
