/*
 * Keeps the vessel's health and turns each contact into score, damage, healing or the end of the
 * stage. Starting it links the scene's music, score label and health bar and freezes time until
 * GameStart. A contact is looked up by tag, its case is applied, and only then is health tested
 * and written to the bar. GameOver and GameCompleted both go through endStage and differ just in
 * the options they pass.
 */
#include "game/stage/CharacterControl_Script.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Feedback.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/StaticReset.h"
#include "game/kinds/Kinds.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"
#include "game/stage/SceneLinks.h"
#include "game/stage/StageEnd.h"

namespace bs::game {

ComponentRef<BoxVolume> CharacterControl_Script::ColliderOFF;
const StaticReset colliderReset{[] { CharacterControl_Script::ColliderOFF.reset(); }};

void CharacterControl_Script::onStart() {
  StageMusic = componentOn<AudioSource>(world(), "Camera_Control");
  Scoring = componentOn<Text>(world(), Score_Script::kScoreLabel);
  ColliderOFF = ComponentRef<BoxVolume>(object().get<BoxVolume>());
  rect = ComponentRef<Rect>(Heart_Bar ? Heart_Bar->object().get<Rect>() : nullptr);
  world().time().setTimeScale(0);
}

void CharacterControl_Script::onContactBegin(Object& other) {
  // A tag without a kind skips the switch but still reaches the health test and the bar update
  // below.
  if (const Kind* kind = findKind(other.tag())) {
    switch (kind->touch) {
      case Touch::None:
        break;
      case Touch::Gold: {
        showEffect(Gold01_FX);
        world().destroy(other);
        // The gain shown is measured from the score, not taken from touchScore, because Add
        // saturates: close to the type's limit, less than touchScore may be added.
        const std::int64_t before = Score_Script::Score;
        Score_Script::Add(kind->touchScore);
        world().feedback().scoreGain(static_cast<std::int32_t>(Score_Script::Score - before),
                                     other.position());
        break;
      }
      case Touch::Hazard:
        showEffect(CharacterBombFX);
        // A hazard carries its health as a negative number, so adding it lowers Heart and negating
        // it gives the damage to show.
        Heart += kind->health;
        showDamage(-kind->health);
        // Heart minus the change is the health before this hit, so the warning sounds only on the
        // hit that crosses 39. With a change of -20, 50 falls to 30 and warns; 30 falling to 10
        // does not, nor does a fatal hit.
        if (Heart > 0 && Heart <= kLowHealth && Heart - kind->health > kLowHealth) warnLowHealth();
        vibrate(world(), PlayerOptions::kDamagePulse);
        break;
      case Touch::HeartPickup:
        Heart += kind->health;
        playSoundOf(other);
        break;
      case Touch::NextStageCube:
        setActive(GameCompletedPanel, true);
        break;
    }
  }
  if (Heart <= 0) GameOver();
  // The bar follows health only on contacts; until the first one it keeps its width from data.
  if (rect) rect->setWidth(Heart);
}

// For the eye only: the vessel flashes, the camera shakes (a heavy blow the hardest) and the
// health bar flashes.
void CharacterControl_Script::showDamage(float damage) {
  Feedback& feedback = world().feedback();
  feedback.struck(object());
  // Damage of 10 or less shakes at 0.25, 20 at 0.5, and 40 or more at the full 1.
  feedback.shake(std::clamp(damage / 40, 0.25f, 1.0f));
  if (Heart_Bar) feedback.flash(Heart_Bar->object());
}

// For the ear: a pickup sounds its own clip (the heart passes on through the vessel), and the
// health bar sounds its warning as health first falls low.
void CharacterControl_Script::playSoundOf(Object& thing) {
  if (AudioSource* sound = thing.get<AudioSource>()) sound->play();
}

void CharacterControl_Script::warnLowHealth() {
  if (AudioSource* warning = Heart_Bar ? Heart_Bar->object().get<AudioSource>() : nullptr) {
    warning->play();
  }
}

void CharacterControl_Script::showEffect(const TemplateRef& effect) {
  world().instantiate(effect, object().position(), object().rotation());
}

void CharacterControl_Script::GameStart() {
  world().time().setTimeScale(1);
  setAudioPaused(world(), false);
  setActive(GameCompletedPanel, false);
  // Undoes the disabling done by a stage ending. The handle is static, so it names the volume of
  // the vessel started last.
  if (ColliderOFF) ColliderOFF->setEnabled(true);
}

void CharacterControl_Script::GameOver() {
  endStage(world(), {.panel = ReturnPlayPanel,
                     .scoreLabel = Scoring,
                     .scoreOnPanel = ReturnPlayScoreText,
                     .lossPulse = true,
                     .interstitial = true,
                     .vesselOff = true,
                     .freeze = true});
}

void CharacterControl_Script::GameCompleted() {
  // Options not named keep their defaults; unlike GameOver, this passes the music and asks for
  // neither the freeze nor the loss pulse.
  endStage(world(), {.panel = GameCompletedPanel,
                     .scoreLabel = Scoring,
                     .scoreOnPanel = GameComplateScoreText,
                     .music = StageMusic,
                     .interstitial = true,
                     .vesselOff = true});
}

}  // namespace bs::game
