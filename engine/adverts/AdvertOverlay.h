#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace bs {

class Image;
class Object;
class World;

// The house adverts on screen: a full-screen canvas above every other one, with a backdrop that
// takes the pointers meant for the game below, and on it a card: a picture (the icon
// "AdvertArt", drawn from the game's own look), a headline and its call to action. An
// interstitial's close button comes only once its wait is over: until then a ring sweeps round
// where it will be, with the seconds left in it. A rewarded advert has no close button: its ring
// and its countdown tell when the reward comes. The overlay is built at the first showing, kept
// across scene loads and hidden (inactive) between showings; if something destroys it, the next
// showing builds it anew. Buttons and titles take the looks of the data's styles ("button",
// "title") where the world has them.
//
//   AdvertOverlay            Canvas (sortOrder kSortOrder)
//     AdvertBackdrop         Rect (whole screen), Image
//     AdvertCard             Rect, Image (the card)
//       AdvertArt            Rect, Icon
//       AdvertTitle          Rect, Text               the headline
//       AdvertAction         Rect, Image              the call to action
//         Label              Rect, Text
//     AdvertCountdown        Rect, Text               rewarded only, on the card
//     AdvertWait             Rect, Image (a ring)     until the close button comes, or the reward
//       Seconds              Rect, Text
//     AdvertClose            Rect, Image, Button      interstitial only, once its wait is over
//       Cross                Rect, Icon
class AdvertOverlay {
 public:
  static constexpr int kSortOrder = 32000;
  static constexpr const char* kRootName = "AdvertOverlay";
  static constexpr const char* kCloseName = "AdvertClose";
  static constexpr const char* kCountdownName = "AdvertCountdown";
  static constexpr const char* kWaitName = "AdvertWait";
  // The card's words, in every language.
  static constexpr Phrase kInterstitialTitle{"advert.title", "NEW STAGES,\nBIGGER CANNONS"};
  static constexpr Phrase kInterstitialAction{"advert.action", "PLAY ON, CAPTAIN!"};
  static constexpr Phrase kRewardedTitle{"advert.rewardTitle", "YOUR REWARD\nIS ON ITS WAY"};
  static constexpr Phrase kRewardedAction{"advert.rewardAction", "GOLD FOR THE SHOP"};
  static constexpr Phrase kRewardIn{"advert.rewardIn", "Reward in {0}"};
  static constexpr Phrase kPhrases[] = {kInterstitialTitle, kInterstitialAction, kRewardedTitle,
                                        kRewardedAction, kRewardIn};

  // `onClose` runs when the player taps the close button.
  AdvertOverlay(World& world, std::function<void()> onClose);
  // The close button calls back into this object.
  AdvertOverlay(const AdvertOverlay&) = delete;
  AdvertOverlay& operator=(const AdvertOverlay&) = delete;

  // An interstitial whose close button comes after `closeIn` real seconds (at once for 0).
  void showInterstitial(double closeIn);
  void showRewarded(int secondsLeft);
  // How long is left of the wait, of `of` seconds in all: the ring's sweep and its number. At
  // 0 an interstitial's close button comes.
  void setWait(double left, double of);
  // The countdown of a rewarded advert, in whole seconds.
  void setSecondsLeft(int seconds);
  void hide();

  // The overlay's root, or null before the first showing.
  Object* root() const { return root_.get(); }

 private:
  void build();
  void open(const Phrase& title, const Phrase& action, bool interstitial);
  // Gives a component of `o` the style's values, where the world's data has that style.
  void style(Object& o, const std::string& name);

  World& world_;
  std::function<void()> onClose_;
  bool interstitial_ = false;
  ObjectRef root_;
  ObjectRef close_;
  ObjectRef countdownObject_;
  ObjectRef wait_;
  ComponentRef<Text> title_;
  ComponentRef<Text> action_;
  ComponentRef<Text> countdown_;
  ComponentRef<Image> ring_;
  ComponentRef<Text> seconds_;
};

}  // namespace bs
