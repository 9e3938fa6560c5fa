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
// loads. Everything that changes it goes through Add, which saturates at the limits of the type.
class Score_Script : public Behaviour {
 public:
  static std::int32_t Score;
  static void Add(std::int64_t delta);

  ComponentRef<Text> Scoring;  // the label named "MenuScoreText", found at creation
};

// The stored progress, "stage" and "HighScoreBoard": raised only, never lowered.
void raiseStageProgress(World& world, int stageNo);
void raiseBestScore(World& world);

}  // namespace bs::game
