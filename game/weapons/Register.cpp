// Registers the behaviours of this folder and resets its process-wide values.
#include <string>
#include <utility>

#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/weapons/CameraControl01.h"
#include "game/weapons/Cannonballs.h"
#include "game/weapons/FireControls.h"
#include "game/weapons/PlayerMoveController.h"
#include "game/weapons/RapidFireControl.h"
#include "game/weapons/TurnControls.h"

namespace bs::game {
namespace {
// Registers Family<V> under the type name of each variant V of the family's table.
template <template <std::size_t> class Family, class Variants, std::size_t... V>
void registerFamily(TypeRegistry& registry, const Variants& variants, std::index_sequence<V...>) {
  (registry.add<Family<V>>(std::string(variants[V].type), TypeCategory::Behaviour), ...);
}
}  // namespace

void registerWeaponTypes(TypeRegistry& registry) {
  registerFamily<FireControlOf>(registry, kFireControlVariants,
                                std::make_index_sequence<kFireControlVariants.size()>{});
  registry.add<BombFx_Speed_Script>("BombFx_Speed_Script", TypeCategory::Behaviour);
  for (const CannonballVariant& variant : kCannonballVariants) {
    registry.add<Cannonball>(std::string(variant.type), TypeCategory::Behaviour,
                             [&variant] { return std::make_unique<Cannonball>(variant); });
  }
  registry.add<PlayerMoveController>("PlayerMoveController", TypeCategory::Behaviour);
  registerFamily<TurnControlOf>(registry, kTurnControlVariants,
                                std::make_index_sequence<kTurnControlVariants.size()>{});
  registry.add<CameraControl01>("CameraControl01", TypeCategory::Behaviour);
}

// Nothing in this folder outlives a scene: no process-wide values to reset.
void resetWeaponStatics() {}

}  // namespace bs::game
