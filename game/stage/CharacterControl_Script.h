#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/TriggerVolume.h"

namespace bs::game {

// The player's vessel: health and its bar, the contact table, and the operations that begin and
// end play in a stage.
class CharacterControl_Script : public Behaviour {
 public:
  // The trigger volume of the most recently created vessel; reads empty once it is destroyed.
  static ComponentRef<BoxVolume> ColliderOFF;

  float Heart = 156;

  void GameStart();
  void GameOver();
  void GameCompleted();
};

}  // namespace bs::game
