// Movers and ResetRigidbodies: velocities, bounds and bodies put at rest.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/time/Random.h"
#include "game/enemies/Movers.h"
#include "tests/game/support/Bounds.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using test::Bounds;
using test::expectWithin;

// Builds a small template for each case, copies it into an empty scene, runs frames and reads back
// the body's velocity, or whether the copy still exists. Expected velocities come both from the
// game's own variant table and from figures repeated here, so engine behaviour and table contents
// are checked separately. Copies expected to leave are held as ObjectRef, which tests false once
// its object is gone. The last test needs no table: it switches objects off and on and reads the
// body straight after.
Bounds boundsOf(const game::TableValue& v) { return {v.a, v.b}; }

// A few movers' velocities, as the stages were tuned: independent of the table in Movers.cpp,
// so a change there that nobody meant shows.
struct SpotCheck {
  const char* name;
  // The two ends of each axis in table order, not sorted; equal ends mean a fixed speed.
  Bounds x, y, z;
};
const SpotCheck kSpotChecks[] = {
    {"Bird01Go_Script", {5, 5}, {0, 0}, {0, 0}},
    {"DragonFireBall_Go_Script", {-0.5, -0.5}, {-1.5, -1.5}, {-12, -12}},
    {"Monster01Go_Script", {4, 6}, {0, 1}, {0, 0}},
    {"Monster11_Enemy_B_Go", {-3, -3}, {0, 0}, {-9, -9}},
};

class MoverTest : public test::GameWorld {
 protected:
  // A template moved by `mover`, with a body that nothing else acts on (or none).
  void moverTemplate(const std::string& name, const std::string& mover, bool withBody = true) {
    Json components = {{mover, Json::object()}};
    // With gravity on, the y velocity would drift from what the mover set before the test could
    // read it.
    if (withBody) components["Body"] = {{"useGravity", false}};
    defineTemplate(name, {{"components", components}});
  }
  // The template must already be defined, as the lookup result is dereferenced unchecked. The
  // returned reference is good only while the object lives.
  Object& copyOf(const std::string& templ, const glm::vec3& at) {
    return world->instantiate(*assets(*world).getTemplate(templ), at);
  }
};

TEST_F(MoverTest, EveryMoverSetsItsVelocityOnceAtCreation) {
  load({{"objects", Json::array()}});
  const auto movers = game::moverVariants();
  std::vector<ObjectRef> moved;
  for (const game::MoverVariant& mover : movers) {
    const std::string name(mover.name);
    moverTemplate(name, name);
    // Pushed in table order, so moved[i] belongs to movers[i] in the loop below.
    moved.push_back(copyOf(name, {0, 0, 0}));
  }
  frame();
  for (std::size_t i = 0; i < moved.size(); ++i) {
    const game::MoverVariant& mover = movers[i];
    SCOPED_TRACE(std::string(mover.name));
    ASSERT_TRUE(moved[i]);
    const glm::vec3 v = moved[i]->get<Body>()->velocity();
    expectWithin(v.x, boundsOf(mover.velocity.x), "x");
    expectWithin(v.y, boundsOf(mover.velocity.y), "y");
    expectWithin(v.z, boundsOf(mover.velocity.z), "z");
    // Puts the body at rest so that the check at the end of the test can tell whether a mover sets
    // its velocity a second time.
    moved[i]->get<Body>()->stop();
  }
  for (const SpotCheck& spot : kSpotChecks) {
    SCOPED_TRACE(spot.name);
    const auto it = std::find_if(movers.begin(), movers.end(),
                                 [&](const game::MoverVariant& m) { return m.name == spot.name; });
    ASSERT_NE(it, movers.end());
    for (const auto& [value, expected] :
         {std::pair{it->velocity.x, spot.x}, std::pair{it->velocity.y, spot.y},
          std::pair{it->velocity.z, spot.z}}) {
      // Exact comparison works because the expected figures are whole numbers or halves, which
      // float holds without rounding.
      EXPECT_EQ(value.a, static_cast<float>(expected.a));
      EXPECT_EQ(value.b, static_cast<float>(expected.b));
    }
  }
  // Whatever acts on the body later wins: the mover does not set it again.
  frames(3);
  for (const ObjectRef& o : moved) EXPECT_EQ(o->get<Body>()->velocity(), glm::vec3(0));
}

TEST_F(MoverTest, RandomSpeedsAreDrawnForEachCopyWithinTheirBounds) {
  load({{"objects", Json::array()}});
  struct Case {
    const char* mover;
    Bounds x, y;
  };
  // The second case runs from -3 down to -5. The replica below passes the ends in this same order,
  // so its draws can match the mover's exactly.
  for (const Case& c : {Case{"Monster01Go_Script", {4, 6}, {0, 1}},
                        Case{"Monster01RightGo_Script", {-3, -5}, {0, -1}}}) {
    SCOPED_TRACE(c.mover);
    moverTemplate(c.mover, c.mover);
    std::vector<ObjectRef> copies;
    for (int i = 0; i < 40; ++i) copies.push_back(copyOf(c.mover, {0, 0, 0}));
    frame();
    float lowX = 1e9f, highX = -1e9f;
    for (const ObjectRef& o : copies) {
      const glm::vec3 v = o->get<Body>()->velocity();
      expectWithin(v.x, c.x, "x");
      expectWithin(v.y, c.y, "y");
      EXPECT_EQ(v.z, 0);
      lowX = std::min(lowX, v.x);
      highX = std::max(highX, v.x);
    }
    // Both x ranges are 2 wide, so forty separate draws should spread well past 0.5, while one
    // shared draw would give 0.
    EXPECT_GT(highX - lowX, 0.5f) << "every copy draws its own speed";

    // X is drawn before Y.
    Object& one = copyOf(c.mover, {0, 0, 0});
    // Reseeding after the copy is made but before its first frame works because the mover draws in
    // that frame. The forty earlier copies have already drawn; if they drew again, the sequence
    // would no longer match the replica.
    world->random().reseed(5);
    frame();
    Random replica(5);
    const float x = replica.range(static_cast<float>(c.x.a), static_cast<float>(c.x.b));
    const float y = replica.range(static_cast<float>(c.y.a), static_cast<float>(c.y.b));
    EXPECT_EQ(one.get<Body>()->velocity(), glm::vec3(x, y, 0));
  }
}

// Copies placed as their spawners place them leave at their bound, after distance / speed.
TEST_F(MoverTest, BoundedMoversRemoveTheirObjectAtTheBound) {
  load({{"objects", Json::array()}});
  struct Case {
    const char* mover;
    glm::vec3 start;
    double seconds;
  };
  // The seconds are distance over speed: the heart goes from x 20 to -20 at 6 a second, 40 / 6 =
  // 6.67 s. The tunnel goes to z -50 at 5 a second, so 149 / 5 = 29.8 s from 99 and 70 / 5 = 14 s
  // from 20.
  const Case cases[] = {
      {"HeartPlusGo_Script", {20, 4, 15}, 40.0 / 6},
      {"Monster03_Go_Script", {-20, 4, 13}, 10},
      {"Tunnel_02_Go_Script", {0, -0.2f, 99}, 29.8},
      {"Tunnel_02_Go_Script", {0, -0.2f, 20}, 14},
  };
  std::vector<ObjectRef> copies;
  // -1 means not removed yet; a copy that never leaves keeps it and fails the final comparison.
  std::vector<double> removedAt(std::size(cases), -1);
  for (const Case& c : cases) {
    moverTemplate(c.mover, c.mover);
    copies.push_back(copyOf(c.mover, c.start));
  }
  const double start = world->time().time();
  // 31 s at sixty frames a second, just past the longest case of 29.8 s.
  for (int i = 0; i < 31 * 60; ++i) {
    frame();
    for (std::size_t k = 0; k < copies.size(); ++k) {
      if (!copies[k] && removedAt[k] < 0) removedAt[k] = world->time().time() - start;
    }
  }
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_NEAR(removedAt[k], cases[k].seconds, 0.05)
        << cases[k].mover << " from " << cases[k].start.z;
  }
}

// Without a body the object stays where it was made and the bound is still watched; the bound
// includes equality.
TEST_F(MoverTest, BoundsIncludeEqualityAndNeedNoBody) {
  load({{"objects", Json::array()}});
  struct Case {
    const char* mover;
    glm::vec3 at;
    bool removed;
  };
  // Each bounded mover appears once exactly on its bound and once 0.01 short of it. The bird shows
  // that a mover with no bound there stays even at z -500.
  const Case cases[] = {
      {"HeartPlusGo_Script", {-20, 0, 0}, true},  {"HeartPlusGo_Script", {-19.99f, 0, 0}, false},
      {"Monster03_Go_Script", {20, 0, 0}, true},  {"Monster03_Go_Script", {19.99f, 0, 0}, false},
      {"Tunnel_02_Go_Script", {0, 0, -50}, true}, {"Tunnel_02_Go_Script", {0, 0, -49.99f}, false},
      {"Bird01Go_Script", {0, 0, -500}, false},
  };
  std::vector<ObjectRef> copies;
  for (const Case& c : cases) {
    moverTemplate(std::string(c.mover) + "_Bare", c.mover, false);
    copies.push_back(copyOf(std::string(c.mover) + "_Bare", c.at));
  }
  frame();
  frames(60);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(!copies[k], cases[k].removed)
        << cases[k].mover << " at " << cases[k].at.x << ", " << cases[k].at.z;
    // A removed copy has no position to read, so only survivors are compared.
    if (copies[k]) {
      EXPECT_EQ(copies[k]->position(), cases[k].at);
    }
  }
}

TEST_F(MoverTest, ResetRigidbodiesStopsTheBodyWheneverItsObjectIsActivated) {
  load({{"objects", Json::array()}});
  // The starting velocities are not zero, so a body found at rest must have been stopped by the
  // reset.
  const Json moving = {
      {"useGravity", false}, {"velocity", {1, 2, 3}}, {"angularVelocity", {0, 90, 0}}};
  defineTemplate("Resting",
                 {{"components", {{"Body", moving}, {"ResetRigidbodies", Json::object()}}}});
  defineTemplate("RestingBird", {{"components",
                                  {{"Body", moving},
                                   {"ResetRigidbodies", Json::object()},
                                   {"Bird01Go_Script", Json::object()}}}});
  defineTemplate("Bodiless", {{"components", {{"ResetRigidbodies", Json::object()}}}});

  Object& resting = copyOf("Resting", {0, 0, 0});
  Body& body = *resting.get<Body>();
  // No frame has run yet: the reset already happens while the copy is being made.
  EXPECT_EQ(body.velocity(), glm::vec3(0));
  EXPECT_EQ(body.angularVelocity(), glm::vec3(0));
  body.setVelocity({4, 5, 6});
  body.setAngularVelocity({7, 8, 9});
  resting.setActive(false);
  // Switching the object off leaves the velocity alone; only the activation that follows clears
  // it.
  EXPECT_EQ(body.velocity(), glm::vec3(4, 5, 6));
  resting.setActive(true);
  EXPECT_EQ(body.velocity(), glm::vec3(0));
  EXPECT_EQ(body.angularVelocity(), glm::vec3(0));

  // The mover's velocity comes after the reset.
  Object& bird = copyOf("RestingBird", {0, 0, 0});
  frame();
  // Exactly the bird's own speed: a velocity added to the template's would read (6, 2, 3).
  EXPECT_EQ(bird.get<Body>()->velocity(), glm::vec3(5, 0, 0));

  // With no body to stop, creation, reactivation and a frame must still pass and leave the object
  // active.
  Object& bodiless = copyOf("Bodiless", {0, 0, 0});
  bodiless.setActive(false);
  bodiless.setActive(true);
  frame();
  EXPECT_TRUE(bodiless.activeInScene());
}

}  // namespace
