#pragma once

#include "engine/core/Component.h"

namespace bs::game {

// Starts time again when the stage panel opens: a stage that ended frozen hands its time scale
// of 0 on to the next scene.
class PanelStage_GameTimeOn_Script : public Behaviour {
 public:
  void onCreate() override;
};

}  // namespace bs::game
