#include "game/weapons/PlayerMoveController.h"

#include "engine/core/World.h"

namespace bs::game {

void PlayerMoveController::onCreate() { _rigidbody = object().get<Body>(); }

// Runs just before the bodies take their step, which carries out the waiting move.
void PlayerMoveController::onPhysicsStep() { moveWaiting_ = false; }

void PlayerMoveController::onUpdate() {
  if (!leftController || !_rigidbody) return;
  const glm::vec2 pad = leftController->vector();
  const float reach = world().time().deltaTime() * speedMovements;
  const glm::vec3 from = moveWaiting_ ? waitingTarget_ : object().position();
  waitingTarget_ = from + object().up() * (pad.y * reach) + object().right() * (pad.x * reach);
  moveWaiting_ = true;
  _rigidbody->movePosition(waitingTarget_);
}

}  // namespace bs::game
