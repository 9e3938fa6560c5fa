/*
 * Shows a stage's best run on its button and plays it on request. Both paths read the recording
 * from the store through one helper, and nothing is kept between them, so a click plays what is
 * stored at that moment.
 */
#include "game/menus/BestRun_Script.h"

#include "engine/core/World.h"
#include "engine/replay/ReplayStore.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Text.h"
#include "game/Phrases.h"
#include "game/menus/DirectLoads.h"

namespace bs::game {
namespace {

// The stage's best run, or nullopt without one; one that cannot be used is set aside, with a
// warning that says why.
std::optional<Recording> bestRun(World& world, const std::string& scene, const char* use) {
  if (!world.settings().persistent() || scene.empty()) return std::nullopt;
  RecordingRead read = ReplayStore(world.settings().directory()).readBest(scene);
  // A stage without a stored run is normal and stays silent; only a run that exists but cannot be
  // read is logged.
  if (!read.recording && !read.missing) {
    world.log().warning("The best run of stage scene \"" + scene + "\" cannot be " + use + ": " +
                        read.error);
  }
  // The move is needed because a member of a local is otherwise copied on return.
  return std::move(read.recording);
}

}  // namespace

// Picks its phrase as onStart() does, but always in English: 310 and false give "BEST 310 LOST".
std::string BestRun_Script::scoreText(int score, bool won) {
  return formatText((won ? phrases::kBestRun : phrases::kBestRunLost).english,
                    {std::to_string(score)});
}

void BestRun_Script::onStart() {
  const std::optional<Recording> best = bestRun(world(), Stage_No, "shown");
  Text* label = Score_Text.get();
  if (!best) {
    // The label can sit on another object, so it is hidden separately from the button.
    if (label) label->object().setActive(false);
    object().setActive(false);
    return;
  }
  if (label) {
    label->setPhrase(best->outcome() == "won" ? phrases::kBestRun : phrases::kBestRunLost,
                     {std::to_string(best->score())});
  }
}

void BestRun_Script::Watch_Best() {
  auto* watch = world().system<ReplayWatch>();
  if (!watch) return;
  if (std::optional<Recording> best = bestRun(world(), Stage_No, "played"))
    watch->watch(std::move(*best), kStagePanelScene);
}

}  // namespace bs::game
