// Registers the behaviours of this folder.
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/enemies/ActorScripts.h"
#include "game/enemies/HealthEnemies.h"
#include "game/enemies/Movers.h"
#include "game/enemies/ResetRigidbodies.h"
#include "game/enemies/Spawners.h"
#include "game/enemies/TimedRemovers.h"

namespace bs::game {

void registerEnemyTypes(TypeRegistry& registry) {
  // Spawners need a reflect function that sees the row, because the scene name of their one
  // template field differs by variant.
  registry.addFamily<Spawner>(
      spawnerVariants(), [](auto& r, const SpawnerVariant& v) { Spawner::reflectVariant(r, v); });
  registry.addFamily<Mover>(moverVariants());
  BS_ADD_TYPE(registry, ResetRigidbodies);
  registry.addFamily<TimedRemover>(removerVariants());
  // Whole or fractional health, as each boss's row has it.
  for (const HealthEnemyVariant& v : healthEnemyVariants()) {
    // The row picks the class that stores the health: Monster06_Heart_Script sets floatHealth and
    // becomes HealthEnemyOf<float>, while DragonHeart_Script leaves it false and becomes
    // HealthEnemyOf<int>.
    if (v.floatHealth) {
      // The row goes on to reflectVariant, which binds the variant's own field names and adds the
      // stage fields only for bosses.
      registry.addVariant<HealthEnemyOf<float>>(v, [](auto& r, const HealthEnemyVariant& row) {
        HealthEnemyOf<float>::reflectVariant(r, row);
      });
    } else {
      registry.addVariant<HealthEnemyOf<int>>(v, [](auto& r, const HealthEnemyVariant& row) {
        HealthEnemyOf<int>::reflectVariant(r, row);
      });
    }
  }
  // These have no variant table, so each is added once as a type of its own.
  BS_ADD_TYPE(registry, MonsterEnemyBall_Script);
  BS_ADD_TYPE(registry, GC1_AnimControl_Script);
  BS_ADD_TYPE(registry, PirateSound_Script);
  BS_ADD_TYPE(registry, Knife_Hide);
}

}  // namespace bs::game
