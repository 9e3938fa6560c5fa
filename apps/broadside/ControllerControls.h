#pragma once

#include <glm/vec2.hpp>

namespace bs {

class World;

// What a game controller holds at a moment, in the usual layout: the left stick, the south face
// button and the right trigger (fire), the start button, and the east face button or the back
// (select) button. The front ends read it from SDL's game controllers and the browser's Gamepad
// API; several controllers at once are merged (any button, the stick pushed furthest).
struct ControllerState {
  glm::vec2 stick{0.0f};  // x right, y up, each -1..1
  bool fire = false;
  bool start = false;
  bool back = false;

  void merge(const ControllerState& other);
};

// A controller acting on the game's own on-screen controls, as the keys do (KeyControls) and
// through the same pointer routing as a finger:
//   left stick    holds the touch pad that way (past a dead zone), as far as it is pushed;
//   fire          holds the shot button of the cannon in use while it is down;
//   start         taps the pause button, or the play button while paused;
//   back          goes back as the back gesture does (KeyControls::back).
// A press leaves a replay playing in the game, as a tap does. The state is read every frame, so
// a controller connected in the middle of a stage simply starts to act.
class ControllerControls {
 public:
  // Pointer ids a controller uses: beside the keys', above any finger's.
  static constexpr int kFirePointer = 902;
  static constexpr int kStickPointer = 903;
  // A stick nearer its centre than this steers nothing (sticks rarely rest at exactly 0).
  static constexpr float kDeadZone = 0.25f;
  // The least change of the stick that moves the pad.
  static constexpr float kStickStep = 0.02f;

  // One frame's state of every connected controller, merged (a default state when none is).
  void update(World& world, const ControllerState& now);
  // Lets go of everything a controller holds (the window lost focus, the controller went).
  void releaseAll(World& world);

 private:
  ControllerState last_;
  bool steering_ = false;
  glm::vec2 steered_{0.0f};
};

}  // namespace bs
