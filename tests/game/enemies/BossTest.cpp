/*
 * Checks the rules shared by the enemies with health, and where they differ, by running one set of
 * tests over a table of expected values. loadEnemy builds a stage around one enemy, strike puts
 * tagged volumes on it for a physics step, and the tests then read health, slider, score, panels,
 * stored settings and advert counts. Components and fields are reached by name, so the same code
 * serves each type. The score, the vessel's collider pointer and the settings outlive a single
 * load, so the tests set those they depend on again before each round.
 */
#include <string>
#include <vector>

#include "engine/adverts/LocalAdvertService.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/services/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "game/stage/CharacterControl_Script.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using game::CharacterControl_Script;
using game::Score_Script;

// What scene data knows of each enemy with health, and what it should do.
struct Enemy {
  std::string type;
  // The name of the component's health field, not a value; health() reads through it.
  std::string health;
  std::string slider;  // empty: none
  // The name of the field that takes the death effect's template; loadEnemy points it at "Boom",
  // so counting Boom objects counts deaths.
  std::string deathEffect;
  std::vector<int> damage;  // Player_Ball_01, Ball_Cannon_01, Ball_Cannon_02, Ball_Cannon_03
  int bonus;
  // Decides whether loadEnemy wires the completion panel and its score text.
  bool stageBoss;
};

// It has no slider, so the HUD's bar must stay at 500 whatever hits it.
const Enemy kMonster06{"Monster06_Heart_Script",
                       "Monster06_Heart",
                       "",
                       "Monster02_Bomb_FX",
                       {10, 25, 50, 100},
                       100,
                       false};
const Enemy kMonster9{"Monster9_Heart_Script",
                      "Monster9_Heart",
                      "HealthSlider",
                      "Monster9_DieFX",
                      {50, 75, 75, 100},
                      2000,
                      true};
const Enemy kDragon{"DragonHeart_Script",
                    "DragonHeart",
                    "HealthSlider",
                    "DragonDie_FX",
                    {40, 60, 60, 80},
                    2000,
                    true};
// It has a slider and a large bonus like the bosses, yet its death must not complete a stage.
const Enemy kGhostShip{"GhostShipEnemy_Heart_Script",
                       "GhostShipEnemy_Heart",
                       "GSHealtSlider",
                       "GhostShip2_BombFX",
                       {50, 100, 100, 150},
                       2000,
                       false};
const Enemy kWitch{
    "WichHeart_Script", "Wich_Heart", "HealthSlider", "WichDeadFX", {20, 40, 40, 60}, 5000, true};
const Enemy* const kAll[] = {&kMonster06, &kMonster9, &kDragon, &kGhostShip, &kWitch};
// Same order as Enemy::damage, so one index picks both the tag and its cost.
const char* const kTags[] = {"Player_Ball_01", "Ball_Cannon_01", "Ball_Cannon_02",
                             "Ball_Cannon_03"};

Json label(const std::string& name, const std::string& text = "") {
  return {{"name", name}, {"components", {{"Rect", Json::object()}, {"Text", {{"text", text}}}}}};
}

class BossTest : public test::GameWorld {
 protected:
  // A stage with the enemy, its slider (500 of 500), the score label, both panels, a vessel and
  // an ad manager whose interstitial has loaded. `fields` adds to or overrides the enemy's.
  void loadEnemy(const Enemy& e, Json fields = Json::object(), bool wired = true) {
    // enemy(), field() and health() look the component up through this pointer, so they work only
    // after loadEnemy.
    enemy_ = &e;
    defineTemplate("Boom", {{"components", Json::object()}});
    defineTemplate("Spark", {{"components", Json::object()}});
    Json own = Json::object();
    // An unwired enemy gets no effects, slider or panels, and the scene no ad manager.
    if (wired) {
      own[e.deathEffect] = "Boom";
      if (!e.slider.empty()) own[e.slider] = "HUD/Bar";
      if (e.type == kMonster06.type) own["Wich_Block_FX"] = "Spark";
      if (e.stageBoss) {
        own["GameCompletedPanel"] = "HUD/GameCompletedPanel";
        own["GameComplateScoreText"] = "HUD/GameCompletedPanel/GameComplateScoreText";
      }
      if (e.type == kWitch.type) own["ReturnPlayPanel"] = "HUD/ReturnPlayPanel";
    }
    // Applied last, so a test's own values win over the wiring above.
    own.update(fields);
    Json objects = Json::array();
    if (wired)
      objects.push_back({{"name", "Ads"}, {"components", {{"AD_Manager", Json::object()}}}});
    // Kept 50 below the enemy, which sits at z = 10, so the two never touch and the hits come from
    // strike alone.
    objects.push_back({{"name", "Vessel"},
                       {"tag", "Character"},
                       {"position", {0, -50, 0}},
                       {"components", {{"BoxVolume", Json::object()}}}});
    objects.push_back({{"name", "HUD"},
                       {"components", {{"Canvas", Json::object()}}},
                       {"children",
                        {label("MenuScoreText", "0"),
                         {{"name", "Bar"},
                          {"components",
                           {{"Rect", Json::object()},
                            {"Slider", {{"minValue", 0}, {"maxValue", 500}, {"value", 500}}}}}},
                         {{"name", "GameCompletedPanel"},
                          {"active", false},
                          {"children", {label("GameComplateScoreText")}}},
                         {{"name", "ReturnPlayPanel"}, {"active", false}}}}});
    objects.push_back({{"name", "Boss"},
                       {"position", {0, 0, 10}},
                       {"components",
                        {{e.type, own},
                         {"SphereVolume", {{"radius", 1}}},
                         {"Body", {{"kinematic", true}, {"useGravity", false}}}}}});
    load({{"objects", objects}});
    world->time().setTimeScale(1);  // an earlier stage's ending and its advert froze it
    // The pointer is static and each load builds a new vessel, so it has to be set again here.
    if (wired) CharacterControl_Script::ColliderOFF = named("Vessel").get<BoxVolume>();
    seconds(1);  // the interstitial loads
  }

  // Null once the enemy's object is gone, which is how the tests see a death. field() and health()
  // don't check for that, so call them only while the enemy lives.
  Component* enemy() {
    Object* o = world->findPath("Boss");
    return o ? o->getByTypeName(enemy_->type) : nullptr;
  }
  Json field(const std::string& name) {
    Component& c = *enemy();
    return c.type()->field(name)->get(c);
  }
  float health() { return field(enemy_->health).get<float>(); }
  float bar() { return named("HUD/Bar").get<Slider>()->value(); }
  std::string text(const std::string& path) { return named(path).get<Text>()->text(); }
  int shows() { return world->system<LocalAdvertService>()->interstitialShows(); }

  // `n` objects tagged `tag` over the enemy: their contacts begin together at one physics step,
  // in a frame whose update then runs. They are gone by the end of the next frame.
  void strike(const std::string& tag, int n = 1) {
    std::vector<Object*> balls;
    for (int i = 0; i < n; ++i) {
      Object& ball = world->createObject("Ball");
      ball.setTag(tag);
      ball.setPosition({0, 0, 10});
      ball.add<SphereVolume>();
      balls.push_back(&ball);
    }
    // The frame must run before the balls are destroyed, or their contacts would never begin.
    frame(0.02);
    for (Object* ball : balls) world->destroy(*ball);
  }
  void strikeSeparately(const std::string& tag, int times) {
    for (int i = 0; i < times; ++i) {
      strike(tag);
      // Lets the destroyed ball go before the next one appears, so each hit is a contact of its
      // own.
      frame();
    }
  }

  const Enemy* enemy_ = nullptr;
};

TEST_F(BossTest, EachCannonballTagCostsItsOwnDamageAndOtherTagsNothing) {
  for (const Enemy* e : kAll) {
    // Indexes 0 to 3 are the cannonballs, 4 is a plain object and 5 the cube; the last two must
    // cost nothing.
    for (int t = 0; t < 6; ++t) {
      const std::string tag = t < 4 ? kTags[t] : t == 4 ? "Untagged" : "GameNext_Cube";
      if (tag == "GameNext_Cube" && e == &kWitch) continue;  // the witch's own rule
      SCOPED_TRACE(e->type + " hit by " + tag);
      loadEnemy(*e, {{e->health, 1000}});  // no hit kills it
      const int damage = t < 4 ? e->damage[t] : 0;
      strike(tag);
      EXPECT_FLOAT_EQ(health(), 1000 - damage);
      // The bar loses the damage itself and does not mirror health: a 150-point hit on the ghost
      // ship leaves health at 850 and the bar at 350.
      EXPECT_FLOAT_EQ(bar(), e->slider.empty() ? 500 : 500 - damage);
    }
  }
}

TEST_F(BossTest, DiesOnceInTheFrameItsHealthRunsOutWithItsEffectAndBonus) {
  struct Case {
    const Enemy* enemy;
    const char* tag;
    int hits;
  };
  // Hits is the count at which the enemy dies from its own starting health. For the dragon, six
  // 80-point balls take 480 and leave it alive; the seventh makes 560 and kills it.
  const Case cases[] = {{&kMonster9, "Player_Ball_01", 10}, {&kMonster9, "Ball_Cannon_03", 5},
                        {&kDragon, "Ball_Cannon_03", 7},    {&kGhostShip, "Ball_Cannon_03", 2},
                        {&kWitch, "Player_Ball_01", 25},    {&kMonster06, "Ball_Cannon_03", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemy->type + " after " + std::to_string(c.hits) + " x " + c.tag);
    Score_Script::Score = 0;
    loadEnemy(*c.enemy);
    // All hits but the last: the enemy must still be there, with no effect and no points yet.
    strikeSeparately(c.tag, c.hits - 1);
    ASSERT_NE(enemy(), nullptr);
    EXPECT_EQ(count("Boom"), 0);
    EXPECT_EQ(Score_Script::Score, 0);

    strike(c.tag, 2);  // the last hit, and one more past zero in the same step
    EXPECT_EQ(count("Boom"), 1);
    EXPECT_EQ(Score_Script::Score, c.enemy->bonus);
    EXPECT_EQ(named("Boom").position(), glm::vec3(0, 0, 10));
    // Further frames must not repeat the effect or the bonus.
    frames(3);
    EXPECT_EQ(enemy(), nullptr);
    EXPECT_EQ(count("Boom"), 1);
    EXPECT_EQ(Score_Script::Score, c.enemy->bonus);
  }
}

TEST_F(BossTest, AStageBossDeathCompletesTheStageAndRaisesStoredProgress) {
  struct Progress {
    int stored, stageNo, expected;
  };
  for (const Enemy* e : {&kMonster9, &kDragon, &kWitch}) {
    // Stored progress is raised but never lowered: 1 becomes 2 after stage 2, while 3 stays 3.
    for (const Progress p : {Progress{1, 2, 2}, Progress{3, 2, 3}}) {
      SCOPED_TRACE(e->type + " with stored stage " + std::to_string(p.stored));
      world->settings().set("stage", p.stored);
      world->settings().set("HighScoreBoard", 0);
      Score_Script::Score = 300;
      loadEnemy(*e, {{e->health, 1}, {"Stage_No", p.stageNo}});
      // A marker text, set after loading, that shows which step reads the label first. The panel
      // must copy it before the label gets the new total, so the panel shows the marker and the
      // label 2300 for a 2000-point boss.
      named("HUD/MenuScoreText").get<Text>()->setText("label before");
      // The service keeps counting across rounds, so the test compares with the count just before
      // the hit.
      const int before = shows();

      strike("Player_Ball_01");
      EXPECT_EQ(shows(), before + 1);
      EXPECT_TRUE(named("HUD/GameCompletedPanel").activeSelf());
      EXPECT_EQ(text("HUD/GameCompletedPanel/GameComplateScoreText"), "label before");
      EXPECT_EQ(text("HUD/MenuScoreText"), std::to_string(300 + e->bonus));
      EXPECT_FALSE(CharacterControl_Script::ColliderOFF->enabled());
      EXPECT_EQ(world->settings().get("stage"), p.expected);
      EXPECT_EQ(world->settings().get("HighScoreBoard"), 300 + e->bonus);  // the death frame's
      // Closes the advert so that the next round does not start with one open.
      world->system<LocalAdvertService>()->closeOpen();
    }
  }
}

TEST_F(BossTest, OtherDeathsOnlyPayTheirBonus) {
  for (const Enemy* e : {&kMonster06, &kGhostShip}) {
    SCOPED_TRACE(e->type);
    world->settings().set("stage", 1);
    Score_Script::Score = 300;
    loadEnemy(*e, {{e->health, 1}});
    const int before = shows();
    strike("Player_Ball_01");
    frame();
    EXPECT_EQ(enemy(), nullptr);
    EXPECT_EQ(Score_Script::Score, 300 + e->bonus);
    EXPECT_EQ(shows(), before);
    EXPECT_FALSE(named("HUD/GameCompletedPanel").activeSelf());
    // Still the text it was loaded with, although the score has grown: these deaths don't write
    // the label.
    EXPECT_EQ(text("HUD/MenuScoreText"), "0");
    EXPECT_TRUE(CharacterControl_Script::ColliderOFF->enabled());
    EXPECT_EQ(world->settings().get("stage"), 1);
    EXPECT_EQ(world->settings().get("HighScoreBoard"), 0);
  }
}

TEST_F(BossTest, TheSmallMonsterShowsEveryHitAndPaysOnlyOnDeath) {
  Score_Script::Score = 0;
  loadEnemy(kMonster06);
  strike("Player_Ball_01", 4);
  EXPECT_EQ(count("Spark"), 4);
  EXPECT_EQ(named("Spark").position(), glm::vec3(0, 0, 10));
  EXPECT_FLOAT_EQ(health(), 60);
  EXPECT_EQ(Score_Script::Score, 0);
  // 60 less 50 leaves 10, and the next ball takes exactly that, so health of zero already counts
  // as death and pays.
  strike("Ball_Cannon_02");
  strike("Player_Ball_01");
  EXPECT_EQ(Score_Script::Score, 100);
}

TEST_F(BossTest, AStageBossKeepsTheStoredBestScoreUpEveryFrame) {
  world->settings().set("HighScoreBoard", 5000);
  Score_Script::Score = 1200;
  loadEnemy(kDragon);
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 5000);
  EXPECT_EQ(field("HighScore"), 5000);
  Score_Script::Score = 5200;
  frame();
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 5200);
  EXPECT_EQ(field("HighScore"), 5200);
  // A score that drops must leave the stored best at 5200.
  Score_Script::Score = 100;
  frame();
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 5200);

  // Not the ghost ship's business.
  loadEnemy(kGhostShip);
  Score_Script::Score = 9000;
  frame();
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 5200);
}

TEST_F(BossTest, TheWitchTouchingANextStageCubeLosesTheStage) {
  // Alone, and in the step in which a cannonball would have killed her: lost either way.
  for (const bool killingHitToo : {false, true}) {
    SCOPED_TRACE(killingHitToo ? "with a killing hit" : "alone");
    world->settings().set("stage", 1);
    world->settings().set("HighScoreBoard", 900);
    Score_Script::Score = 700;
    // Exactly one Player_Ball_01 hit, so the ball added below would kill her by itself.
    loadEnemy(kWitch, {{"Wich_Heart", 20}});
    const int before = shows();
    if (killingHitToo) {
      // Placed by hand, without running a frame, so that its contact begins in the same step as
      // the cube's.
      Object& ball = world->createObject("Ball");
      ball.setTag("Player_Ball_01");
      ball.setPosition({0, 0, 10});
      ball.add<SphereVolume>();
    }
    strike("GameNext_Cube");
    EXPECT_EQ(shows(), before + 1);
    EXPECT_TRUE(named("HUD/ReturnPlayPanel").activeSelf());
    EXPECT_FALSE(named("HUD/GameCompletedPanel").activeSelf());
    EXPECT_FALSE(CharacterControl_Script::ColliderOFF->enabled());
    EXPECT_EQ(world->time().timeScale(), 0);
    frame();
    EXPECT_EQ(enemy(), nullptr);
    EXPECT_EQ(count("Boom"), 0);
    // No bonus and no effect, even with the killing hit: losing takes precedence over dying. A
    // paid bonus would have made the score 5700 and also beaten the stored 900.
    EXPECT_EQ(Score_Script::Score, 700);
    EXPECT_EQ(world->settings().get("stage"), 1);
    EXPECT_EQ(world->settings().get("HighScoreBoard"), 900);
    world->system<LocalAdvertService>()->closeOpen();
  }
}

TEST_F(BossTest, AStageBossWithNothingWiredStillDiesAndRaisesProgress) {
  world->settings().set("stage", 1);
  Score_Script::Score = 0;
  // With the references left empty, the death must still pay the bonus and store the stage.
  // Progress jumps straight from 1 to Stage_No, here 4, and does not go up by one.
  loadEnemy(kWitch, {{"Wich_Heart", 1}, {"Stage_No", 4}}, /*wired=*/false);
  strike("Ball_Cannon_01");
  frame();
  EXPECT_EQ(enemy(), nullptr);
  EXPECT_EQ(Score_Script::Score, 5000);
  EXPECT_EQ(world->settings().get("stage"), 4);
}

}  // namespace
