#include "apps/common/GameReplay.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/options/PlayerOptions.h"
#include "game/stage/Score_Script.h"

namespace bs {
namespace {

// The first stage's build index: the main menu and the stage panel come before.
constexpr int kFirstStageIndex = 2;
// The panels a stage ends on, as the HUD names them.
constexpr std::string_view kCompletedPanel = "GameCompletedPanel";
constexpr std::string_view kGameOverPanel = "ReturnPlayPanel";
// The cannons a shop sells, best first; none of them in use means the general cannon.
constexpr std::array<std::string_view, 3> kCannons{"Cannon_03", "Cannon_02", "Cannon_01"};

std::string cannonInUse(const World& world) {
  for (std::string_view name : kCannons) {
    if (world.findByName(name)) return std::string(name);
  }
  return "general";
}

}  // namespace

ReplayHooks gameReplayHooks() {
  ReplayHooks hooks;
  hooks.records = [](const World& world) {
    return world.buildIndex() >= kFirstStageIndex &&
           world.sceneName() == std::to_string(world.buildIndex());
  };
  hooks.captureGame = [](const World&) { return Json{{"score", game::Score_Script::Score}}; };
  hooks.restoreGame = [](World&, const Json& game) {
    game::Score_Script::Score = game.value("score", 0);
  };
  hooks.hashExtra = [](const World&) { return std::to_string(game::Score_Script::Score); };
  hooks.ending = [](const World& world) -> std::optional<Json> {
    const char* outcome = world.findByName(kCompletedPanel)  ? "won"
                          : world.findByName(kGameOverPanel) ? "lost"
                                                             : nullptr;
    if (!outcome) return std::nullopt;
    return Json{{"outcome", outcome},
                {"score", game::Score_Script::Score},
                {"stage", world.buildIndex() - 1},
                {"cannon", cannonInUse(world)}};
  };
  return hooks;
}

void installGameSystems(World& world) {
  game::installPlayerOptions(world);
  world.addSystem<ReplayRecorder>(world, gameReplayHooks());
}

}  // namespace bs
