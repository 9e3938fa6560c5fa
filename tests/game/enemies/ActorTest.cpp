/*
 * Runs small scenes through the frame loop and checks how enemy scripts react to contacts, agent
 * speed and direct calls. Each test loads its scene from JSON, keeps references to the components
 * it needs, changes one input, advances time with frame or seconds, and then reads counts, flags
 * or active states. Inputs must be set before the frame that should pick them up, since contacts
 * and script updates happen while time advances.
 */
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/NavAgent.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/render/Animator.h"
#include "game/enemies/ActorScripts.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using game::GC1_AnimControl_Script;

class ActorTest : public test::GameWorld {
 protected:
  // A trigger volume tagged `tag` at `position`; it meets volumes of objects with bodies.
  Object& volume(const std::string& tag, const glm::vec3& position) {
    Object& o = world->createObject(tag);
    o.setTag(tag);
    o.setPosition(position);
    o.add<SphereVolume>();
    return o;
  }
};

TEST_F(ActorTest, AnEnemyBallLeavesOneImpactPerContactWithTheVessel) {
  defineTemplate("Impact", {{"components", Json::object()}});
  // The ball's centre first touches the vessel at z = -1.5 (half the box plus the radius), about
  // 0.15 s into the flight. The rock carries no vessel tag, so passing through it must add no
  // impact.
  load({{"objects",
         {{{"name", "Ball"},
           {"position", {0, 0, -3}},
           {"components",
            {{"MonsterEnemyBall_Script", {{"CharacterBombFX", "Impact"}}},
             {"SphereVolume", {{"radius", 0.5}}},
             {"Body", {{"useGravity", false}, {"velocity", {0, 0, 10}}}}}}},
          {{"name", "Vessel"},
           {"tag", "Character"},
           {"components", {{"BoxVolume", {{"size", {2, 2, 2}}}}}}},
          {{"name", "Rock"},
           {"position", {0, 0, 6}},
           {"components", {{"BoxVolume", {{"size", {2, 2, 2}}}}}}}}}});
  Body& body = *named("Ball").get<Body>();
  seconds(1);  // through the vessel and the rock, and on
  EXPECT_EQ(count("Impact"), 1);
  // Touching the vessel spans z from -1.5 to 1.5 and touching the rock starts at 4.5, so this
  // bound tells the two apart.
  EXPECT_LT(std::abs(named("Impact").position().z), 1.6f);  // where the ball met the vessel
  body.setVelocity({0, 0, -10});
  seconds(1);  // back through both
  EXPECT_EQ(count("Impact"), 2);
  EXPECT_TRUE(named("Ball").activeInScene());
}

TEST_F(ActorTest, TheWalkFlagsFollowTheAgentsSpeedAndTheOtherTwoPassThrough) {
  load({{"objects",
         {{{"name", "Walker"},
           {"components",
            {{"Animator", Json::object()},
             {"NavAgent", Json::object()},
             {"GC1_AnimControl_Script", {{"GC1_Waid_03", true}}}}}}}}});
  auto& script = *named("Walker").get<GC1_AnimControl_Script>();
  auto& agent = *named("Walker").get<NavAgent>();
  const auto& animator = *named("Walker").get<Animator>();
  struct Case {
    glm::vec3 velocity;
    bool moving;
  };
  // The two tiny speeds bracket the threshold: 5e-6 still counts as standing and 2e-5 already as
  // moving.
  for (const Case c : {Case{{0, 0, 0}, false}, Case{{2, 0, 0}, true}, Case{{5e-6f, 0, 0}, false},
                       Case{{0, 0, 2e-5f}, true}}) {
    SCOPED_TRACE(c.velocity.x + c.velocity.z);
    agent.setVelocity(c.velocity);
    frame();
    EXPECT_EQ(script.GC1_Waid_01, c.moving);
    EXPECT_EQ(script.GC1_Waid_02, !c.moving);
    EXPECT_EQ(animator.getBool("GC1_Waid_01"), c.moving);
    EXPECT_EQ(animator.getBool("GC1_Waid_02"), !c.moving);
    EXPECT_TRUE(animator.getBool("GC1_Waid_03"));
    EXPECT_FALSE(animator.getBool("GC1_Waid_04"));
  }
  // Changed after loading, so the flags must be copied while the scene runs and not just once at
  // the start.
  script.GC1_Waid_03 = false;
  script.GC1_Waid_04 = true;
  frame();
  EXPECT_FALSE(animator.getBool("GC1_Waid_03"));
  EXPECT_TRUE(animator.getBool("GC1_Waid_04"));
}

TEST_F(ActorTest, PirateFirePlaysTheSoundOnEntryAndOnExit) {
  load({{"objects",
         {{{"name", "Pirate"},
           {"components",
            {{"PirateSound_Script", {{"Pirate_SFX_Mixdown", "PirateLaugh"}, {"audioS", "Pirate"}}},
             {"AudioSource", Json::object()},
             {"BoxVolume", {{"size", {4, 4, 4}}}},
             {"Body", {{"kinematic", true}, {"useGravity", false}}}}}}}}});
  const AudioSource& source = *named("Pirate").get<AudioSource>();
  Object& fire = volume("PirateSound_Fire", {0, 0, 20});
  // Overlaps the pirate from the start, so the count of 0 below shows that the tag decides.
  volume("Untagged", {0, 0, 0});
  frame(0.02);
  EXPECT_EQ(source.oneShots(), 0);

  fire.setPosition({0, 0, 0});
  frame(0.02);
  EXPECT_EQ(source.oneShots(), 1);
  fire.setPosition({0, 0, 20});
  frame(0.02);
  EXPECT_EQ(source.oneShots(), 2);

  // Two volumes entering in the same frame each play the sound, taking the count from 2 to 4.
  volume("PirateSound_Fire", {1, 0, 0});
  volume("PirateSound_Fire", {-1, 0, 0});
  frame(0.02);
  EXPECT_EQ(source.oneShots(), 4);
}

TEST_F(ActorTest, HiddenKnivesComeBackAtTheNextFrame) {
  load({{"objects",
         {{{"name", "Cook"}, {"components", {{"Knife_Hide", {{"Knifes", "Knives"}}}}}},
          {{"name", "Knives"}, {"active", false}}}}});
  // The scene data has the knives inactive; the script has already switched them on when load
  // returns.
  Object& knives = *world->findPath("Knives");
  EXPECT_TRUE(knives.activeSelf());
  named("Cook").get<game::Knife_Hide>()->Hide();
  EXPECT_FALSE(knives.activeSelf());
  frame();
  EXPECT_TRUE(knives.activeSelf());
}

}  // namespace
