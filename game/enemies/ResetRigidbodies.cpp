/*
 * Looks up the body once at creation and stops it at each activation.
 */
#include "game/enemies/ResetRigidbodies.h"

#include "engine/core/Object.h"
#include "engine/physics/Body.h"

namespace bs::game {

void ResetRigidbodies::onCreate() { body_ = object().get<Body>(); }

void ResetRigidbodies::onActivate() {
  if (body_) body_->stop();
}

}  // namespace bs::game
