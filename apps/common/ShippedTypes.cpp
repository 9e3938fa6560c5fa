#include "apps/common/ShippedTypes.h"

#include "apps/demo/Demo.h"
#include "engine/Engine.h"
#include "game/Game.h"

namespace bs {

void registerShippedTypes(TypeRegistry& registry) {
  registerEngineTypes(registry);
  game::registerGameTypes(registry);
  demo::registerTypes(registry);
}

}  // namespace bs
