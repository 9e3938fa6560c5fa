/*
 * Serves the main menu's buttons: play goes through the inherited paced loading, quit and the
 * sound switch straight to the world.
 */
#include "game/menus/MenuControl_Script.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace bs::game {

void MenuControl_Script::onCreate() {
  // The base finds the panel and the bar; without this call play would load with neither showing.
  PacedLoadingScreen::onCreate();
  if (world().canQuit()) return;
  if (Object* quit = world().findByName(kQuitButtonName)) quit->setActive(false);
}

void MenuControl_Script::PlayGame() { beginLoad(kPlayScene); }

void MenuControl_Script::PlayQuit() { world().requestQuit(); }

void MenuControl_Script::MusicOn() {
  if (auto* audio = world().system<AudioSystem>()) audio->setPaused(false);
}

void MenuControl_Script::MusicOff() {
  if (auto* audio = world().system<AudioSystem>()) audio->setPaused(true);
}

}  // namespace bs::game
