#pragma once

#include <SDL_scancode.h>

#include <set>

namespace bs {

class World;

// Keys for desktop players, acting on the game's own on-screen controls through the same
// pointer routing as a finger, so a key does exactly what a tap there would:
//   arrows or WASD  hold the touch pad towards that side (two keys: a diagonal);
//   space           holds the shot button of the cannon in use while the key is down;
//   P               taps the pause button, or the play button while paused;
//   Escape          goes back, as a phone's back gesture does (back()).
// While a replay plays in the game, any key leaves it (ReplayWatch::stop), as a tap does.
// A key acts only on a control that a finger at its centre would reach: never on a panel that
// covers it. The engine knows nothing of these names; they are the game's HUD's.
class KeyControls {
 public:
  // Pointer ids the keys use: above any finger's, below the scripted ones.
  static constexpr int kFirePointer = 900;
  static constexpr int kPadPointer = 901;

  void keyDown(World& world, SDL_Scancode key, bool repeat);
  void keyUp(World& world, SDL_Scancode key);
  // Lets go of everything the keys hold (the window lost focus).
  void releaseAll(World& world);

  // Taps the game's pause button if it is on screen; true when it was.
  static bool pause(World& world);
  // Taps the pause button, or the play button while paused (P, a controller's start button).
  static bool pauseOrPlayOn(World& world);
  // Holds the shot button of the cannon in use with `pointer`, if a finger would reach it.
  static bool pressFire(World& world, int pointer);
  // Back, as a phone's back gesture means it: in play it pauses (the pause button), while paused
  // it plays on (the play button), elsewhere it taps the screen's own back or close button where
  // there is one a finger would reach; a replay playing in the game is left. False when the
  // screen has nothing to go back from (the main menu).
  static bool back(World& world);

 private:
  enum class Direction { Left, Right, Up, Down };
  void steer(World& world);

  std::set<Direction> held_;
};

}  // namespace bs
