/*
 * Press and Release only set Held; onUpdate does the turning, frame by frame, while it is true.
 */
#include "game/weapons/TurnControls.h"

#include "engine/core/World.h"

namespace bs::game {

void TurnControl::onStart() { cannon_ = world().findByName("Cannon_02"); }

void TurnControl::onUpdate() {
  if (!Held || !cannon_) return;
  const glm::vec3 axis = variant_.axis == TurnAxis::Up ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  // For LeftTurn_Script a 0.05 s frame gives -1 * 80 * 0.05 = -4 degrees.
  cannon_->rotate(axis, static_cast<float>(variant_.direction * kDegreesPerSecond) *
                            world().time().deltaTime());
}

}  // namespace bs::game
