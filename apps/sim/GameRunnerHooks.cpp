#include "apps/sim/GameRunnerHooks.h"

#include "apps/common/GameReplay.h"
#include "apps/sim/EngineSteps.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/stage/Score_Script.h"

namespace bs {

RunnerHooks gameRunnerHooks() {
  RunnerHooks hooks = engineRunnerHooks();
  hooks.setUpWorld = [engineSetUp = hooks.setUpWorld](World& world) {
    engineSetUp(world);
    // Every stage played is recorded, whichever front end plays it.
    world.addSystem<ReplayRecorder>(world, gameReplayHooks());
  };
  hooks.extendDump = [engineDump = hooks.extendDump](World& world, Json& dump) {
    engineDump(world, dump);
    dump["score"] = game::Score_Script::Score;
  };
  return hooks;
}

}  // namespace bs
