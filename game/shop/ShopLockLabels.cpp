/*
 * Each frame, writes on every lock marker now showing how much score is still missing, by pairing
 * the shop's four markers with their prices and subtracting the running score.
 */
#include "game/shop/ShopLockLabels.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/Phrases.h"
#include "game/score/Score_Script.h"
#include "game/shop/Shop_Control_Script.h"

namespace bs::game {

void ShopLockLabels_Script::onUpdate() {
  const Shop_Control_Script* shop = object().get<Shop_Control_Script>();
  if (!shop) return;
  using S = Shop_Control_Script;
  const struct {
    const ObjectRef& marker;
    int price;
  } locks[] = {{shop->CannonG_SpeedLook_Button, S::kRapidFirePrice},
               {shop->Cannon_01Look_Button, S::kCannon12Price},
               {shop->Cannon_02Look_Button, S::kCannon12Price},
               {shop->Cannon_03Look_Button, S::kCannon3Price}};
  for (const auto& lock : locks) {
    const Object* marker = lock.marker.get();
    Object* label = marker && marker->activeInScene() ? marker->find("Label") : nullptr;
    Text* text = label ? label->get<Text>() : nullptr;
    if (!text) continue;
    // Widened to 64 bits because the score can go far below zero, where the difference would
    // overflow int. A price of 5000 against a score of 4500 gives 500.
    text->setPhrase(phrases::kShopMore,
                    {std::to_string(static_cast<long long>(lock.price) - Score_Script::Score)});
  }
}

}  // namespace bs::game
