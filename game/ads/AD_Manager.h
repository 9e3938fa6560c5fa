#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/AdvertService.h"

namespace bs::game {

// Connects the game to the advertising service: holds one interstitial and one rewarded advert,
// reloads them, freezes the game while one is open and pays the rewarded advert's reward.
class AD_Manager : public Behaviour {
 public:
  // The manager that most recently started or initialised; reads empty once it is destroyed.
  static ComponentRef<AD_Manager> Current;

  std::shared_ptr<InterstitialAdvert> interstitial;
  std::shared_ptr<RewardedAdvert> rewardedAd;

  void InitializeAds();
  void RequestInterstitial();
  void RequestRewardedAdRequest();

  // What stage endings and the shop call. With no live ad manager they do nothing.
  static void ShowInterstitial();
  // Shows the rewarded advert only when it has loaded; true when it did.
  static bool ShowRewardedIfLoaded();
};

}  // namespace bs::game
