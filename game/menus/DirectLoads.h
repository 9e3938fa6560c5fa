#pragma once

#include <string>

#include "engine/core/Component.h"

namespace bs::game {

inline constexpr const char* kMainMenuScene = "TQD_MainMenu";
inline constexpr const char* kStagePanelScene = "TQD_PanelStages";

// The scene loads behind the buttons of the end-of-stage panels and the menus. Each replaces the
// scene at the end of the frame. A scene that is not in the build list (the next scene of the
// last stage, a name that does not exist) is an error in the log, and the player stays where
// they are. The time scale is global and survives loads: only PanelMenuGo touches it.

// Back to the stage panel, with time running again.
class LevelTransition_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("PanelMenuGo", &LevelTransition_Script::PanelMenuGo);
  }
  // Time starts again only when the load goes ahead, so a failed one leaves the scene as it was.
  void PanelMenuGo();
};

// Back to the stage panel, time scale untouched.
class PanelStages_GO : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("PanelStagesGo", &PanelStages_GO::PanelStagesGo);
  }
  void PanelStagesGo();
};

// Back to the main menu, time scale untouched.
class MainMenuGo_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("MainMenuGo", &MainMenuGo_Script::MainMenuGo);
  }
  void MainMenuGo();
};

// On to the next scene in build order, which is the next stage.
class NextStage_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("New_Stage", &NextStage_Script::New_Stage);
  }
  // The argument the button's data passes is not used: the build order decides.
  void New_Stage(const std::string& Stage_No);
};

// The same stage again, fresh.
class SceneChange_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.op("ReturnPlay", &SceneChange_Script::ReturnPlay);
  }
  void ReturnPlay();
};

// Straight on to the scene named "3", stage 2.
class FinishMenu01_Script : public Behaviour {
 public:
  static constexpr const char* kSceneName = "3";

  template <class R>
  static void reflect(R& r) {
    r.op("Stage2Play", &FinishMenu01_Script::Stage2Play);
  }
  void Stage2Play();
};

}  // namespace bs::game
