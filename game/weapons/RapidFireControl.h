#pragma once

// BombFx_Speed_Script: the rapid-fire control of the general cannon, bought in the shop. Every
// press of the rapid-fire shot button fires: no reload, no gauge.
//
// Scene data it expects:
// - on its own object: the control and an AudioSource with the firing sound (BombFXSound1);
//   the object's position and rotation place the flash and the cannonball.
// - fields: BombFX, the muzzle-flash template (it should remove itself), and Ball_01, the
//   general cannon's cannonball template (with Ball_Go and the tag "Player_Ball_01").
// - the rapid-fire shot button (kShotButton) binds its press to SpeedFire. The general cannon's
//   shot button is looked up at start and held, never touched.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace bs::game {

class BombFx_Speed_Script : public Behaviour {
 public:
  // The HUD's rapid-fire shot button, whose press the data binds to SpeedFire.
  static constexpr const char* kShotButton = "Shot_Button_Speed";

  TemplateRef BombFX;
  TemplateRef Ball_01;

  template <class R>
  static void reflect(R& r) {
    r.field("BombFX", &BombFx_Speed_Script::BombFX)
        .objectState("BombFXSound1", "AudioSource",
                     [](const BombFx_Speed_Script& c) { return c.BombFXSound1.object(); })
        .field("Ball_01", &BombFx_Speed_Script::Ball_01)
        .objectState("ShotButton", "object",
                     [](const BombFx_Speed_Script& c) { return c.ShotButton.get(); })
        .op("SpeedFire", &BombFx_Speed_Script::SpeedFire);
  }

  void SpeedFire();
  void onStart() override;

 private:
  ComponentRef<AudioSource> BombFXSound1;
  ObjectRef ShotButton;
};

}  // namespace bs::game
