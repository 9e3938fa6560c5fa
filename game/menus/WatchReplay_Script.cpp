#include "game/menus/WatchReplay_Script.h"

#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Log.h"
#include "game/menus/DirectLoads.h"

namespace bs::game {

void WatchReplay_Script::Watch_Replay() {
  auto* recorder = world().system<ReplayRecorder>();
  auto* watch = world().system<ReplayWatch>();
  const Recording* run = recorder ? recorder->last() : nullptr;
  // The panel shows as the run ends, so the last run is this scene's; anything else is older.
  if (!watch || !run || run->start.scene != world().sceneName()) {
    world().log().developer("No recording of this run to watch");
    return;
  }
  watch->watch(*run, kStagePanelScene);
}

}  // namespace bs::game
