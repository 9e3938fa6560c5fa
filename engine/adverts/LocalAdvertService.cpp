/*
 * Turns the adverts' load and show calls into state changes and queued events. A load waits in
 * pending_ until settleLoads finds it due, a showing stays in open_ until finish ends it, and both
 * report through queue_, which serviceEvents drains. The service holds adverts weakly, beside raw
 * pointers to the status inside them, so a status may be touched only while its advert is alive.
 */
#include "engine/adverts/LocalAdvertService.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/World.h"

namespace bs {

namespace {
// Sums of frame times land a hair off whole values; a settling time counts as reached within it.
constexpr double kSlack = 1e-9;
// Fixed, so that the same run of loads fills the same way every time.
constexpr std::uint64_t kFillSeed = 0x5eed;
}  // namespace

const char* openAdvertName(OpenAdvert open) {
  switch (open) {
    case OpenAdvert::None:
      return nullptr;
    case OpenAdvert::Interstitial:
      return "interstitial";
    case OpenAdvert::Rewarded:
      return "rewarded";
  }
  return nullptr;
}

// One advert object the game holds. Its calls go to the service while the service lives.
template <class Base>
class LocalAdvertService::HouseAdvert final
    : public Base,
      public std::enable_shared_from_this<HouseAdvert<Base>> {
 public:
  HouseAdvert(std::weak_ptr<Lifeline> life, std::string unitId, OpenAdvert kind)
      : life_(std::move(life)), unitId_(std::move(unitId)), status_{kind} {}

  const std::string& unitId() const override { return unitId_; }
  void load(const AdvertRequest&) override {
    // The shared pointer lets the service track the advert's lifetime beside the bare reference to
    // status_, so a HouseAdvert must be owned by a shared_ptr, as the create functions ensure.
    if (LocalAdvertService* s = service()) s->requestLoad(this->shared_from_this(), status_);
  }
  bool isLoaded() const override { return status_.state == State::Loaded; }
  void show() override {
    if (LocalAdvertService* s = service()) s->requestShow(this->shared_from_this(), status_);
  }

 private:
  LocalAdvertService* service() const {
    const auto life = life_.lock();
    return life ? life->service : nullptr;
  }

  std::weak_ptr<Lifeline> life_;
  std::string unitId_;
  Status status_;
};

// life_ is declared before overlay_, so it is already set when the close callback copies it.
LocalAdvertService::LocalAdvertService(World& world)
    : world_(world),
      life_(std::make_shared<Lifeline>(Lifeline{this})),
      overlay_(world,
               [life = std::weak_ptr<Lifeline>(life_)] {
                 const auto l = life.lock();
                 if (l && l->service) l->service->closeOpen();
               }),
      fillDraws_(kFillSeed) {}

double LocalAdvertService::now() const { return world_.time().realTime(); }

void LocalAdvertService::initialise(std::function<void()> onComplete) {
  // An empty function is dropped here, since calling one in serviceEvents would throw.
  if (onComplete) post(std::move(onComplete));
}

std::shared_ptr<InterstitialAdvert> LocalAdvertService::createInterstitial(
    const std::string& unitId) {
  return std::make_shared<HouseAdvert<InterstitialAdvert>>(life_, unitId, OpenAdvert::Interstitial);
}

std::shared_ptr<RewardedAdvert> LocalAdvertService::createRewarded(const std::string& unitId) {
  return std::make_shared<HouseAdvert<RewardedAdvert>>(life_, unitId, OpenAdvert::Rewarded);
}

void LocalAdvertService::setFillRate(double rate) {
  // std::clamp would let NaN through, so a rate that is not finite becomes a full fill.
  fillRate_ = std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 1.0;
}

void LocalAdvertService::setLatency(double realSeconds) {
  latency_ = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0) : 0.0;
}

void LocalAdvertService::setCloseDelay(double realSeconds) {
  closeDelay_ = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0) : 0.0;
}

void LocalAdvertService::setRewardedSeconds(double realSeconds) {
  rewardedSeconds_ = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0) : 0.0;
}

nlohmann::json LocalAdvertService::tuning() const {
  return {{"fill", fillRate_}, {"latency", latency_}, {"rewardedSeconds", rewardedSeconds_}};
}

void LocalAdvertService::setTuning(const nlohmann::json& tuning) {
  // value() throws if the tuning is not an object or a key has the wrong type; setters that ran
  // before the throw keep their effect.
  setFillRate(tuning.value("fill", 1.0));
  setLatency(tuning.value("latency", kDefaultLatency));
  setRewardedSeconds(tuning.value("rewardedSeconds", kDefaultRewardedSeconds));
}

void LocalAdvertService::requestLoad(const std::shared_ptr<Advert>& advert, Status& status) {
  // Idle, Failed and Done go on, so a failed advert can be loaded again on the same object.
  if (status.state == State::Loading || status.state == State::Loaded ||
      status.state == State::Open) {
    return;
  }
  status.state = State::Loading;
  // The due time is fixed here: a later setLatency does not move loads already waiting.
  pending_.push_back({advert, &status, now() + latency_});
}

void LocalAdvertService::requestShow(const std::shared_ptr<Advert>& advert, Status& status) {
  // One advert at a time; one that has not loaded shows nothing.
  if (status.state != State::Loaded || open_.kind != OpenAdvert::None) return;
  status.state = State::Open;
  const bool interstitial = status.kind == OpenAdvert::Interstitial;
  open_ = {status.kind, advert, &status, now() + (interstitial ? closeDelay_ : rewardedSeconds_)};
  if (interstitial) {
    ++interstitialShows_;
    overlay_.showInterstitial(closeDelay_);
  } else {
    ++rewardedShows_;
    overlay_.showRewarded(static_cast<int>(std::ceil(rewardedSeconds_ - kSlack)));
  }
  // The weak capture keeps the queue from prolonging an advert's life. Once locked, the advert
  // outlives its own emit, even if a handler drops the game's last pointer to it.
  post([weak = open_.advert] {
    if (const auto a = weak.lock()) a->opening.emit(*a, AdvertEventArgs{});
  });
}

bool LocalAdvertService::fills() {
  if (fillRate_ >= 1.0) return true;
  if (fillRate_ <= 0.0) return false;
  // Rates of 0 and 1 return before this line and use up no draw.
  return fillDraws_.value() < fillRate_;
}

void LocalAdvertService::settleLoads(double now) {
  // Settled in the order they were asked for; an advert dropped meanwhile just goes.
  std::vector<PendingLoad> due;
  std::erase_if(pending_, [&](const PendingLoad& p) {
    if (p.advert.expired()) return true;
    if (p.due > now + kSlack) return false;
    due.push_back(p);
    return true;
  });
  for (const PendingLoad& p : due) {
    // No game code runs between the pass above and this loop, as events are only queued, so
    // p.status still points into a living advert.
    if (p.status->state != State::Loading) continue;
    const bool filled = fills();
    p.status->state = filled ? State::Loaded : State::Failed;
    post([weak = p.advert, filled] {
      const auto a = weak.lock();
      if (!a) return;
      if (filled) {
        a->loaded.emit(*a, AdvertEventArgs{});
      } else {
        a->loadFailed.emit(*a, AdvertLoadError{"no advert to show"});
      }
    });
  }
}

void LocalAdvertService::finish(bool paid) {
  // open_ is emptied before the events go out, so a handler of `closed` can show the next advert
  // straight away.
  const Showing ended = std::exchange(open_, Showing{});
  if (!ended.advert.expired()) ended.status->state = State::Done;
  overlay_.hide();
  if (paid) {
    // The reward is copied now; a later setReward does not alter what this showing pays.
    post([weak = ended.advert, reward = reward_] {
      if (const auto a = weak.lock()) {
        // The cast holds because both callers that pass true check first that the open advert is a
        // rewarded one.
        auto& rewarded = static_cast<RewardedAdvert&>(*a);
        rewarded.rewardEarned.emit(*a, reward);
      }
    });
  }
  post([weak = ended.advert] {
    if (const auto a = weak.lock()) a->closed.emit(*a, AdvertEventArgs{});
  });
}

bool LocalAdvertService::closeOpen() {
  if (open_.kind == OpenAdvert::None) return false;
  finish(false);
  return true;
}

bool LocalAdvertService::watchOpen() {
  if (open_.kind != OpenAdvert::Rewarded) return false;
  finish(true);
  return true;
}

// Loads and showings settle before the queue is drained, so their events reach the game in this
// same step.
void LocalAdvertService::serviceEvents(World&) {
  const double t = now();
  settleLoads(t);
  if (open_.kind == OpenAdvert::Rewarded) {
    const double left = open_.endsAt - t;
    if (left <= kSlack) {
      finish(true);
    } else {
      overlay_.setWait(left, rewardedSeconds_);
      // Rounds up, so 4.2 seconds left reads 5; taking the slack off first makes 3.0000000002 read
      // 3, not 4.
      overlay_.setSecondsLeft(static_cast<int>(std::ceil(left - kSlack)));
    }
  } else if (open_.kind == OpenAdvert::Interstitial) {
    // Its close button comes once its wait is over.
    const double left = open_.endsAt - t;
    // A remainder within the slack is passed as exactly 0, the value at which the overlay brings
    // the close button.
    overlay_.setWait(left <= kSlack ? 0.0 : left, closeDelay_);
  }
  // Only what was queued before this step: what the handlers raise waits for the next frame.
  const std::vector<std::function<void()>> calls = std::exchange(queue_, {});
  for (const auto& call : calls) call();
}

Json LocalAdvertService::dump() const {
  const char* open = openAdvertName(open_.kind);
  return {{"interstitialShows", interstitialShows_},
          {"rewardedShows", rewardedShows_},
          {"open", open ? Json(open) : Json(nullptr)}};
}

}  // namespace bs
