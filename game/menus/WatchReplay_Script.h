#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// The "Watch replay" button of the stage-completed and game-over panels: plays the run that has
// just ended, then takes the player to the stage panel (when it ends, or at a tap or a key).
class WatchReplay_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("Watch_Replay", &WatchReplay_Script::Watch_Replay);
  }
  // Does nothing, with a line in the developer log, when this scene's run was not recorded.
  void Watch_Replay();
};

}  // namespace bs::game
