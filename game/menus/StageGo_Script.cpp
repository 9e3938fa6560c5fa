/*
 * Passes the button's scene name to the inherited paced load.
 */
#include "game/menus/StageGo_Script.h"

namespace bs::game {

void StageGo_Script::New_Stage(const std::string& Stage_No) { beginLoad(Stage_No); }

}  // namespace bs::game
