// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/menus/BestRun_Script.h"
#include "game/menus/ButtonClick_01_Script.h"
#include "game/menus/Camera_DontDestroy_Script.h"
#include "game/menus/ChangeSceneCountdown.h"
#include "game/menus/DirectLoads.h"
#include "game/menus/LookButton_Script.h"
#include "game/menus/MenuControl_Script.h"
#include "game/menus/PanelStage_GameTimeOn_Script.h"
#include "game/menus/Promo_Panel_Script.h"
#include "game/menus/Removers.h"
#include "game/menus/StageGo_Script.h"
#include "game/menus/WatchReplay_Script.h"

namespace bs::game {

// LoadingScreen and PacedLoadingScreen have no line here. They are only bases, and the fields of
// LoadingScreen reach the data through the reflect of each class derived from it.
void registerMenuTypes(TypeRegistry& registry) {
  // Scene loading and navigation.
  BS_ADD_TYPE(registry, MenuControl_Script);
  BS_ADD_TYPE(registry, StageGo_Script);
  BS_ADD_TYPE(registry, LevelTransition_Script);
  BS_ADD_TYPE(registry, PanelStages_GO);
  BS_ADD_TYPE(registry, MainMenuGo_Script);
  // Shares the operation name New_Stage with StageGo_Script, but takes the scene from the build
  // order and ignores the argument.
  BS_ADD_TYPE(registry, NextStage_Script);
  BS_ADD_TYPE(registry, SceneChange_Script);
  BS_ADD_TYPE(registry, FinishMenu01_Script);
  BS_ADD_TYPE(registry, ChangeSceneCountdown);
  BS_ADD_TYPE(registry, Camera_DontDestroy_Script);
  // Menu panels and buttons.
  BS_ADD_TYPE(registry, LookButton_Script);
  BS_ADD_TYPE(registry, PanelStage_GameTimeOn_Script);
  BS_ADD_TYPE(registry, ButtonClick_01_Script);
  BS_ADD_TYPE(registry, Promo_Panel_Script);
  // One class stands behind several names: each row of the table in Removers.cpp pairs a name with
  // a delay, so another timed remover of the menus needs a row there and no line here.
  registry.addFamily<TimedRemover>(menuRemoverVariants());
  BS_ADD_TYPE(registry, StoryHide1_Script);
  BS_ADD_TYPE(registry, imageHide_Script);
  BS_ADD_TYPE(registry, StoryOnce_Script);
  // Replays watched from the end panels and the stage panel.
  BS_ADD_TYPE(registry, WatchReplay_Script);
  BS_ADD_TYPE(registry, BestRun_Script);
}

}  // namespace bs::game
