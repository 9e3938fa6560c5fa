/*
 * Runs an agent in a real world at 0.1 s a frame and compares its position and velocity with
 * distances worked out by hand. The fixture registers the physics types before any agent exists,
 * and its helper puts a configured agent on a new object. The tests then advance whole frames, so
 * each expected move is speed times 0.1. The last test goes through the type registry instead,
 * writing fields as data and reading the velocity back.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/NavAgent.h"
#include "engine/physics/Physics.h"

namespace bs {
namespace {

constexpr double kFrame = 0.1;

class NavAgents : public testing::Test {
 protected:
  NavAgents() { registerPhysicsTypes(types); }

  NavAgent& agent(float speed, const glm::vec3& destination, float stoppingDistance = 0) {
    auto& a = world.createObject("Ship").add<NavAgent>();
    a.speed = speed;
    a.destination = destination;
    a.stoppingDistance = stoppingDistance;
    return a;
  }

  TypeRegistry types;
  World world{types};
};

TEST_F(NavAgents, AnAgentHeadsForItsDestinationAtItsSpeedAndHaltsOnArrival) {
  for (float stoppingDistance : {0.0f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "stopping distance " << stoppingDistance);
    NavAgent& a = agent(2, {3, 0, 4}, stoppingDistance);  // 5 away
    // The unit vector of (3, 0, 4), which has length 5; at speed 2 one frame covers 0.2 along it.
    const glm::vec3 towards(0.6f, 0, 0.8f);
    world.frame(kFrame);
    EXPECT_NEAR(glm::length(a.velocity() - 2.0f * towards), 0, 1e-5f);
    EXPECT_NEAR(glm::length(a.object().position() - 0.2f * towards), 0, 1e-5f);
    EXPECT_FALSE(a.arrived());

    for (int i = 0; i < 40; ++i) world.frame(kFrame);  // 4 s: enough to get there, not to pass
    EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(a.arrived());
    EXPECT_NEAR(glm::length(a.object().position() - (5 - stoppingDistance) * towards), 0, 1e-4f)
        << "stops at the stopping distance without overshooting";
    // The next pass makes its own agent, so this one must not stay in the world.
    world.destroy(a.object());
  }
}

TEST_F(NavAgents, AStoppedOrFrozenAgentStaysPutAndASteeredOneMovesAtItsVelocity) {
  NavAgent& a = agent(2, {10, 0, 0});
  world.frame(kFrame);
  a.stop();
  world.frame(kFrame);
  EXPECT_TRUE(a.stopped());
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
  EXPECT_NEAR(a.object().position().x, 0.2f, 1e-5f);

  a.setVelocity({0, 0, -5});
  world.frame(kFrame);
  // Setting a velocity moves the agent even after stop(): -5 times 0.1 s gives z = -0.5, while x
  // keeps the 0.2 from the first frame.
  EXPECT_NEAR(glm::length(a.object().position() - glm::vec3(0.2f, 0, -0.5f)), 0, 1e-5f);

  // The destination shares the agent's x, so the next live frame moves it along z only: from -0.5
  // by 2 * 0.1 to -0.3.
  a.setDestination({0.2f, 0, 1});
  world.time().setTimeScale(0);
  world.frame(kFrame);
  EXPECT_NEAR(a.object().position().z, -0.5f, 1e-5f) << "no game time, no movement";
  world.time().setTimeScale(1);
  world.frame(kFrame);
  EXPECT_NEAR(a.object().position().z, -0.3f, 1e-5f);
}

TEST_F(NavAgents, IsRegisteredWithPhysicsAndDumpsItsState) {
  const TypeInfo* nav = types.find("NavAgent");
  ASSERT_TRUE(nav);
  for (const char* name : {"speed", "destination", "stoppingDistance"}) {
    ASSERT_TRUE(nav->field(name)) << name;
    EXPECT_TRUE(nav->field(name)->settable) << name;
  }
  NavAgent& a = agent(0, {});
  nav->field("speed")->setValue(a, Json(2));
  nav->field("destination")->setValue(a, Json::array({0, 0, 10}));
  world.frame(kFrame);
  EXPECT_EQ(nav->field("velocity")->get(a), Json::array({0, 0, 2}));
}

}  // namespace
}  // namespace bs
