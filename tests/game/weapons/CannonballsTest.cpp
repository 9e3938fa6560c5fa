/*
 * Fires cannonballs at tagged targets and checks what a contact does to the ball, the target, the
 * score and the stored best score. The fixture defines templates for the effects and the kinds of
 * ball; a test loads a scene with muzzles or targets, calls fire() and runs frames until the
 * outcome can be read. Copied effects are found by tag and told apart by name. The running score
 * is a static and the best score lives in the world's settings, so both outlast a scene, and the
 * looping tests set them anew.
 */
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/Feedback.h"
#include "engine/data/Assets.h"
#include "engine/physics/Body.h"
#include "engine/services/Settings.h"
#include "game/score/Score_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs {
namespace {

using game::Score_Script;

// These are field names of the ball behaviours, spelled as the code has them. A changed spelling
// here would leave the real field without its template.
const char* const kEffectFields[] = {
    "zeminpatlama",   "Bird_01BombFX",    "Monster_01Bomb",       "Monster_01RBomb",
    "Monster_02Bomb", "GhostShip_01Bomb", "GhostShip2_01Bomb",    "GhostShip2_Cannon_Bomb",
    "Monster_03Bomb", "HeartPlus_Effect", "HeartPlus_ParticleFX", "Wich_Block_FX",
    "Barrier_BombFX", "Monster9_BombFX",  "Monster11_BombFX",     "Dragon_BombFX"};

// Cannonball templates of each kind whose every effect field names a template "FX_<field>",
// muzzles, and targets placed ahead of them.
class CannonballsTest : public test::GameWorld {
 protected:
  // The four kinds of ball get the same fields, so one set of effects serves them all. An effect's
  // name carries the field it came from, so a ball that copies the wrong field's effect is caught
  // by name.
  CannonballsTest() {
    Json fields = {{"Ballspeed", 50}};
    for (const char* field : kEffectFields) {
      defineTemplate(std::string("FX_") + field, {{"tag", "Effect"}});
      fields[field] = std::string("FX_") + field;
    }
    for (const char* type :
         {"Ball_Go", "Ball_Go_Cannon_01", "Ball_Go_Cannon_02", "Ball_Go_Cannon_03"}) {
      // Without gravity the ball flies straight along the muzzle's direction, so targets can be
      // lined up on the z axis.
      defineTemplate(std::string("Test_") + type, {{"tag", "Player_Ball_01"},
                                                   {"components",
                                                    {{type, fields},
                                                     {"Body", {{"useGravity", false}}},
                                                     {"SphereVolume", {{"radius", 0.2}}}}}});
    }
  }

  // A scene of a muzzle at the origin looking along +z and `targets` ahead of it.
  void loadRange(std::vector<Json> targets) {
    // The unturned muzzle that Ball_Go launches along. The list is taken by value, so adding to it
    // does not touch the caller's.
    targets.push_back({{"name", "BombFX_CannonG"}});
    load({{"objects", Json(targets)}});
  }
  // The box is wide across the line of fire and thin along it, and is centred at distance z.
  static Json target(const std::string& name, const std::string& tag, float z) {
    return {{"name", name},
            {"tag", tag},
            {"position", {0, 0, z}},
            {"components", {{"BoxVolume", {{"size", {2, 2, 0.5}}}}}}};
  }
  // The type must be one of the four kinds defined above, and the scene with its muzzle must be
  // loaded first. The default rotation is the identity, since glm::quat takes w first. A caller
  // that expects the ball to be destroyed should hold an ObjectRef instead of this reference.
  Object& fire(const std::string& type = "Ball_Go", glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return world->instantiate(*assets(*world).getTemplate("Test_" + type), glm::vec3(0), rotation);
  }
  // The effects copied so far, in the order they were made.
  std::vector<std::string> effects() const {
    std::vector<std::string> names;
    for (const Object* o : world->findAllByTag("Effect")) names.push_back(o->name());
    return names;
  }
};

TEST_F(CannonballsTest, TheHitTableSettlesEachTagAsItsRowSays) {
  // The effects are listed in the order they are made, which matters for HeartPlus_Tag with its
  // two. The ball and the target are settled separately: GhostShip2_Cannon_Tag destroys the ball
  // but leaves the target.
  const struct {
    const char* tag;
    std::vector<std::string> effects;
    bool ballDestroyed;
    bool targetDestroyed;
    int score;
  } rows[] = {
      {"zemin", {"FX_zeminpatlama"}, false, false, 0},
      {"Bird01_Template", {"FX_Bird_01BombFX"}, false, false, -50},
      {"Bird_02", {"FX_Bird_01BombFX"}, false, false, -50},
      {"Bird03_Tag", {"FX_Bird_01BombFX"}, false, false, -50},
      {"Bird_04", {"FX_Bird_01BombFX"}, false, false, -50},
      {"Monster_01", {"FX_Monster_01Bomb"}, false, false, 10},
      {"Monster_01Right", {"FX_Monster_01RBomb"}, false, false, 10},
      {"Monster_02", {"FX_Monster_02Bomb"}, false, false, 100},
      {"Monster03_Left_Tag", {"FX_Monster_03Bomb"}, true, true, 100},
      {"Monster_04", {"FX_Monster_03Bomb"}, false, false, 100},
      {"Monster_05", {"FX_Monster_03Bomb"}, false, false, 100},
      {"Monster_06", {"FX_Monster_03Bomb"}, false, false, 100},
      {"GhostShipCannon_01", {"FX_GhostShip_01Bomb"}, false, false, 500},
      {"GhostShipCannon_02", {"FX_GhostShip_01Bomb"}, true, true, 500},
      {"GhostShip2", {"FX_GhostShip2_01Bomb"}, false, false, 0},
      {"GhostShip2_Cannon_Tag", {"FX_GhostShip2_Cannon_Bomb"}, true, false, 100},
      {"Castle_Tower_01_Tag", {"FX_Barrier_BombFX"}, true, true, 100},
      {"Dragon_01_Tag", {"FX_Dragon_BombFX"}, false, false, 0},
      {"HeartPlus_Tag", {"FX_HeartPlus_ParticleFX", "FX_HeartPlus_Effect"}, true, true, 0},
      {"EnemyBall1", {"FX_Barrier_BombFX"}, false, false, 0},
      {"Wich_Bonus_Tag", {"FX_Wich_Block_FX"}, true, false, 0},
      {"GhostShip1", {"FX_Wich_Block_FX"}, false, false, 0},
      {"Monster_09_Tag", {"FX_Monster9_BombFX"}, false, false, 0},
      {"MonsterRock_Tag", {"FX_Monster_02Bomb"}, false, false, 100},
      {"Monster_11", {"FX_Monster11_BombFX"}, false, false, 100},
      // No row: nothing happens to either side or to the score.
      {"Untagged", {}, false, false, 0},
      {"monster_01", {}, false, false, 0},  // tags compare exactly
  };
  // The running score and the best start equal, so a gain must raise both and a loss only the
  // running score: 500 gives 1500 and 1500, while -50 gives 950 and 1000.
  constexpr int kStart = 1000;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    loadRange({target("Target", row.tag, 3)});
    Score_Script::Score = kStart;
    world->settings().set("HighScoreBoard", kStart);
    // ObjectRefs turn false when their object is destroyed, which the checks below rely on; plain
    // references would dangle.
    ObjectRef ball = fire();
    ObjectRef hit = named("Target");
    frames(8);  // a contact at the third step, then the end of that frame

    // Also needs loadRange() to have cleared the effects of the row before.
    EXPECT_EQ(effects(), row.effects);
    EXPECT_EQ(!ball, row.ballDestroyed);
    EXPECT_EQ(!hit, row.targetDestroyed);
    EXPECT_EQ(Score_Script::Score, kStart + row.score);
    // The best score follows a running score that passed it, and never falls.
    EXPECT_EQ(world->settings().get("HighScoreBoard"), kStart + std::max(row.score, 0));
    // For the eye: what a row hits flashes (the sea does not), and the gain rises from the hit.
    const bool struck = !row.effects.empty() && std::string(row.tag) != "zemin";
    // A destroyed target has no flash left to ask about, so only surviving ones are checked.
    if (Object* target = hit.get()) {
      EXPECT_EQ(world->feedback().flashOf(*target).amount > 0, struck);
    }
    std::vector<int> gains;
    world->feedback().forEachScoreGain([&](const Feedback::ScoreGain& g) {
      gains.push_back(g.amount);
      // The margin is wide because at speed 50 the ball covers about 0.83 units in a frame.
      EXPECT_NEAR(g.at.z, 3, 1.5) << "where the ball met the target";
    });
    // A loss shows its gain as well, with a negative amount, while a row worth 0 shows none.
    EXPECT_EQ(gains, row.score ? std::vector<int>{row.score} : std::vector<int>{});
  }
}

TEST_F(CannonballsTest, ABallFliesOnThroughTargetsThatDoNotStopIt) {
  loadRange({target("First", "Monster_01", 3), target("Second", "Monster_01", 6),
             target("Ground", "zemin", 9), target("Cannon", "GhostShipCannon_01", 12),
             target("Next", "GhostShipCannon_01", 15)});
  ObjectRef ball = fire();
  // Half a second at speed 50 is about 25 units, well past the last target at 15.
  frames(30);
  EXPECT_TRUE(ball);
  // The ground adds nothing, so the sum is 1020. The test sets no score of its own and counts on
  // the fixture's reset.
  EXPECT_EQ(Score_Script::Score, 10 + 10 + 500 + 500);
  EXPECT_EQ(effects(),
            (std::vector<std::string>{"FX_Monster_01Bomb", "FX_Monster_01Bomb", "FX_zeminpatlama",
                                      "FX_GhostShip_01Bomb", "FX_GhostShip_01Bomb"}));
}

// Four birds at -50 each take 120 down to -80, with no stop at zero, while the stored best stays
// at 120.
TEST_F(CannonballsTest, BirdsCanTakeTheScoreBelowZero) {
  loadRange({target("A", "Bird01_Template", 3), target("B", "Bird_02", 5),
             target("C", "Bird03_Tag", 7), target("D", "Bird_04", 9)});
  Score_Script::Score = 120;
  world->settings().set("HighScoreBoard", 120);
  fire();
  // About 16.7 units of flight, past the last bird at 9.
  frames(20);
  EXPECT_EQ(Score_Script::Score, -80);
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 120);
}

// The crate's tag has no row in the hit table, so the stored score changes through the contact
// alone and not through a gain.
TEST_F(CannonballsTest, AnyContactStoresARunningScoreThatBeatTheBest) {
  const struct {
    const char* what;
    int stored;  // 0: never written
    int score;
    int expected;
  } cases[] = {
      {"nothing stored yet", 0, 10, 10},
      {"a lower running score", 1500, 900, 1500},
      {"raised elsewhere since", 1500, 1600, 1600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadRange({target("Crate", "Untagged", 3)});
    // Settings outlast a scene, so the value is removed first; a case with 0 stored then runs with
    // no entry at all.
    world->settings().erase("HighScoreBoard");
    if (c.stored) world->settings().set("HighScoreBoard", c.stored);
    Score_Script::Score = c.score;
    Object& ball = fire();
    frames(8);
    EXPECT_EQ(world->settings().get("HighScoreBoard"), c.expected);
    // The ball keeps the best score as it last compared it.
    const Component& behaviour = *ball.getByTypeName("Ball_Go");
    // The field is read through its type description, which needs no header of the behaviour.
    EXPECT_EQ(behaviour.type()->field("HighScore")->get(behaviour), c.expected);
  }
}

TEST_F(CannonballsTest, EachKindLaunchesAlongItsOwnMuzzle) {
  // The muzzles look four different ways; the balls are placed turned yet another way.
  load(Json::parse(R"({"objects": [
      {"name": "BombFX_CannonG", "rotation": [0, 90, 0]},
      {"name": "Cannon_01_BombFX_Control", "rotation": [-30, 0, 0]},
      {"name": "Cannon_02_BombFX_Control", "rotation": [0, -45, 0]},
      {"name": "Cannon_03_BombFX_Control", "rotation": [20, 180, 0]}]})"));
  // A ball launched along its own nose would miss the expected direction, since this turn matches
  // none of the muzzles.
  const glm::quat placed = glm::angleAxis(glm::radians(70.0f), glm::vec3(1, 0, 0));
  const struct {
    const char* type;
    const char* muzzle;
  } kinds[] = {{"Ball_Go", "BombFX_CannonG"},
               {"Ball_Go_Cannon_01", "Cannon_01_BombFX_Control"},
               {"Ball_Go_Cannon_02", "Cannon_02_BombFX_Control"},
               {"Ball_Go_Cannon_03", "Cannon_03_BombFX_Control"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    Object& ball = fire(k.type, placed);
    frame();
    // 50 is the Ballspeed given to the templates. With gravity off, the velocity after one frame
    // is still the launch velocity.
    const glm::vec3 expected = named(k.muzzle).forward() * 50.0f;
    EXPECT_NEAR(glm::distance(ball.get<Body>()->velocity(), expected), 0, 1e-3);
  }
}

TEST_F(CannonballsTest, TheNoseTurnsIntoTheFlightAndFollowsAFallingCurve) {
  load(Json::parse(R"({"objects": [{"name": "BombFX_CannonG", "rotation": [-20, 0, 0]}]})"));
  // Placed with its nose to the side, the ball is launched up and ahead, and falls.
  Object& ball = fire("Ball_Go", glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // The template turns gravity off, so it is switched on here, before the first frame, to bend the
  // flight.
  Body& body = *ball.get<Body>();
  body.setUseGravity(true);
  // The angle in degrees between the nose and the direction of flight. The clamp keeps acos from
  // returning NaN when rounding pushes the dot product just past 1. The velocity must not be zero,
  // as it is normalized.
  auto offFlight = [&] {
    return glm::degrees(std::acos(
        glm::clamp(glm::dot(ball.forward(), glm::normalize(body.velocity())), -1.0f, 1.0f)));
  };
  frame();
  // The nose starts along +x and the launch goes up and along +z, so the two begin 90 degrees
  // apart.
  const float first = offFlight();
  EXPECT_GT(first, 5.0f) << "the nose turns over a few frames, not at once";
  frames(9);
  EXPECT_LT(offFlight(), 2.0f);
  EXPECT_GT(body.velocity().y, 0.0f);
  frames(120);  // past the top of its curve, falling
  // The launch climbs at about 50 * sin(20°) = 17.1 units a second, and 130 frames are about 2.17
  // seconds. The ASSERT makes sure the ball really falls, or the checks below would say nothing
  // about the downward half.
  ASSERT_LT(body.velocity().y, 0.0f);
  EXPECT_LT(offFlight(), 2.0f);
  EXPECT_LT(ball.forward().y, 0.0f);

  // Frozen, the nose holds still.
  world->time().setTimeScale(0);
  const glm::quat held = ball.rotation();
  // A new direction of flight gives the nose a reason to turn, so holding still is a real result.
  body.setVelocity({5, 0, 0});
  frames(5);
  // The absolute value is taken because a quaternion and its negative describe the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(ball.rotation(), held)), 1, 1e-6);
}

TEST_F(CannonballsTest, WithoutItsMuzzleABallIsNotLaunchedButStillHits) {
  // Its muzzle is there but inactive, and a monster sits where the ball is made.
  load(Json::parse(R"({"objects": [{"name": "Cannon_02_BombFX_Control", "active": false},
      {"name": "Monster", "tag": "Monster_01", "components": {"BoxVolume": {}}}]})"));
  Object& ball = fire("Ball_Go_Cannon_02");
  frames(3);
  // An inactive muzzle counts as absent: the ball gets no velocity and stays at the origin, yet
  // its overlap with the monster there still makes the effect and scores 10.
  EXPECT_EQ(ball.get<Body>()->velocity(), glm::vec3(0));
  EXPECT_EQ(ball.position(), glm::vec3(0));
  EXPECT_EQ(effects(), std::vector<std::string>{"FX_Monster_01Bomb"});
  EXPECT_EQ(Score_Script::Score, 10);
}

}  // namespace
}  // namespace bs
