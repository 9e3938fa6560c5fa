/*
 * Starts one routine at creation that waits out the delay and then has the scene replaced by name.
 */
#include "game/menus/ChangeSceneCountdown.h"

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"

namespace bs::game {

void ChangeSceneCountdown::onCreate() { startRoutine(countdown()); }

Routine ChangeSceneCountdown::countdown() {
  co_await WaitSeconds{waitForSeconds};
  scenes(world()).load(world(), sceneToLoad, SceneManager::Mode::Now);
}

}  // namespace bs::game
