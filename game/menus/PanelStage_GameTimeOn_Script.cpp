/*
 * Sets the global time scale to 1 at creation.
 */
#include "game/menus/PanelStage_GameTimeOn_Script.h"

#include "engine/core/World.h"

namespace bs::game {

void PanelStage_GameTimeOn_Script::onCreate() { world().time().setTimeScale(1); }

}  // namespace bs::game
