#include "game/enemies/HealthEnemies.h"

#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/stage/Score_Script.h"
#include "game/stage/StageEnd.h"

namespace bs::game {
namespace {

constexpr HealthEnemyVariant kHealthEnemies[] = {
    // name, health field, fractional, health, damage by tag, slider, death effect, hit effect,
    // bonus, stage boss, loses on a next-stage cube
    {"Monster06_Heart_Script",
     "Monster06_Heart",
     true,
     100,
     {10, 25, 50, 100},
     "",
     "Monster02_Bomb_FX",
     "Wich_Block_FX",
     100,
     false,
     false},
    {"Monster9_Heart_Script",
     "Monster9_Heart",
     false,
     500,
     {50, 75, 75, 100},
     "HealthSlider",
     "Monster9_DieFX",
     "",
     2000,
     true,
     false},
    {"DragonHeart_Script",
     "DragonHeart",
     false,
     500,
     {40, 60, 60, 80},
     "HealthSlider",
     "DragonDie_FX",
     "",
     2000,
     true,
     false},
    {"GhostShipEnemy_Heart_Script",
     "GhostShipEnemy_Heart",
     false,
     300,
     {50, 100, 100, 150},
     "GSHealtSlider",
     "GhostShip2_BombFX",
     "",
     2000,
     false,
     false},
    {"WichHeart_Script",
     "Wich_Heart",
     false,
     500,
     {20, 40, 40, 60},
     "HealthSlider",
     "WichDeadFX",
     "",
     5000,
     true,
     true},
};

constexpr std::string_view kNextStageCubeTag = "GameNext_Cube";

}  // namespace

std::span<const HealthEnemyVariant> healthEnemyVariants() { return kHealthEnemies; }

void HealthEnemy::onStart() {
  if (!variant_.stageBoss) return;
  if (Object* label = world().findByName(Score_Script::kScoreLabel)) Scoring = label->get<Text>();
}

void HealthEnemy::onContactBegin(Object& other) {
  if (object().destroyRequested()) return;
  if (variant_.losesOnNextStageCube && other.compareTag(kNextStageCubeTag)) {
    loseStage();
    return;
  }
  for (std::size_t i = 0; i < kCannonballTags.size(); ++i) {
    if (other.compareTag(kCannonballTags[i])) {
      takeHit(variant_.damage[i]);
      return;
    }
  }
}

void HealthEnemy::takeHit(int damage) {
  Object& self = object();
  if (!variant_.hitEffectField.empty()) {
    world().instantiate(hitEffect, self.position(), self.rotation());
  }
  loseHealth(damage);
  world().feedback().struck(self);
  if (Slider* slider = healthSlider.get()) slider->setValue(slider->value() - damage);
}

void HealthEnemy::onUpdate() {
  if (!object().destroyRequested() && healthUsedUp()) die();
  if (variant_.stageBoss) keepBestScore();
}

void HealthEnemy::die() {
  Object& self = object();
  world().instantiate(deathEffect, self.position(), self.rotation());
  world().destroy(self);
  const std::int64_t before = Score_Script::Score;
  Score_Script::Add(variant_.bonus);
  world().feedback().scoreGain(static_cast<std::int32_t>(Score_Script::Score - before),
                               self.position());
  if (!variant_.stageBoss) return;
  // The panel shows the label as it stood; the label is refreshed only after.
  endStage(world(), {.panel = GameCompletedPanel,
                     .scoreLabel = Scoring,
                     .scoreOnPanel = GameComplateScoreText,
                     .interstitial = true,
                     .vesselOff = true,
                     .progress = Stage_No});
  if (Text* label = Scoring.get()) label->setText(std::to_string(Score_Script::Score));
}

void HealthEnemy::loseStage() {
  world().destroy(object());
  endStage(world(),
           {.panel = ReturnPlayPanel, .interstitial = true, .vesselOff = true, .freeze = true});
}

void HealthEnemy::keepBestScore() {
  raiseBestScore(world());
  HighScore = world().settings().get(Score_Script::kBestScoreSetting);
}

}  // namespace bs::game
