// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/weapons/AutoFire.h"
#include "game/weapons/CameraControl01.h"
#include "game/weapons/Cannonballs.h"
#include "game/weapons/FireControls.h"
#include "game/weapons/HudCues.h"
#include "game/weapons/PlayerMoveController.h"
#include "game/weapons/RapidFireControl.h"
#include "game/weapons/TurnControls.h"

namespace bs::game {

void registerWeaponTypes(TypeRegistry& registry) {
  // The lambda hands on the variant beside the reflector, since reflectVariant needs both, unlike
  // the one-argument reflect of BombFx_Speed_Script.
  registry.addFamily<FireControl>(kFireControlVariants, [](auto& r, const FireControlVariant& v) {
    FireControl::reflectVariant(r, v);
  });
  BS_ADD_TYPE(registry, BombFx_Speed_Script);
  registry.addFamily<Cannonball>(kBallKinds);
  BS_ADD_TYPE(registry, PlayerMoveController);
  // One class serves all four rows of the table, and the row passed in supplies the names:
  // TurnControl::Press is exposed as LeftTurn for LeftTurn_Script but as UpTurn for UpTurn_Script.
  registry.addFamily<TurnControl>(kTurnControlVariants, [](auto& r, const TurnControlVariant& v) {
    TurnControl::reflectVariant(r, v);
  });
  BS_ADD_TYPE(registry, CameraControl01);
  BS_ADD_TYPE(registry, ReloadFace_Script);
  BS_ADD_TYPE(registry, TurnButtons_Script);
  BS_ADD_TYPE(registry, AutoFire_Script);
}

}  // namespace bs::game
