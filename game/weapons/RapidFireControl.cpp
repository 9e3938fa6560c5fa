/*
 * Looks up the sound and button once at start, then passes each press straight to fireShot,
 * keeping no state between shots.
 */
#include "game/weapons/RapidFireControl.h"

#include "engine/core/World.h"
#include "game/weapons/FireControls.h"
#include "game/weapons/Shot.h"

namespace bs::game {

void BombFx_Speed_Script::onStart() {
  BombFXSound1 = object().get<AudioSource>();
  // Row 0 is the general cannon, so reordering that table would change which button is found.
  ShotButton = world().findByName(kFireControlVariants[0].buttonName);
}

void BombFx_Speed_Script::SpeedFire() { fireShot(object(), BombFX, BombFXSound1, Ball_01); }

}  // namespace bs::game
