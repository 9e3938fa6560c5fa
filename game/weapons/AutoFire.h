#pragma once

// AutoFire_Script, on a stage's HUD: with the auto-fire option on, the cannon in use fires as
// soon as it is loaded, so the player only steers and the game plays with one thumb. It presses
// the shot button a finger would (the first of kShotButtonsToPress that shows and that a finger
// could reach: nothing over it, the game running), through the button's own press bindings, so a
// shot goes exactly as a tap's. The rapid-fire button, which never reloads, is pressed at a
// thumb's pace, kRapidInterval apart. Off, it does nothing at all.
//
// Scene data it expects: on the HUD's root, whose descendants are the shot buttons named as
// kShotButtonsToPress names them.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/weapons/ShotButtons.h"

namespace bs::game {

class AutoFire_Script : public Behaviour {
 public:
  static constexpr float kRapidInterval = 0.25f;  // seconds of game time between rapid shots

  template <class R>
  static void reflect(R&) {}

  void onStart() override;
  void onUpdate() override;

 private:
  std::array<ObjectRef, kShotButtonsToPress.size()> buttons_;
  float sinceRapid_ = kRapidInterval;
};

}  // namespace bs::game
