#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace bs {

class Object;
class Text;
class World;

// The house adverts on screen: a full-screen canvas above every other one, with a backdrop that
// takes the pointers meant for the game below, a title, and either a close button (interstitial)
// or a countdown (rewarded). It is built at the first showing, kept across scene loads and
// hidden (inactive) between showings; if something destroys it, the next showing builds it anew.
//
//   AdvertOverlay            Canvas (sortOrder kSortOrder)
//     AdvertBackdrop         Rect (whole screen), Image
//     AdvertTitle            Rect, Text
//     AdvertCountdown        Rect, Text                 rewarded only
//     AdvertClose            Rect, Image, Button        interstitial only
//       Label                Rect, Text
class AdvertOverlay {
 public:
  static constexpr int kSortOrder = 32000;
  static constexpr const char* kRootName = "AdvertOverlay";
  static constexpr Phrase kInterstitialTitle{"advert.interstitial",
                                             "Broadside: new stages, bigger cannons"};
  static constexpr Phrase kRewardedTitle{"advert.rewarded", "Watch to earn your reward"};
  static constexpr Phrase kCountdown{"advert.countdown", "Reward in {0}"};
  static constexpr const char* kCloseName = "AdvertClose";
  static constexpr const char* kCountdownName = "AdvertCountdown";

  // `onClose` runs when the player taps the close button.
  AdvertOverlay(World& world, std::function<void()> onClose);
  // The close button calls back into this object.
  AdvertOverlay(const AdvertOverlay&) = delete;
  AdvertOverlay& operator=(const AdvertOverlay&) = delete;

  void showInterstitial();
  void showRewarded(int secondsLeft);
  // The countdown of a rewarded advert, in whole seconds.
  void setSecondsLeft(int seconds);
  void hide();

  // The overlay's root, or null before the first showing.
  Object* root() const { return root_.get(); }

 private:
  void build();
  void open(const Phrase& title, bool closable);

  World& world_;
  std::function<void()> onClose_;
  ObjectRef root_;
  ObjectRef close_;
  ObjectRef countdownObject_;
  ComponentRef<Text> title_;
  ComponentRef<Text> countdown_;
};

}  // namespace bs
