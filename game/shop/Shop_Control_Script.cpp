/*
 * Runs the shop by switching scene objects on and off. Starting it freezes time, finds the
 * cannons, falls back to the general cannon and makes a first offer; a purchase then swaps cannon,
 * shot button and entry and takes the price off the running score. Time stays frozen until
 * ShopReturnPlay. What can be afforded is worked out when an offer is made or the general cannon
 * is chosen, not each frame, while the score text is copied each frame.
 */
#include "game/shop/Shop_Control_Script.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/Phrases.h"
#include "game/StaticReset.h"
#include "game/ads/AD_Manager.h"
#include "game/score/Score_Script.h"

namespace bs::game {

ComponentRef<Shop_Control_Script> Shop_Control_Script::Shop_Control_Static;
const StaticReset shopReset{[] { Shop_Control_Script::Shop_Control_Static.reset(); }};

using S = Shop_Control_Script;
// Rows of member pointers let the same loops serve cannons 1 to 3. Their order matters, because
// Canon01Buy, Canon02Buy and Canon03Buy pick their row by index.
const S::Slot S::kSlots[3] = {
    {&S::Cannon_01, &S::Shot_Button_Cannon_01, &S::Cannon_01_Button, &S::Cannon_01Look_Button,
     &S::Cannon_01Tick_Button, kCannon12Price},
    {&S::Cannon_02, &S::Shot_Button_Cannon_02, &S::Cannon_02_Button, &S::Cannon_02Look_Button,
     &S::Cannon_02Tick_Button, kCannon12Price},
    {&S::Cannon_03, &S::Shot_Button_Cannon_03, &S::Cannon_03_Button, &S::Cannon_03Look_Button,
     &S::Cannon_03Tick_Button, kCannon3Price},
};

namespace {
void show(Object* object, bool active) {
  if (object) object->setActive(active);
}
void show(const ObjectRef& object, bool active) { show(object.get(), active); }

bool affordable(int price) { return Score_Script::Score >= price; }

ObjectRef taggedObject(World& world, const char* tag) { return ObjectRef(world.findByTag(tag)); }
}  // namespace

void Shop_Control_Script::onStart() {
  Shop_Control_Static = ComponentRef<Shop_Control_Script>(this);
  show(Cover_Panel, true);
  show(Shop, true);
  world().time().setTimeScale(0);

  Object* label = world().findByName(Score_Script::kScoreLabel);
  Scoring = ComponentRef<Text>(label ? label->get<Text>() : nullptr);
  // The cannons are looked up before the loop below hides them, since a tag search finds active
  // objects. The references kept here are what later lets a purchase show a hidden cannon.
  Cannon_General = taggedObject(world(), "Cannon_General");
  Cannon_01 = taggedObject(world(), "Cannon_01");
  Cannon_02 = taggedObject(world(), "Cannon_02");
  Cannon_03 = taggedObject(world(), "Cannon_03");

  // Every stage starts with the general cannon.
  show(Cannon_General, true);
  show(Shot_Button, true);
  for (const Slot& slot : kSlots) {
    show(this->*slot.cannon, false);
    show(this->*slot.shotButton, false);
  }
  show(Shot_Button_Speed, false);
  writePrices();
  offerEntries();
}

std::string Shop_Control_Script::priceText(int price) {
  return price == 0 ? std::string(phrases::kFree.english) : std::to_string(price);
}

void Shop_Control_Script::writePrices() {
  if (!Shop) return;
  for (const PriceLabel& label : kPriceLabels) {
    Object* object = Shop->find(label.name);
    if (Text* text = object ? object->get<Text>() : nullptr) {
      // A free entry takes the phrase itself, because priceText returns the fixed English word;
      // other prices are written as plain digits, such as 2500.
      if (label.price == 0) {
        text->setPhrase(phrases::kFree);
      } else {
        text->setText(priceText(label.price));
      }
    }
  }
}

void Shop_Control_Script::onUpdate() { ShopScoreSave(); }

void Shop_Control_Script::CannonsBuy() {
  show(Shop, true);
  world().time().setTimeScale(0);
  ShopScoreSave();
  CannonsBuy_Refresh();
}

void Shop_Control_Script::CannonsBuy_Refresh() {
  // Rapid fire lasts until the offer runs again.
  show(Shot_Button_Speed, false);
  show(Shot_Button, true);
  offerEntries();
}

void Shop_Control_Script::offerEntries() {
  // Rapid fire shows neither a buy button nor a lock in a fresh offer; CanonGeneralBuy brings in
  // one of the two.
  show(CannonG_Speed_Button, false);
  show(CannonG_SpeedTick_Button, false);
  show(CannonG_SpeedLook_Button, false);
  show(Cannon_General_Button, true);
  show(Cannon_GeneralTick_Button, false);
  for (const Slot& slot : kSlots) {
    show(this->*slot.tick, false);
    // A price met exactly counts as affordable, and each slot shows either its buy button or its
    // lock. With a score of 2500, cannons 1 and 2 can be bought and cannon 3 is locked.
    const bool open = affordable(slot.price);
    show(this->*slot.buy, open);
    show(this->*slot.lock, !open);
  }
}

void Shop_Control_Script::ShopReturnPlay() {
  show(Shop, false);
  world().time().setTimeScale(1);
}

void Shop_Control_Script::CanonGeneralBuy(Object* cannonGeneral) {
  show(cannonGeneral, true);
  show(Shot_Button, true);
  // This takes away the entries of cannons 1 to 3 as well as the cannons, so they are not on offer
  // again until offerEntries next runs.
  for (const Slot& slot : kSlots) withdraw(slot);
  show(Cannon_General_Button, false);
  show(Cannon_GeneralTick_Button, true);
  const bool open = affordable(kRapidFirePrice);
  show(CannonG_Speed_Button, open);
  show(CannonG_SpeedLook_Button, !open);
}

void Shop_Control_Script::CanonGeneralSpeedBuy(Object* shotButtonSpeed) {
  show(shotButtonSpeed, true);
  show(Shot_Button, false);
  // Nothing here tests for an earlier purchase, so hiding the button is what keeps a second press
  // from charging 5000 again.
  show(CannonG_Speed_Button, false);
  show(CannonG_SpeedTick_Button, true);
  Score_Script::Add(-kRapidFirePrice);
}

void Shop_Control_Script::Canon01Buy(Object*) { buyCannon(kSlots[0]); }
void Shop_Control_Script::Canon02Buy(Object*) { buyCannon(kSlots[1]); }
void Shop_Control_Script::Canon03Buy(Object*) { buyCannon(kSlots[2]); }

void Shop_Control_Script::buyCannon(const Slot& bought) {
  show(this->*bought.cannon, true);
  show(this->*bought.shotButton, true);
  show(Cannon_General, false);
  show(Shot_Button, false);
  show(Cannon_General_Button, false);
  show(Cannon_GeneralTick_Button, false);
  for (const Slot& slot : kSlots) {
    // Slots are told apart by address, since cannons 1 and 2 share a price. `bought` must
    // therefore refer into kSlots; a copy would match no row, and the new cannon would be
    // withdrawn too.
    if (&slot != &bought) withdraw(slot);
  }
  show(this->*bought.buy, false);
  show(this->*bought.lock, false);
  show(this->*bought.tick, true);
  // The negative amount lowers the score: 7500 less cannon 3's 5000 leaves 2500. No new offer
  // follows, so the other slots stay withdrawn.
  Score_Script::Add(-bought.price);
}

// The tick is left as it is; offerEntries is the step that clears ticks.
void Shop_Control_Script::withdraw(const Slot& slot) {
  show(this->*slot.cannon, false);
  show(this->*slot.shotButton, false);
  show(this->*slot.lock, false);
  show(this->*slot.buy, false);
}

void Shop_Control_Script::ShopScoreSave() {
  if (Scoring && ShopScoreText) ShopScoreText->setText(Scoring->text());
}

void Shop_Control_Script::ShowRewardedAd() {
  // The offer follows the score at once; a shop gone by then hears nothing.
  AD_Manager::ShowRewardedIfLoaded([shop = ComponentRef<Shop_Control_Script>(this)] {
    if (Shop_Control_Script* s = shop.get()) s->CannonsBuy_Refresh();
  });
}

}  // namespace bs::game
