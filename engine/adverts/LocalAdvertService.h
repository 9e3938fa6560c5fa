#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/adverts/AdvertOverlay.h"
#include "engine/adverts/AdvertService.h"
#include "engine/core/Reflection.h"
#include "engine/core/System.h"
#include "engine/time/Random.h"

namespace bs {

class World;

// Which advert is on screen.
enum class OpenAdvert { None, Interstitial, Rewarded };
// "interstitial", "rewarded", or null for None.
const char* openAdvertName(OpenAdvert open);

// The advertising service of builds without an advertising network: house adverts drawn by the
// engine's own user interface (see AdvertOverlay). An interstitial stays until the player taps
// its close button, which comes after a short wait; a rewarded advert counts its seconds down,
// pays and closes by itself.
//
// Everything runs in real time (the clock's unscaled time), because adverts play while the game
// is frozen. A load settles `latency` real seconds after load() was called: it fills with the
// probability `fillRate`, else it fails. The service accepts any unit identifier.
//
// Events reach the game at the frame's service-event step (step 2), in the order they arose,
// never from inside load(), show() or the other calls below. An event raised by a handler
// waits for the next frame's step, so a handler that reloads a failed advert retries once a
// frame rather than looping.
class LocalAdvertService final : public AdvertService, public System {
 public:
  // The identifiers the game uses when no config file or environment variable names its units.
  static constexpr const char* kSampleInterstitialUnit = "house-interstitial";
  static constexpr const char* kSampleRewardedUnit = "house-rewarded";
  static constexpr double kDefaultLatency = 0.5;
  static constexpr double kDefaultRewardedSeconds = 5.0;
  static constexpr double kDefaultCloseDelay = 3.0;

  explicit LocalAdvertService(World& world);
  LocalAdvertService(const LocalAdvertService&) = delete;
  LocalAdvertService& operator=(const LocalAdvertService&) = delete;

  void initialise(std::function<void()> onComplete) override;
  std::shared_ptr<InterstitialAdvert> createInterstitial(const std::string& unitId) override;
  std::shared_ptr<RewardedAdvert> createRewarded(const std::string& unitId) override;

  // The share of loads that fill, taken within 0..1 (1 at first); loads settle with the rate in
  // force when they settle. setFill(false) makes every load fail, setFill(true) every one fill.
  void setFillRate(double rate);
  double fillRate() const { return fillRate_; }
  void setFill(bool fill) { setFillRate(fill ? 1.0 : 0.0); }
  // Real seconds from load() to its outcome (negative is taken as 0, which settles at the next
  // service-event step).
  void setLatency(double realSeconds);
  double latency() const { return latency_; }
  // Real seconds an interstitial shows before its close button comes (negative is taken as 0).
  // closeOpen() closes it at any time, as the advert network's own close would.
  void setCloseDelay(double realSeconds);
  double closeDelay() const { return closeDelay_; }
  // Real seconds a rewarded advert plays before it pays (negative is taken as 0).
  void setRewardedSeconds(double realSeconds);
  double rewardedSeconds() const { return rewardedSeconds_; }
  // The three above as one object ({"fill", "latency", "rewardedSeconds"}), as a recording keeps
  // them; setTuning puts back what it names and takes the defaults for the rest.
  nlohmann::json tuning() const;
  void setTuning(const nlohmann::json& tuning);
  // What a watched rewarded advert reports.
  void setReward(AdvertReward reward) { reward_ = std::move(reward); }
  const AdvertReward& reward() const { return reward_; }

  // For the headless runner and tests.
  OpenAdvert open() const { return open_.kind; }
  // Closes the open advert, as the player's close would; a rewarded advert closed before its end
  // pays nothing. False when none is open.
  bool closeOpen();
  // Plays the open rewarded advert to its end: it pays, then closes. False when no rewarded
  // advert is open.
  bool watchOpen();
  // Showings that opened, since the service was made.
  int interstitialShows() const { return interstitialShows_; }
  int rewardedShows() const { return rewardedShows_; }
  // {"interstitialShows": n, "rewardedShows": n, "open": null | "interstitial" | "rewarded"}
  Json dump() const;
  const AdvertOverlay& overlay() const { return overlay_; }

  void serviceEvents(World& world) override;

 private:
  enum class State { Idle, Loading, Loaded, Failed, Open, Done };
  // What the service keeps in each of its adverts.
  struct Status {
    OpenAdvert kind;
    State state = State::Idle;
  };
  template <class Base>
  class HouseAdvert;
  // Owned by the service alone, so it expires with it: adverts the game still holds then do
  // nothing.
  struct Lifeline {
    LocalAdvertService* service;
  };
  struct PendingLoad {
    std::weak_ptr<Advert> advert;
    Status* status;  // inside `advert`: valid while it can be locked
    double due;      // real time
  };
  struct Showing {
    OpenAdvert kind = OpenAdvert::None;
    std::weak_ptr<Advert> advert;  // may expire while it shows: it plays on, silently
    Status* status = nullptr;
    double endsAt = 0;  // real time: a rewarded advert pays, an interstitial's close comes
  };

  void requestLoad(const std::shared_ptr<Advert>& advert, Status& status);
  void requestShow(const std::shared_ptr<Advert>& advert, Status& status);
  void settleLoads(double now);
  bool fills();
  // Ends the showing; `paid`: a rewarded advert reports its reward first.
  void finish(bool paid);
  // Queues a call for the next service-event step.
  void post(std::function<void()> call) { queue_.push_back(std::move(call)); }
  double now() const;

  World& world_;
  std::shared_ptr<Lifeline> life_;
  AdvertOverlay overlay_;
  Random fillDraws_;  // its own source: fill draws must not shift the game's random sequence
  double fillRate_ = 1.0;
  double latency_ = kDefaultLatency;
  double rewardedSeconds_ = kDefaultRewardedSeconds;
  double closeDelay_ = kDefaultCloseDelay;
  AdvertReward reward_{"Reward", 1.0};
  std::vector<PendingLoad> pending_;
  std::vector<std::function<void()>> queue_;
  Showing open_;
  int interstitialShows_ = 0;
  int rewardedShows_ = 0;
};

}  // namespace bs
