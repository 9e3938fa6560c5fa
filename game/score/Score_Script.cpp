/*
 * Keeps the running score in a static integer, shows it on a label and raises stored records in
 * the settings. onStart looks the label up once and onUpdate rewrites its text, while changing the
 * score or saving records needs no instance of the behaviour.
 */
#include "game/score/Score_Script.h"

#include <algorithm>
#include <limits>

#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/StaticReset.h"

namespace bs::game {

std::int32_t Score_Script::Score = 0;
const StaticReset scoreReset{&Score_Script::Reset};

void Score_Script::Add(std::int64_t delta) {
  // Summed in 64 bits so that the clamp sees the true total: 2147483647 plus 1 stays at 2147483647
  // instead of overflowing.
  const std::int64_t sum = static_cast<std::int64_t>(Score) + delta;
  Score = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void Score_Script::Reset() { Score = 0; }

void Score_Script::onStart() {
  Object* label = world().findByName(kScoreLabel);
  Scoring = ComponentRef<Text>(label ? label->get<Text>() : nullptr);
}

void Score_Script::onUpdate() {
  if (Scoring) Scoring->setText(scoreText());
}

std::string scoreText() { return std::to_string(Score_Script::Score); }

void raiseStageProgress(World& world, int stageNo) {
  SettingsStore& settings = world.settings();
  // With 5 stored, finishing stage 3 or 5 writes nothing; stage 6 does.
  if (settings.get(Score_Script::kStageSetting) < stageNo) {
    settings.set(Score_Script::kStageSetting, stageNo);
  }
}

void raiseBestScore(World& world) {
  // A tie with the stored best writes nothing.
  if (Score_Script::Score > world.settings().get(Score_Script::kBestScoreSetting)) {
    world.settings().set(Score_Script::kBestScoreSetting, Score_Script::Score);
  }
}

}  // namespace bs::game
