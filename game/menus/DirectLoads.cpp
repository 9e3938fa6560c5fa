/*
 * Sends button presses straight to a scene load, with no loading panel in between. Each handler
 * hands a build index or a scene name to loadNow, and only PanelMenuGo looks at the result.
 */
#include "game/menus/DirectLoads.h"

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/services/Log.h"

namespace bs::game {
namespace {
// A template, so that an int index and a name both reach load in their own type.
template <class Scene>
bool loadNow(World& world, const Scene& scene) {
  return scenes(world).load(world, scene, SceneManager::Mode::Now);
}
}  // namespace

void LevelTransition_Script::PanelMenuGo() {
  if (loadNow(world(), kStagePanelScene)) world().time().setTimeScale(1);
}

void PanelStages_GO::PanelStagesGo() { loadNow(world(), kStagePanelScene); }

void MainMenuGo_Script::MainMenuGo() { loadNow(world(), kMainMenuScene); }

void NextStage_Script::New_Stage(const std::string& /*Stage_No*/) {
  const int current = world().buildIndex();
  if (current < 0) {
    // Without a place in the build order there is no next scene; index 0 would be the menu.
    world().log().error("Scene \"" + world().sceneName() +
                        "\" has no next scene: it is not in the build list");
    return;
  }
  // The last stage has no case of its own: current + 1 is then past the list and the load fails.
  loadNow(world(), current + 1);
}

void SceneChange_Script::ReturnPlay() { loadNow(world(), world().sceneName()); }

void FinishMenu01_Script::Stage2Play() { loadNow(world(), kSceneName); }

}  // namespace bs::game
