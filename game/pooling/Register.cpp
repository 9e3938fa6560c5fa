// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/pooling/CGFObjectPoolingManager.h"

namespace bs::game {

void registerPoolingTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, CGFObjectPoolingManager);
  BS_ADD_TYPE(registry, CGFObjectPoolingListItem);
}

}  // namespace bs::game
