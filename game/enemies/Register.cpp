// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/enemies/EnemyTypes.h"

namespace bs::game {

void registerEnemyTypes(TypeRegistry& registry) {
  registerSpawnerTypes(registry);
  registerMoverTypes(registry);
  registerRemoverTypes(registry);
  registerBossTypes(registry);
  registerActorScriptTypes(registry);
}

// Spawners, movers and removers keep no process-wide values.
void resetEnemyStatics() {}

}  // namespace bs::game
