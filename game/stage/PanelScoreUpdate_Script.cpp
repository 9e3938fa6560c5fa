/*
 * Finds the score label by name once at start, then copies its text to the panel's label every
 * frame.
 */
#include "game/stage/PanelScoreUpdate_Script.h"

#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "game/stage/SceneLinks.h"

namespace bs::game {

void PanelScoreUpdate_Script::onStart() {
  Scoring = componentOn<Text>(world(), Score_Script::kScoreLabel);
}

void PanelScoreUpdate_Script::onUpdate() { copyText(Scoring, GameComplateScoreText); }

}  // namespace bs::game
