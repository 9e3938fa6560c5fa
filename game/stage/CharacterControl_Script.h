#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "engine/physics/TriggerVolume.h"

namespace bs {
class AudioSource;
class Image;
class Rect;
class Text;
}  // namespace bs

namespace bs::game {

// The player's vessel: health and its bar, the contact table, and the operations that begin and
// end play in a stage.
//
// A stage starts frozen: the vessel sets the time scale to 0 when it starts, and play begins with
// GameStart. Contacts are resolved by the other object's tag (gold, hazards, heart pickups, the
// next-stage cube); after each one the bar's width is set to the health, and health at or below
// 0 ends the stage with GameOver. Health has no upper limit and is not clamped at 0.
class CharacterControl_Script : public Behaviour {
 public:
  // The trigger volume of the most recently created vessel; reads empty once it is destroyed.
  // Stage endings disable it so the vessel hears of no more contacts; only GameStart enables it.
  static ComponentRef<BoxVolume> ColliderOFF;

  ComponentRef<AudioSource> StageMusic;  // on "Camera_Control", found at creation
  ObjectRef ReturnPlayPanel;             // the game-over panel
  ObjectRef GameCompletedPanel;          // the stage-completed panel
  ComponentRef<Text> ReturnPlayScoreText;
  ComponentRef<Text> GameComplateScoreText;
  ComponentRef<Text> Scoring;  // the score label "MenuScoreText", found at creation
  float Heart = 156;           // in the bar's width units
  ComponentRef<Image> Heart_Bar;
  ComponentRef<Rect> rect;  // Heart_Bar's rectangle, found at creation
  TemplateRef Gold01_FX;
  TemplateRef CharacterBombFX;

  template <class R>
  static void reflect(R& r) {
    using C = CharacterControl_Script;
    r.field("StageMusic", &C::StageMusic)
        .field("ReturnPlayPanel", &C::ReturnPlayPanel)
        .field("GameCompletedPanel", &C::GameCompletedPanel)
        .field("ReturnPlayScoreText", &C::ReturnPlayScoreText)
        .field("GameComplateScoreText", &C::GameComplateScoreText)
        .field("Scoring", &C::Scoring)
        .field("Heart", &C::Heart)
        .field("Heart_Bar", &C::Heart_Bar)
        .field("rect", &C::rect)
        .field("Gold01_FX", &C::Gold01_FX)
        .field("CharacterBombFX", &C::CharacterBombFX)
        .op("GameStart", &C::GameStart)
        .op("GameOver", &C::GameOver)
        .op("GameCompleted", &C::GameCompleted);
  }

  void onStart() override;
  void onContactBegin(Object& other) override;

  // Time runs, sound resumes, the stage-completed panel goes and contacts count again. Health
  // stays as it was.
  void GameStart();
  // Lost: interstitial advert, game-over panel with the score, no more contacts, time frozen.
  void GameOver();
  // Won: interstitial advert, stage-completed panel with the score, music off, no more
  // contacts. Time runs on.
  void GameCompleted();

 private:
  void showEffect(const TemplateRef& effect);
  void showDamage(float damage);
  void playSoundOf(Object& thing);
  void warnLowHealth();
  // Health at or below this (a quarter of the bar) is low: the health bar's sound warns of it.
  static constexpr float kLowHealth = 39;
};

}  // namespace bs::game
