#pragma once

// Two helpers that keep the HUD honest about the controls, for the eye only (nothing a control
// does changes):
//
// - ReloadFace_Script, on the reload gauge: while the cannon reloads (the gauge below full) and
//   the game runs, it shows `Face`, a dimmed likeness of the shot button inside the gauge's ring,
//   so the button is still seen, reloading, while the real one is away; frozen (paused, in the
//   shop, after a loss) or loaded, the face is hidden.
// - TurnButtons_Script, on the object that carries the turn controls of the cannon they swivel:
//   the four turn buttons show only while that object is active, that is while that cannon is in
//   use; with any other cannon they would do nothing.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace bs::game {

class ReloadFace_Script : public Behaviour {
 public:
  ObjectRef Face;

  template <class R>
  static void reflect(R& r) {
    r.field("Face", &ReloadFace_Script::Face);
  }

  void onUpdate() override;
};

class TurnButtons_Script : public Behaviour {
 public:
  ObjectRef Left;
  ObjectRef Right;
  ObjectRef Up;
  ObjectRef Down;

  template <class R>
  static void reflect(R& r) {
    r.field("Left", &TurnButtons_Script::Left)
        .field("Right", &TurnButtons_Script::Right)
        .field("Up", &TurnButtons_Script::Up)
        .field("Down", &TurnButtons_Script::Down);
  }

  void onActivate() override { show(true); }
  void onDeactivate() override { show(false); }

 private:
  void show(bool shown);
};

}  // namespace bs::game
