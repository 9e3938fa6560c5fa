// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/pooling/CGFObjectPoolingManager.h"

namespace bs::game {

void registerPoolingTypes(TypeRegistry& registry) {
  registry.add<CGFObjectPoolingManager>("CGFObjectPoolingManager");
  registry.add<CGFObjectPoolingListItem>("CGFObjectPoolingListItem");
}

void resetPoolingStatics() { CGFObjectPoolingManager::ResetInstance(); }

}  // namespace bs::game
