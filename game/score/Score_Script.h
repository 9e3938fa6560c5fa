#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace bs {
class World;
class Text;
}  // namespace bs

namespace bs::game {

// The running score: one process-wide integer, 0 at start, never stored, kept across scene
// loads. Everything that changes it goes through Add, which saturates at the limits of the type,
// or Reset.
//
// The behaviour itself shows the score: each frame it writes it in decimal into the label named
// "MenuScoreText", whose text the stage endings and the shop copy into labels of their own.
class Score_Script : public Behaviour {
 public:
  // The HUD's score label, which stage endings, the shop and the pilot read.
  static constexpr const char* kScoreLabel = "MenuScoreText";
  // The stored settings the score keeps: the highest stage completed, and the best score.
  static constexpr const char* kStageSetting = "stage";
  static constexpr const char* kBestScoreSetting = "HighScoreBoard";

  static std::int32_t Score;
  static void Add(std::int64_t delta);
  // Back to 0: only the game-over controller does this.
  static void Reset();

  ComponentRef<Text> Scoring;  // the label named "MenuScoreText", found at creation

  template <class R>
  static void reflect(R& r) {
    r.field("Scoring", &Score_Script::Scoring);
  }

  void onStart() override;
  void onUpdate() override;
};

// The running score as the score label shows it: digits, a leading minus when negative, no
// grouping.
std::string scoreText();

// The stored progress, "stage" and "HighScoreBoard": raised only, never lowered.
void raiseStageProgress(World& world, int stageNo);
void raiseBestScore(World& world);

}  // namespace bs::game
