#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace bs::game {

// The cannon shop that opens over a stage. It freezes the stage when it is created and lets the
// player choose the cannon for this stage with the running score: the general cannon is free,
// cannons 1 and 2 cost 2500, cannon 3 costs 5000, and the general cannon's rapid fire costs 5000.
// It works by showing and hiding scene objects: the four cannons (found by tag), their shot
// buttons and its own entries. Each entry has a buy button, a lock marker shown instead while the
// score is below the price, and a tick marker for the choice made. Nothing is stored: a purchase
// holds for this stage scene only, and opening the shop again offers everything afresh.
//
// The buy operations do not test the score: the offer only shows a buy button when the score
// covers its price. Any object that is missing is skipped.
class Shop_Control_Script : public Behaviour {
 public:
  static constexpr int kCannon12Price = 2500;
  static constexpr int kCannon3Price = 5000;
  static constexpr int kRapidFirePrice = 5000;
  // The entries' price labels, children of Shop, which the shop writes from the prices above
  // when it starts: the data gives them no text of their own.
  struct PriceLabel {
    const char* name;
    int price;  // 0: free
  };
  static constexpr PriceLabel kPriceLabels[] = {{"Cannon_General_Price", 0},
                                                {"CannonG_Speed_Price", kRapidFirePrice},
                                                {"Cannon_01_Price", kCannon12Price},
                                                {"Cannon_02_Price", kCannon12Price},
                                                {"Cannon_03_Price", kCannon3Price}};
  // What a price label shows.
  static std::string priceText(int price);

  // The shop created last; reads empty once it is destroyed.
  static ComponentRef<Shop_Control_Script> Shop_Control_Static;

  // Shot buttons.
  ObjectRef Shot_Button;        // general cannon
  ObjectRef Shot_Button_Speed;  // general cannon with rapid fire
  ObjectRef Shot_Button_Cannon_01;
  ObjectRef Shot_Button_Cannon_02;
  ObjectRef Shot_Button_Cannon_03;
  // Entries: buy buttons, lock markers ("Look") and tick markers.
  ObjectRef Cannon_General_Button;
  ObjectRef Cannon_GeneralTick_Button;
  ObjectRef CannonG_Speed_Button;
  ObjectRef CannonG_SpeedLook_Button;
  ObjectRef CannonG_SpeedTick_Button;
  ObjectRef Cannon_01_Button;
  ObjectRef Cannon_01Look_Button;
  ObjectRef Cannon_01Tick_Button;
  ObjectRef Cannon_02_Button;
  ObjectRef Cannon_02Look_Button;
  ObjectRef Cannon_02Tick_Button;
  ObjectRef Cannon_03_Button;
  ObjectRef Cannon_03Look_Button;
  ObjectRef Cannon_03Tick_Button;
  // Panels and the shop's score label.
  ObjectRef Shop;
  ObjectRef Cover_Panel;
  ComponentRef<Text> ShopScoreText;

  template <class R>
  static void reflect(R& r) {
    using S = Shop_Control_Script;
    r.field("Shot_Button", &S::Shot_Button)
        .field("Shot_Button_Speed", &S::Shot_Button_Speed)
        .field("Shot_Button_Cannon_01", &S::Shot_Button_Cannon_01)
        .field("Shot_Button_Cannon_02", &S::Shot_Button_Cannon_02)
        .field("Shot_Button_Cannon_03", &S::Shot_Button_Cannon_03)
        .field("Cannon_General_Button", &S::Cannon_General_Button)
        .field("Cannon_GeneralTick_Button", &S::Cannon_GeneralTick_Button)
        .field("CannonG_Speed_Button", &S::CannonG_Speed_Button)
        .field("CannonG_SpeedLook_Button", &S::CannonG_SpeedLook_Button)
        .field("CannonG_SpeedTick_Button", &S::CannonG_SpeedTick_Button)
        .field("Cannon_01_Button", &S::Cannon_01_Button)
        .field("Cannon_01Look_Button", &S::Cannon_01Look_Button)
        .field("Cannon_01Tick_Button", &S::Cannon_01Tick_Button)
        .field("Cannon_02_Button", &S::Cannon_02_Button)
        .field("Cannon_02Look_Button", &S::Cannon_02Look_Button)
        .field("Cannon_02Tick_Button", &S::Cannon_02Tick_Button)
        .field("Cannon_03_Button", &S::Cannon_03_Button)
        .field("Cannon_03Look_Button", &S::Cannon_03Look_Button)
        .field("Cannon_03Tick_Button", &S::Cannon_03Tick_Button)
        .field("Shop", &S::Shop)
        .field("Cover_Panel", &S::Cover_Panel)
        .field("ShopScoreText", &S::ShopScoreText)
        .objectState("Cannon_General", "object", [](const S& s) { return s.Cannon_General.get(); })
        .objectState("Cannon_01", "object", [](const S& s) { return s.Cannon_01.get(); })
        .objectState("Cannon_02", "object", [](const S& s) { return s.Cannon_02.get(); })
        .objectState("Cannon_03", "object", [](const S& s) { return s.Cannon_03.get(); })
        .objectState("Scoring", "Text", [](const S& s) { return s.Scoring.object(); })
        .op("CannonsBuy", &S::CannonsBuy)
        .op("CannonsBuy_Refresh", &S::CannonsBuy_Refresh)
        .op("ShopReturnPlay", &S::ShopReturnPlay)
        .op("CanonGeneralBuy", &S::CanonGeneralBuy)
        .op("CanonGeneralSpeedBuy", &S::CanonGeneralSpeedBuy)
        .op("Canon01Buy", &S::Canon01Buy)
        .op("Canon02Buy", &S::Canon02Buy)
        .op("Canon03Buy", &S::Canon03Buy)
        .op("ShopScoreSave", &S::ShopScoreSave)
        .op("ShowRewardedAd", &S::ShowRewardedAd);
  }

  // Opens the shop over the frozen stage and shows the offer.
  void CannonsBuy();
  // Recomputes the offer from the running score without opening the shop (after the reward of
  // the rewarded advert it asked for).
  void CannonsBuy_Refresh();
  // Closes the shop and lets the stage run.
  void ShopReturnPlay();
  // Chooses the general cannon: activates `cannonGeneral` and offers rapid fire.
  void CanonGeneralBuy(Object* cannonGeneral);
  // Buys rapid fire: activates `shotButtonSpeed` in place of the general cannon's shot button.
  void CanonGeneralSpeedBuy(Object* shotButtonSpeed);
  // Buy cannon 1, 2 or 3. The argument is not read: the cannon found by tag is the one used.
  void Canon01Buy(Object* unused);
  void Canon02Buy(Object* unused);
  void Canon03Buy(Object* unused);
  // Copies the score label's text into the shop's own label.
  void ShopScoreSave();
  // Shows the ad manager's rewarded advert if one has loaded, and offers again at each reward it
  // pays; nothing otherwise.
  void ShowRewardedAd();

  void onStart() override;
  void onUpdate() override;

 private:
  // What the shop knows of cannon 1, 2 or 3.
  struct Slot {
    ObjectRef Shop_Control_Script::*cannon;
    ObjectRef Shop_Control_Script::*shotButton;
    ObjectRef Shop_Control_Script::*buy;
    ObjectRef Shop_Control_Script::*lock;
    ObjectRef Shop_Control_Script::*tick;
    int price;
  };
  static const Slot kSlots[3];

  // The offer without the shot buttons: rapid fire withdrawn, the general cannon and cannons
  // 1 to 3 offered by score, no ticks.
  void offerEntries();
  void writePrices();
  void buyCannon(const Slot& bought);
  // Hides a cannon that is not chosen, with its shot button and its entry.
  void withdraw(const Slot& slot);

  // Found at creation by tag.
  ObjectRef Cannon_General;
  ObjectRef Cannon_01;
  ObjectRef Cannon_02;
  ObjectRef Cannon_03;
  ComponentRef<Text> Scoring;  // the label of "MenuScoreText"
};

}  // namespace bs::game
