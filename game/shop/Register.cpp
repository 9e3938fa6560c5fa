// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/shop/ShopLockLabels.h"
#include "game/shop/Shop_Control_Script.h"

namespace bs::game {

void registerShopTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Shop_Control_Script);
  BS_ADD_TYPE(registry, ShopLockLabels_Script);
}

}  // namespace bs::game
