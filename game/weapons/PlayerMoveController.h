#pragma once

// PlayerMoveController: slides its object in its own up/right plane as the touch pad steers,
// speedMovements units per second at full deflection. It never turns the object and sets no
// bounds.
//
// Scene data it expects:
// - on its own object: the controller and a Body, taken when the object is created; make it
//   kinematic (or without gravity), since the controller moves it by position alone.
// - leftController: the scene's TouchPad.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Body.h"
#include "engine/ui/TouchPad.h"

namespace bs::game {

class PlayerMoveController : public Behaviour {
 public:
  ComponentRef<TouchPad> leftController;
  float speedMovements = 5;  // units per second at a pad vector of length 1

  template <class R>
  static void reflect(R& r) {
    r.field("leftController", &PlayerMoveController::leftController)
        .field("speedMovements", &PlayerMoveController::speedMovements)
        .objectState("_rigidbody", "Body",
                     [](const PlayerMoveController& c) { return c._rigidbody.object(); });
  }

  void onCreate() override;
  void onPhysicsStep() override;
  // The move step.
  void onUpdate() override;

 private:
  ComponentRef<Body> _rigidbody;
  // A move waits for the next physics step. Frames can come faster than steps; a frame that
  // finds its predecessor's move still waiting builds on that move instead of on the position,
  // or the predecessor's share of the drag would be lost.
  bool moveWaiting_ = false;
  glm::vec3 waitingTarget_{0.0f};
};

}  // namespace bs::game
