#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/adverts/AdvertService.h"
#include "engine/adverts/AdvertUnits.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// Connects the game to the advertising service: holds one interstitial and one rewarded advert,
// reloads them, freezes the game while one is open and pays the rewarded advert's reward.
//
// Each advert kind cycles: requested (a new advert object, loading), loaded, open (time frozen),
// closed, requested again. A failed load is retried with a new advert object after a pause of
// real time (adverts load while the game is frozen) that doubles from one second up to a minute
// and starts again from one second once a load succeeds, so a service that keeps failing is not
// flooded with requests.
class AD_Manager : public Behaviour {
 public:
  // The manager that most recently started or initialised; reads empty once it is destroyed.
  static ComponentRef<AD_Manager> Current;

  static constexpr double kFirstRetryDelay = 1.0;  // real seconds
  static constexpr double kLongestRetryDelay = 60.0;
  static constexpr std::int64_t kReward = 2000;

  std::shared_ptr<InterstitialAdvert> interstitial;
  std::shared_ptr<RewardedAdvert> rewardedAd;

  template <class R>
  static void reflect(R& r) {
    r.state("interstitialLoaded", "bool",
            [](const AD_Manager& m) { return m.interstitial && m.interstitial->isLoaded(); })
        .state("rewardedAdLoaded", "bool",
               [](const AD_Manager& m) { return m.rewardedAd && m.rewardedAd->isLoaded(); })
        .op("InitializeAds", &AD_Manager::InitializeAds)
        .op("RequestInterstitial", &AD_Manager::RequestInterstitial)
        .op("RequestRewardedAdRequest", &AD_Manager::RequestRewardedAdRequest);
  }

  // Publishes itself and initialises the first ad manager of the scene.
  void onStart() override;
  // Issues the retries that are due.
  void onUpdate() override;

  void InitializeAds();
  void RequestInterstitial();
  void RequestRewardedAdRequest();

  // What stage endings and the shop call. With no live ad manager they do nothing.
  static void ShowInterstitial();
  // Shows the rewarded advert only when it has loaded; true when it did. Each reward it pays is
  // added to the score and then announced to `rewarded` (the shop offers again at the new
  // score), as a button announces a click to its listeners.
  static bool ShowRewardedIfLoaded(std::function<void()> rewarded = {});

  // The service's events. Each ignores its sender and arguments.
  void HandleOnAdOpened(Advert& sender, const AdvertEventArgs& args);
  void HandleOnAdClosed(Advert& sender, const AdvertEventArgs& args);
  void HandleOnAdFailedToLoad(Advert& sender, const AdvertLoadError& error);
  void HandleOnAdLoaded(Advert& sender, const AdvertEventArgs& args);
  void HandleRewardedAdOpening(Advert& sender, const AdvertEventArgs& args);
  void HandleUserEarnedReward(Advert& sender, const AdvertReward& reward);
  void HandleRewardedAdClosed(Advert& sender, const AdvertEventArgs& args);
  void HandleRewardedAdFailedToLoad(Advert& sender, const AdvertLoadError& error);
  void HandleRewardedAdLoaded(Advert& sender, const AdvertEventArgs& args);

 private:
  // When an advert kind loads again after a failure, in real time.
  class Retry {
   public:
    // A failed load: the next request is due after the current delay, which then doubles.
    void afterFailure(double now);
    // A load that succeeded: the next failure waits the shortest delay again.
    void afterSuccess() { delay_ = kFirstRetryDelay; }
    // A request was made: nothing is due any more.
    void requested() { due_.reset(); }
    bool isDue(double now) const { return due_ && now >= *due_; }

   private:
    double delay_ = kFirstRetryDelay;
    std::optional<double> due_;
  };

  // The unit identifiers, read from the advert config and the environment at first use.
  const AdvertUnits& units();

  std::optional<AdvertUnits> units_;
  std::function<void()> rewarded_;  // who hears of the rewards of the advert last shown
  Retry interstitialRetry_;
  Retry rewardedRetry_;
};

}  // namespace bs::game
