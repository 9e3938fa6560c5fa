#include "game/menus/BestRun_Script.h"

#include "engine/core/World.h"
#include "engine/replay/ReplayStore.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/menus/DirectLoads.h"

namespace bs::game {
namespace {

std::optional<std::filesystem::path> bestFile(World& world, const std::string& scene) {
  if (!world.settings().persistent() || scene.empty()) return std::nullopt;
  return ReplayStore(world.settings().directory()).best(scene);
}

}  // namespace

std::string BestRun_Script::scoreText(int score, bool won) {
  return "BEST " + std::to_string(score) + (won ? "" : " LOST");
}

void BestRun_Script::onStart() {
  std::optional<Recording> best;
  if (const auto file = bestFile(world(), Stage_No)) {
    RecordingRead read = readRecording(*file);
    if (read.recording) {
      best = std::move(read.recording);
    } else {
      world().log().warning("The best run of stage scene \"" + Stage_No +
                            "\" cannot be shown: " + read.error);
    }
  }
  Text* label = Score_Text.get();
  if (!best) {
    if (label) label->object().setActive(false);
    object().setActive(false);
    return;
  }
  if (label) label->setText(scoreText(best->score(), best->outcome() == "won"));
}

void BestRun_Script::Watch_Best() {
  auto* watch = world().system<ReplayWatch>();
  const auto file = bestFile(world(), Stage_No);
  if (!watch || !file) return;
  RecordingRead read = readRecording(*file);
  if (!read.recording) {
    world().log().warning("The best run of stage scene \"" + Stage_No +
                          "\" cannot be played: " + read.error);
    return;
  }
  watch->watch(std::move(*read.recording), kStagePanelScene);
}

}  // namespace bs::game
