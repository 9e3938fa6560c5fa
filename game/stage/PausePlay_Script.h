#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// The stage's pause button. Pausing freezes time, silences all sound and swaps the pause button
// for the resume button, hiding the shot and back buttons and the reload ring; resuming undoes all
// of it, whatever the time scale, the sound switch or those buttons were before.
//
// The buttons are found by tag when the stage starts, so each must be active then; only the one
// object found per tag is shown and hidden later.
class PausePlay_Script : public Behaviour {
 public:
  ObjectRef PlayButton;   // "PlayTag": shown while paused
  ObjectRef PausedMenu;   // "PausedMenuTag": the PAUSED layer under it, shown with it
  ObjectRef PauseButton;  // "PauseTag": shown while running
  ObjectRef ShotButton;   // "ShotButtonTag": hidden while paused
  ObjectRef BackButton;   // "BackButtonTag": hidden while paused
  ObjectRef ReloadRing;   // "ReloadRingTag": hidden while paused (only looks; it still fills)

  template <class R>
  static void reflect(R& r) {
    using C = PausePlay_Script;
    r.field("PlayButton", &C::PlayButton)
        .field("PausedMenu", &C::PausedMenu)
        .field("PauseButton", &C::PauseButton)
        .field("ShotButton", &C::ShotButton)
        .field("BackButton", &C::BackButton)
        .field("ReloadRing", &C::ReloadRing)
        .op("PlayStop", &C::PlayStop)
        .op("PlayGo", &C::PlayGo);
  }

  void onStart() override;

  void PlayStop();  // pause
  void PlayGo();    // resume
};

}  // namespace bs::game
