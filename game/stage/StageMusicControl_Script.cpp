/*
 * The switch keeps no flag of its own: MusicOff and MusicOn write the global audio pause, then
 * show the button for the opposite action. PausePlay_Script writes the same pause, so the later
 * call wins.
 */
#include "game/stage/StageMusicControl_Script.h"

#include "engine/core/World.h"
#include "game/stage/SceneLinks.h"

namespace bs::game {

void StageMusicControl_Script::onStart() {
  MusicOffButton = world().findByTag("StageMusicOffButtonTag");
  MusicOnButton = world().findByTag("StageMusicOnButtonTag");
  setActive(MusicOnButton, false);
  setActive(MusicOffButton, true);
}

void StageMusicControl_Script::MusicOff() {
  setAudioPaused(world(), true);
  setActive(MusicOnButton, true);
  setActive(MusicOffButton, false);
}

void StageMusicControl_Script::MusicOn() {
  setAudioPaused(world(), false);
  setActive(MusicOnButton, false);
  setActive(MusicOffButton, true);
}

}  // namespace bs::game
