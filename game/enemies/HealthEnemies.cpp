/*
 * Runs the enemies that cannonballs wear down, each set up by one row of a table. A contact only
 * takes health away, and the next update finds it used up and pays for the death, so several hits
 * in between still lead to one death. A stage boss's death also ends the stage as completed, while
 * a next-stage cube can end it as lost. Both endings request the object's destruction first, and
 * that request is what keeps later contacts and updates from acting again.
 */
#include "game/enemies/HealthEnemies.h"

#include <memory>
#include <string>

#include "engine/core/Feedback.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "game/stage/StageEnd.h"

namespace bs::game {
namespace {

// Each enemy keeps a reference to the row it is given, so rows must outlive the enemies. A tag
// with no row in kKinds stops the build, because kind() is evaluated at compile time.
constexpr HealthEnemyVariant kHealthEnemies[] = {
    {.name = "Monster06_Heart_Script",
     .healthField = "Monster06_Heart",
     .floatHealth = true,
     .defaultHealth = 100,
     .kind = &kind("Monster_06"),
     .deathEffectField = "Monster02_Bomb_FX",
     .hitEffectField = "Wich_Block_FX",
     .bonus = 100},
    {.name = "Monster9_Heart_Script",
     .healthField = "Monster9_Heart",
     .defaultHealth = 500,
     .kind = &kind("Monster_09_Tag"),
     .sliderField = "HealthSlider",
     .deathEffectField = "Monster9_DieFX",
     .bonus = 2000,
     .stageBoss = true},
    {.name = "DragonHeart_Script",
     .healthField = "DragonHeart",
     .defaultHealth = 500,
     .kind = &kind("Dragon_01_Tag"),
     .sliderField = "HealthSlider",
     .deathEffectField = "DragonDie_FX",
     .bonus = 2000,
     .stageBoss = true},
    {.name = "GhostShipEnemy_Heart_Script",
     .healthField = "GhostShipEnemy_Heart",
     .defaultHealth = 300,
     .kind = &kind("GhostShip2"),
     .sliderField = "GSHealtSlider",
     .deathEffectField = "GhostShip2_BombFX",
     .bonus = 2000},
    {.name = "WichHeart_Script",
     .healthField = "Wich_Heart",
     .defaultHealth = 500,
     .kind = &kind("Wich_Bonus_Tag"),
     .sliderField = "HealthSlider",
     .deathEffectField = "WichDeadFX",
     .bonus = 5000,
     .stageBoss = true,
     .losesOnNextStageCube = true},
};

constexpr std::string_view kNextStageCubeTag = kind("GameNext_Cube").tag;

}  // namespace

std::span<const HealthEnemyVariant> healthEnemyVariants() { return kHealthEnemies; }

void HealthEnemy::onStart() {
  // Other variants leave Scoring empty; only a boss's death reads it.
  if (!variant_.stageBoss) return;
  if (Object* label = world().findByName(Score_Script::kScoreLabel)) Scoring = label->get<Text>();
}

void HealthEnemy::onContactBegin(Object& other) {
  if (object().destroyRequested()) return;
  if (variant_.losesOnNextStageCube && other.compareTag(kNextStageCubeTag)) {
    loseStage();
    return;
  }
  // The ball's index picks the damage, so both tables must keep the same order. Ball_Cannon_02 is
  // index 2, which costs Monster_09_Tag 75 and takes its default health from 500 to 425.
  if (const std::optional<std::size_t> ball = ballIndex(other.tag())) {
    takeHit(variant_.kind->damage[*ball]);
  }
}

void HealthEnemy::takeHit(int damage) {
  Object& self = object();
  if (!variant_.hitEffectField.empty()) {
    world().instantiate(hitEffect, self.position(), self.rotation());
  }
  loseHealth(damage);
  world().feedback().struck(self);
  // The bar is lowered by the same damage, not set from the health, so the two agree only if the
  // slider starts at the health's value.
  if (Slider* slider = healthSlider.get()) slider->setValue(slider->value() - damage);
}

void HealthEnemy::onUpdate() {
  if (!object().destroyRequested() && healthUsedUp()) die();
  // Runs after die(), so the bonus of a boss's death already counts towards the best score.
  if (variant_.stageBoss) keepBestScore();
}

void HealthEnemy::die() {
  Object& self = object();
  world().instantiate(deathEffect, self.position(), self.rotation());
  world().destroy(self);
  // The feedback reports the change in the score itself, measured around Add, not the bonus in the
  // row.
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

// Unlike die(), this pays no bonus and leaves no death effect, and it freezes the stage.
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
