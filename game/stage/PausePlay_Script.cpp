/*
 * Switches the stage between paused and running through six tagged objects, the time scale and the
 * global audio pause. PlayStop and PlayGo mirror each other and set fixed values, so a new object
 * must be handled in both.
 */
#include "game/stage/PausePlay_Script.h"

#include "engine/core/World.h"
#include "game/stage/SceneLinks.h"

namespace bs::game {

void PausePlay_Script::onStart() {
  PlayButton = world().findByTag("PlayTag");
  PausedMenu = world().findByTag("PausedMenuTag");
  PauseButton = world().findByTag("PauseTag");
  ShotButton = world().findByTag("ShotButtonTag");
  BackButton = world().findByTag("BackButtonTag");
  ReloadRing = world().findByTag("ReloadRingTag");
  // Hiding comes after the searches, because a tag search would miss an object that is already
  // inactive.
  setActive(PlayButton, false);
  setActive(PausedMenu, false);
  setActive(PauseButton, true);
}

void PausePlay_Script::PlayStop() {
  setActive(PlayButton, true);
  setActive(PausedMenu, true);
  setActive(PauseButton, false);
  setActive(ShotButton, false);
  setActive(BackButton, false);
  setActive(ReloadRing, false);
  world().time().setTimeScale(0);
  setAudioPaused(world(), true);
}

void PausePlay_Script::PlayGo() {
  setActive(PlayButton, false);
  setActive(PausedMenu, false);
  setActive(PauseButton, true);
  setActive(ShotButton, true);
  setActive(BackButton, true);
  setActive(ReloadRing, true);
  world().time().setTimeScale(1);
  setAudioPaused(world(), false);
}

}  // namespace bs::game
