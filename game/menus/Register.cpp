// Registers the behaviours of this folder and resets its process-wide values.
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "game/Game.h"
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

namespace bs::game {

void registerMenuTypes(TypeRegistry& registry) {
  constexpr auto kind = TypeCategory::Behaviour;
  // Scene loading and navigation.
  registry.add<MenuControl_Script>("MenuControl_Script", kind);
  registry.add<StageGo_Script>("StageGo_Script", kind);
  registry.add<LevelTransition_Script>("LevelTransition_Script", kind);
  registry.add<PanelStages_GO>("PanelStages_GO", kind);
  registry.add<MainMenuGo_Script>("MainMenuGo_Script", kind);
  registry.add<NextStage_Script>("NextStage_Script", kind);
  registry.add<SceneChange_Script>("SceneChange_Script", kind);
  registry.add<FinishMenu01_Script>("FinishMenu01_Script", kind);
  registry.add<ChangeSceneCountdown>("ChangeSceneCountdown", kind);
  registry.add<Camera_DontDestroy_Script>("Camera_DontDestroy_Script", kind);
  // Menu panels and buttons.
  registry.add<LookButton_Script>("LookButton_Script", kind);
  registry.add<PanelStage_GameTimeOn_Script>("PanelStage_GameTimeOn_Script", kind);
  registry.add<ButtonClick_01_Script>("ButtonClick_01_Script", kind);
  registry.add<Promo_Panel_Script>("Promo_Panel_Script", kind);
  const auto noFields = std::make_shared<const Members>();
  for (const RemoverVariant& v : menuRemoverVariants()) {
    registry.add<TimedRemover>(std::string(v.name), kind, noFields,
                               [&v] { return std::make_unique<TimedRemover>(v); });
  }
  registry.add<StoryHide1_Script>("StoryHide1_Script", kind);
  registry.add<imageHide_Script>("imageHide_Script", kind);
}

void resetMenuStatics() { Camera_DontDestroy_Script::instance.reset(); }

}  // namespace bs::game
