/*
 * Wraps the engine's dump extension so that the engine's values are written first and the game's
 * score then replaces the 0 the runner put there.
 */
#include "apps/sim/GameRunnerHooks.h"

#include "apps/common/GameReplay.h"
#include "apps/common/GameSystems.h"
#include "apps/sim/EngineSteps.h"
#include "game/score/Score_Script.h"

namespace bs {

RunnerHooks gameRunnerHooks() {
  RunnerHooks hooks = engineRunnerHooks();
  hooks.setUpWorld = installGameSystems;
  hooks.extendDump = [engineDump = hooks.extendDump](World& world, Json& dump) {
    engineDump(world, dump);
    dump["score"] = game::Score_Script::Score;
  };
  return hooks;
}

}  // namespace bs
