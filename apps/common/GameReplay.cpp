#include "apps/common/GameReplay.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayWatch.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"
#include "game/stage/Stages.h"

namespace bs {
namespace {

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
    return game::Stages::of(world).number(world.sceneName()).has_value();
  };
  // Progress, the best score and the options: what the game reads of its settings.
  hooks.recordsSetting = [](const std::string& name) {
    if (name == game::Score_Script::kStageSetting || name == game::Score_Script::kBestScoreSetting)
      return true;
    return std::find(std::begin(game::PlayerOptions::kAll), std::end(game::PlayerOptions::kAll),
                     name) != std::end(game::PlayerOptions::kAll);
  };
  hooks.captureGame = [](const World&) { return Json{{"score", game::Score_Script::Score}}; };
  hooks.restoreGame = [](World&, const Json& game) {
    // A recording's values are checked as it is read; anything else counts as no score.
    const auto score = game.find("score");
    game::Score_Script::Score =
        score != game.end() && score->is_number_integer() ? score->get<int>() : 0;
  };
  hooks.hashExtra = [](const World&) { return std::to_string(game::Score_Script::Score); };
  // A stage ends when one of its end panels shows, which changes the scene's tree: the panels
  // are looked for again only once the tree has changed since they were last not there.
  hooks.ending = [notYet = std::pair<const World*, std::uint64_t>(nullptr, 0)](
                     const World& world) mutable -> std::optional<Json> {
    const std::pair<const World*, std::uint64_t> now(&world, world.structureRevision());
    if (now == notYet) return std::nullopt;
    const char* outcome = world.findByName(kCompletedPanel)  ? "won"
                          : world.findByName(kGameOverPanel) ? "lost"
                                                             : nullptr;
    if (!outcome) {
      notYet = now;
      return std::nullopt;
    }
    return Json{{"outcome", outcome},
                {"score", game::Score_Script::Score},
                {"stage", game::Stages::of(world).number(world.sceneName()).value_or(0)},
                {"cannon", cannonInUse(world)}};
  };
  return hooks;
}

}  // namespace bs
