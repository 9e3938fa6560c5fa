/*
 * Puts the player's options into effect on the given world first, then adds the recorder with the
 * game's hooks and the watch.
 */
#include "apps/common/GameSystems.h"

#include "apps/common/GameReplay.h"
#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayWatch.h"
#include "game/options/PlayerOptions.h"

namespace bs {

void installGameSystems(World& world) {
  game::installPlayerOptions(world);
  world.addSystem<ReplayRecorder>(world, gameReplayHooks());
  world.addSystem<ReplayWatch>(world);
}

}  // namespace bs
