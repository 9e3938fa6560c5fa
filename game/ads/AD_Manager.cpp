#include "game/ads/AD_Manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/adverts/Adverts.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/services/Log.h"
#include "game/StaticReset.h"
#include "game/score/Score_Script.h"

namespace bs::game {

ComponentRef<AD_Manager> AD_Manager::Current;
const StaticReset currentReset{[] { AD_Manager::Current.reset(); }};

namespace {

// Sums of frame times land a hair off whole seconds; a retry counts as due within this.
constexpr double kSlack = 1e-9;

// A subscription that reaches the manager only while it lives: an advert the manager dropped
// may still be mid-event when the manager goes.
template <class Arg>
auto toManager(AD_Manager& manager, void (AD_Manager::*handler)(Advert&, const Arg&)) {
  return [self = ComponentRef<AD_Manager>(manager), handler](Advert& sender, const Arg& arg) {
    if (AD_Manager* m = self.get()) (m->*handler)(sender, arg);
  };
}

}  // namespace

// Failing at 10.0 with a delay of 1 makes the retry due a hair before 11.0 and the next delay 2.
// Repeated failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is over the cap.
void AD_Manager::Retry::afterFailure(double now) {
  due_ = now + delay_ - kSlack;
  delay_ = std::min(delay_ * 2, kLongestRetryDelay);
}

void AD_Manager::onStart() {
  Current = ComponentRef<AD_Manager>(this);
  // InitializeAds points Current at the manager found here, which may not be this one. Each
  // further manager that starts therefore makes the found one request both adverts again.
  if (AD_Manager* first = world().findFirst<AD_Manager>()) first->InitializeAds();
}

void AD_Manager::onUpdate() {
  const double now = world().time().realTime();
  if (interstitialRetry_.isDue(now)) RequestInterstitial();
  if (rewardedRetry_.isDue(now)) RequestRewardedAdRequest();
}

const AdvertUnits& AD_Manager::units() {
  // Read once and kept, so a config changed later has no effect on this manager. The fallback load
  // is outside the try block: an error from it reaches the caller.
  if (!units_) {
    const std::filesystem::path config = world().assetsDir() / kAdvertUnitsFile;
    try {
      units_ = loadAdvertUnits(config);
    } catch (const AdvertConfigError& error) {
      world().log().developer(std::string(error.what()) + "; using the sample advert units",
                              LogLevel::Warning);
      units_ = loadAdvertUnits({});
    }
  }
  return *units_;
}

void AD_Manager::InitializeAds() {
  Current = ComponentRef<AD_Manager>(this);
  // Its outcome is not awaited: the first loads go out at once either way.
  if (AdvertService* service = adverts(world())) service->initialise([] {});
  RequestInterstitial();
  RequestRewardedAdRequest();
}

void AD_Manager::RequestInterstitial() {
  // Cleared before the service check; otherwise a retry that is due would fire again every frame
  // while there is no service.
  interstitialRetry_.requested();
  AdvertService* service = adverts(world());
  if (!service) return;
  interstitial = service->createInterstitial(units().interstitial);
  // The handlers are subscribed before load, so an outcome reported during that call is not
  // missed.
  interstitial->loadFailed.subscribe(toManager(*this, &AD_Manager::HandleOnAdFailedToLoad));
  interstitial->opening.subscribe(toManager(*this, &AD_Manager::HandleOnAdOpened));
  interstitial->closed.subscribe(toManager(*this, &AD_Manager::HandleOnAdClosed));
  interstitial->loaded.subscribe(toManager(*this, &AD_Manager::HandleOnAdLoaded));
  interstitial->load(AdvertRequest{});
}

void AD_Manager::RequestRewardedAdRequest() {
  rewardedRetry_.requested();
  AdvertService* service = adverts(world());
  if (!service) return;
  rewardedAd = service->createRewarded(units().rewarded);
  rewardedAd->loadFailed.subscribe(toManager(*this, &AD_Manager::HandleRewardedAdFailedToLoad));
  rewardedAd->opening.subscribe(toManager(*this, &AD_Manager::HandleRewardedAdOpening));
  rewardedAd->rewardEarned.subscribe(toManager(*this, &AD_Manager::HandleUserEarnedReward));
  rewardedAd->closed.subscribe(toManager(*this, &AD_Manager::HandleRewardedAdClosed));
  rewardedAd->loaded.subscribe(toManager(*this, &AD_Manager::HandleRewardedAdLoaded));
  rewardedAd->load(AdvertRequest{});
}

void AD_Manager::ShowInterstitial() {
  AD_Manager* manager = Current.get();
  // Unlike the rewarded advert, this one is not asked whether it has loaded; that case is left to
  // show.
  if (manager && manager->interstitial) manager->interstitial->show();
}

bool AD_Manager::ShowRewardedIfLoaded(std::function<void()> rewarded) {
  AD_Manager* manager = Current.get();
  if (!manager || !manager->rewardedAd || !manager->rewardedAd->isLoaded()) return false;
  manager->rewarded_ = std::move(rewarded);
  manager->rewardedAd->show();
  return true;
}

void AD_Manager::HandleOnAdOpened(Advert&, const AdvertEventArgs&) {
  world().time().setTimeScale(0);
}

// The game stays frozen: the panel of the stage ending that showed it decides what follows.
void AD_Manager::HandleOnAdClosed(Advert&, const AdvertEventArgs&) { RequestInterstitial(); }

// Only sets the due time. The new request waits for onUpdate, so a failure reported from within
// load cannot start another load inside it.
void AD_Manager::HandleOnAdFailedToLoad(Advert&, const AdvertLoadError&) {
  interstitialRetry_.afterFailure(world().time().realTime());
}

void AD_Manager::HandleOnAdLoaded(Advert&, const AdvertEventArgs&) {
  interstitialRetry_.afterSuccess();
}

void AD_Manager::HandleRewardedAdOpening(Advert&, const AdvertEventArgs&) {
  world().time().setTimeScale(0);
}

// Every reward pays the same, whatever the service reports, and whoever asked for the advert
// hears of it at once.
void AD_Manager::HandleUserEarnedReward(Advert&, const AdvertReward&) {
  Score_Script::Add(kReward);
  if (rewarded_) rewarded_();
}

void AD_Manager::HandleRewardedAdClosed(Advert&, const AdvertEventArgs&) {
  // Time goes back to scale 1 whatever it was before the advert opened, whereas closing an
  // interstitial leaves the scale alone.
  world().time().setTimeScale(1);
  RequestRewardedAdRequest();
}

void AD_Manager::HandleRewardedAdFailedToLoad(Advert&, const AdvertLoadError&) {
  rewardedRetry_.afterFailure(world().time().realTime());
}

void AD_Manager::HandleRewardedAdLoaded(Advert&, const AdvertEventArgs&) {
  rewardedRetry_.afterSuccess();
}

}  // namespace bs::game
