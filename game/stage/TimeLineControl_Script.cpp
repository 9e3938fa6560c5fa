/*
 * Ends a stage by handing a StageEnding to endStage, or shows the game-over panel. In the two
 * completion controllers a contact goes through touched(), which checks the tag, to the class's
 * own complete(), which chooses the steps; GameCompleted reaches complete() directly, without a
 * progress. The score label and the stage music are looked up in onStart, so an ending relies on
 * it having run.
 */
#include "game/stage/TimeLineControl_Script.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "game/stage/SceneLinks.h"
#include "game/stage/StageEnd.h"

namespace bs::game {

void CompletionController::onStart() {
  StageMusic = componentOn<AudioSource>(world(), "Camera_Control");
  Scoring = componentOn<Text>(world(), Score_Script::kScoreLabel);
}

void CompletionController::GameStart() {
  world().time().setTimeScale(0);
  setActive(GameCompletedPanel, false);
}

void CompletionController::touched(Object& other) {
  if (other.compareTag("Completed")) complete(Stage_No);
}

void TimeLineControl_Script::onContactBegin(Object& other) {
  // Already on its way out: a second marker in the same frame does not complete again.
  if (object().destroyRequested()) return;
  touched(other);
}

void TimeLineControl_Script::complete(std::optional<int> progress) {
  world().log().developer("Game Completed");
  // Requested before endStage, so that a further contact in this frame finds the request and
  // stops; the object lasts to the frame's end, so its fields can still be read below.
  world().destroy(object());
  endStage(world(), {.panel = GameCompletedPanel,
                     .scoreLabel = Scoring,
                     .scoreOnPanel = GameComplateScoreText,
                     .music = StageMusic,
                     .progress = progress});
}

// complete() copies this label's text, so the panel shows the score as of the last update.
void TimeLineControl2_Script::onUpdate() { setText(Scoring, scoreText()); }

void TimeLineControl2_Script::onContactBegin2D(Object& other) { touched(other); }

void TimeLineControl2_Script::complete(std::optional<int> progress) {
  endStage(world(), {.panel = GameCompletedPanel,
                     .scoreLabel = Scoring,
                     .scoreOnPanel = GameComplateScoreText,
                     .music = StageMusic,
                     .interstitial = true,
                     .vesselOff = true,
                     .progress = progress});
}

void TimeLineControl3_Script::onStart() { Scoring = componentOn<Text>(world(), "ScorePanel"); }

void TimeLineControl3_Script::onUpdate() { setText(Scoring, scoreText()); }

void TimeLineControl3_Script::GameOver() {
  setActive(ReturnPlayPanel, true);
  Score_Script::Reset();
  // The label still shows the score of the last frame, so the panel shows the score reached.
  copyText(Scoring, ScoreTextGameOver);
}

void TimeLineControl3_Script::GameStart() {
  world().time().setTimeScale(0);
  setActive(ReturnPlayPanel, false);
}

}  // namespace bs::game
