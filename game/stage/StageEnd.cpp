/*
 * Carries out one ending as a straight run of optional steps, each switched by the record the
 * caller filled in; nothing is kept between calls.
 */
#include "game/stage/StageEnd.h"

#include "engine/core/World.h"
#include "engine/physics/TriggerVolume.h"
#include "game/ads/AD_Manager.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"
#include "game/stage/CharacterControl_Script.h"
#include "game/stage/SceneLinks.h"

namespace bs::game {

void endStage(World& world, const StageEnding& ending) {
  if (ending.lossPulse) vibrate(world, PlayerOptions::kLostPulse);
  if (ending.interstitial) AD_Manager::ShowInterstitial();
  setActive(ending.panel, true);
  stopSound(ending.music);
  copyText(ending.scoreLabel, ending.scoreOnPanel);
  if (ending.vesselOff) {
    if (BoxVolume* vessel = CharacterControl_Script::ColliderOFF.get()) vessel->setEnabled(false);
  }
  if (ending.freeze) world.time().setTimeScale(0);
  // Tests that a number was given, not what it is, so a progress of 0 would be passed on too.
  if (ending.progress) raiseStageProgress(world, *ending.progress);
}

}  // namespace bs::game
