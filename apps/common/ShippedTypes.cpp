/*
 * Fills a registry with the engine's component types, then the game's.
 */
#include "apps/common/ShippedTypes.h"

#include "engine/Engine.h"
#include "game/Game.h"

namespace bs {

void registerShippedTypes(TypeRegistry& registry) {
  registerEngineTypes(registry);
  game::registerGameTypes(registry);
}

}  // namespace bs
