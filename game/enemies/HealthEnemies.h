#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "game/kinds/Kinds.h"

namespace bs {
class Slider;
class Text;
}  // namespace bs

namespace bs::game {

// One enemy with health: what scene data calls it and its fields, its kind (whose row says what
// each ball costs it) and what its death pays. Empty field names are fields the variant does
// not have.
struct HealthEnemyVariant {
  std::string_view name;
  std::string_view healthField;
  bool floatHealth = false;  // a fractional health value (the small monster); else a whole number
  int defaultHealth = 0;
  const Kind* kind =
      nullptr;  // its row in kKinds: the damage by ball, and what the pilot makes of it
  std::string_view sliderField{};
  std::string_view deathEffectField{};
  std::string_view hitEffectField{};  // copied at every hit, where the enemy is
  int bonus = 0;                      // added to the running score on death
  bool stageBoss = false;             // its death completes the stage
  bool losesOnNextStageCube = false;  // touching a next-stage cube loses the stage (the witch)
};

// Every enemy with health of the game.
std::span<const HealthEnemyVariant> healthEnemyVariants();

// An enemy that cannonballs wear down, each kind by its own damage, and that dies in the first
// frame its health is at most 0: its death effect where it stood, its object destroyed, its
// bonus paid. A stage boss's death also completes the stage: the vessel's volume off, the
// interstitial advert, the completed panel with the score label's text as it stood, the label
// refreshed and the stored progress raised. While a stage boss exists it keeps the stored best
// score up with the running score every frame.
//
// Once its object is being destroyed, by its own death or by anything else, an enemy neither
// counts hits nor dies again.
class HealthEnemy : public Behaviour {
 public:
  explicit HealthEnemy(const HealthEnemyVariant& variant) : variant_(variant) {}

  const HealthEnemyVariant& variant() const { return variant_; }

  void onStart() override;
  void onContactBegin(Object& other) override;
  void onUpdate() override;

  ComponentRef<Slider> healthSlider;
  TemplateRef deathEffect;
  TemplateRef hitEffect;
  // Stage bosses.
  ObjectRef GameCompletedPanel;
  ComponentRef<Text> GameComplateScoreText;
  int Stage_No = 1;
  ObjectRef ReturnPlayPanel;  // the witch

  const ComponentRef<Text>& scoring() const { return Scoring; }
  int highScore() const { return HighScore; }

 protected:
  virtual void loseHealth(int damage) = 0;
  virtual bool healthUsedUp() const = 0;

 private:
  void takeHit(int damage);
  void die();
  void loseStage();
  void keepBestScore();

  const HealthEnemyVariant& variant_;
  ComponentRef<Text> Scoring;  // the score label "MenuScoreText", found at creation
  int HighScore = 0;           // the stored best score as last read
};

// The health itself, whole or fractional as the variant has it.
template <class Health>
class HealthEnemyOf final : public HealthEnemy {
 public:
  explicit HealthEnemyOf(const HealthEnemyVariant& variant)
      : HealthEnemy(variant), health(static_cast<Health>(variant.defaultHealth)) {}

  Health health;

  // The field names scene data knows differ by variant, so each variant has a table of its own.
  template <class R>
  static void reflectVariant(R& b, const HealthEnemyVariant& v) {
    using T = HealthEnemyOf<Health>;
    b.field(std::string(v.healthField), &T::health);
    if (!v.sliderField.empty()) b.field(std::string(v.sliderField), &HealthEnemy::healthSlider);
    b.field(std::string(v.deathEffectField), &HealthEnemy::deathEffect);
    if (!v.hitEffectField.empty()) b.field(std::string(v.hitEffectField), &HealthEnemy::hitEffect);
    if (v.stageBoss) {
      b.field("GameCompletedPanel", &HealthEnemy::GameCompletedPanel)
          .field("GameComplateScoreText", &HealthEnemy::GameComplateScoreText)
          .field("Stage_No", &HealthEnemy::Stage_No)
          .objectState("Scoring", "Text", [](const T& e) { return e.scoring().object(); })
          .state("HighScore", "int", [](const T& e) { return e.highScore(); });
    }
    if (v.losesOnNextStageCube) b.field("ReturnPlayPanel", &HealthEnemy::ReturnPlayPanel);
  }

 protected:
  void loseHealth(int damage) override { health -= static_cast<Health>(damage); }
  bool healthUsedUp() const override { return health <= 0; }
};

}  // namespace bs::game
