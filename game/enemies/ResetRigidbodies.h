#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace bs {
class Body;
}

namespace bs::game {

// Puts its object's body at rest (no linear or angular velocity) every time the object becomes
// active, so a reused or re-shown object does not carry old motion. A mover on the same object
// sets its velocity after this, before the first frame.
class ResetRigidbodies : public Behaviour {
 public:
  void onCreate() override;
  void onActivate() override;

 private:
  ComponentRef<Body> body_;
};

}  // namespace bs::game
