#pragma once

#include <string>

#include "game/menus/LoadingScreen.h"

namespace bs::game {

// The stage panel's loading screen: a stage button loads its stage behind the loading panel
// "LoadingScreen2".
class StageGo_Script : public PacedLoadingScreen {
 public:
  static constexpr const char* kPanelName = "LoadingScreen2";
  static constexpr float kFillDivisor = 15.0f;  // the bar is full 12.75 s after the press

  StageGo_Script() : PacedLoadingScreen(kPanelName, kFillDivisor) {}

  template <class R>
  static void reflect(R& r) {
    LoadingScreen::reflect(r);
    r.op("New_Stage", &StageGo_Script::New_Stage);
  }

  // `Stage_No` is the scene name of the stage, as the button's data gives it.
  void New_Stage(const std::string& Stage_No);
};

}  // namespace bs::game
