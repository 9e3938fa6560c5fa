#pragma once

#include "game/menus/LoadingScreen.h"

namespace bs::game {

// The main menu: the play button behind the loading panel "LoadingScreen", quitting, and the
// menu's sound switch. Where the platform cannot close the game (a browser's tab) the quit button
// "Quit" is hidden at creation.
class MenuControl_Script : public PacedLoadingScreen {
 public:
  static constexpr const char* kPanelName = "LoadingScreen";
  static constexpr float kFillDivisor = 4.2f;  // the bar is full 3.57 s after play
  static constexpr int kPlayScene = 1;         // the stage panel, in build order
  static constexpr const char* kQuitButtonName = "Quit";

  MenuControl_Script() : PacedLoadingScreen(kPanelName, kFillDivisor) {}

  template <class R>
  static void reflect(R& r) {
    LoadingScreen::reflect(r);
    r.op("PlayGame", &MenuControl_Script::PlayGame)
        .op("PlayQuit", &MenuControl_Script::PlayQuit)
        .op("MusicOn", &MenuControl_Script::MusicOn)
        .op("MusicOff", &MenuControl_Script::MusicOff);
  }

  void onCreate() override;

  void PlayGame();
  // The front end decides what quitting means on its platform.
  void PlayQuit();
  // Clear and set the global audio pause; the buttons are left as they are.
  void MusicOn();
  void MusicOff();
};

}  // namespace bs::game
