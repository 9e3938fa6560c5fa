// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/shop/Shop_Control_Script.h"

namespace bs::game {

void registerShopTypes(TypeRegistry& registry) {
  registry.add<Shop_Control_Script>("Shop_Control_Script", TypeCategory::Behaviour);
}

void resetShopStatics() { Shop_Control_Script::Shop_Control_Static.reset(); }

}  // namespace bs::game
