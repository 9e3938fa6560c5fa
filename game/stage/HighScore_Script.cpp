/*
 * Reads the stored best score once at start and writes it as plain digits into the scene's label.
 */
#include "game/stage/HighScore_Script.h"

#include <string>

#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "game/stage/SceneLinks.h"

namespace bs::game {

void HighScore_Script::onStart() {
  setText(EndScore, std::to_string(world().settings().get(Score_Script::kBestScoreSetting)));
}

}  // namespace bs::game
