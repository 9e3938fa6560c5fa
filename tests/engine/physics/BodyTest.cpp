/*
 * Drives Body through whole frames of a world and checks where its object ends up, how fast it
 * moves and what its fields read back. Settings go in through setters or through the reflected
 * fields, a physics step turns them into motion, and the results are read from the object and the
 * body. Steps are 0.02 seconds of world time apart, so the length and number of the frames decide
 * when a change shows. Tests that need a fresh start for each case build their own World and
 * install physics in it before the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
  // Measures the distance between the two points, not each axis by itself. A NaN makes the
  // comparison false, so it counts as a failure.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

using BodyTest = PhysicsTest;

// Each case starts at the origin and runs ten steps of 0.02 seconds, 0.2 seconds in all, against
// values worked out step by step rather than by the smooth formula.
TEST_F(BodyTest, IntegratesAtEachStep) {
  constexpr float dt = 0.02f;
  constexpr int n = 10;
  const float g = PhysicsWorld::kDefaultGravity.y;
  // Velocity gains gravity, then drag divides it, then it moves the body.
  const float dragFactor = std::pow(1.0f / (1.0f + 0.5f * dt), static_cast<float>(n));
  // The sum starts at i = 1 because drag acts before the move: the first step already covers 4 ×
  // 0.02 / 1.01, about 0.079, and the ten together about 0.758 instead of 0.8.
  float dragDistance = 0;
  for (int i = 1; i <= n; ++i) dragDistance += 4.0f * dt * std::pow(1.0f / (1.0f + 0.5f * dt), i);
  // In the gravity case the moves add up to 1 + 2 + … + 10 = 55 times g × dt², or 0.022 × g.
  const struct {
    const char* name;
    std::function<void(Body&)> setup;
    glm::vec3 position;
    glm::vec3 velocity;
  } cases[] = {
      {"velocity",
       [](Body& b) {
         b.setVelocity({1, 2, 3});
       },
       {0.2f, 0.4f, 0.6f},
       {1, 2, 3}},
      {"gravity",
       [](Body& b) { b.setUseGravity(true); },
       // Semi-implicit: the k-th step moves by k × g × dt².
       {0, g * dt * dt * n * (n + 1) / 2, 0},
       {0, g * dt * n, 0}},
      {"drag",
       [](Body& b) {
         b.setVelocity({4, 0, 0});
         b.setDrag(0.5f);
       },
       {dragDistance, 0, 0},
       {4 * dragFactor, 0, 0}},
      {"force over one step, by mass",
       [](Body& b) {
         // The force counts for one step only. If it stayed on, the velocity would reach 10 after
         // ten steps, not 1.
         b.setMass(2);
         b.addForce({100, 0, 0});  // 50 units/s² for one step: 1 unit/s
       },
       {dt * n, 0, 0},
       {1, 0, 0}},
      {"kinematic ignores velocity and gravity",
       [](Body& b) {
         // The velocity is ignored for motion but not cleared: it still reads back as 5.
         b.setKinematic(true);
         b.setUseGravity(true);
         b.setVelocity({5, 0, 0});
       },
       {0, 0, 0},
       {5, 0, 0}},
      {"stop",
       [](Body& b) {
         b.setVelocity({5, 0, 0});
         b.setAngularVelocity({0, 90, 0});
         b.stop();
       },
       {0, 0, 0},
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& o = w.createObject("Body");
    Body& body = o.add<Body>();
    // Turned off before the setup runs, so that a case has gravity only if it asks for it.
    body.setUseGravity(false);
    c.setup(body);
    // Each frame is as long as one step, so n frames make n steps.
    for (int i = 0; i < n; ++i) w.frame(dt);
    EXPECT_TRUE(near(o.position(), c.position));
    EXPECT_TRUE(near(body.velocity(), c.velocity));
    // Only the stop case sets a spin, so there this shows that stop() clears it along with the
    // velocity.
    EXPECT_TRUE(near(body.angularVelocity(), glm::vec3(0.0f)));
  }
}

TEST_F(BodyTest, AngularVelocityTurnsTheObjectInDegreesPerSecond) {
  Object& o = world.createObject("Spinner");
  Body& body = o.add<Body>();
  body.setUseGravity(false);
  // Without drag the spin keeps its full rate: 50 steps × 0.02 s × 90 degrees per second is a
  // quarter turn about y, which takes forward from +z to +x.
  body.setAngularDrag(0);
  body.setAngularVelocity({0, 90, 0});
  steps(50);  // one second
  EXPECT_TRUE(near(o.forward(), {1, 0, 0}));
  EXPECT_TRUE(near(body.angularVelocity(), {0, 90, 0}));

  body.setAngularDrag(1);
  // One step divides the spin by 1 + 1 × 0.02, from 90 to about 88.2.
  steps(1);
  EXPECT_TRUE(near(body.angularVelocity(), glm::vec3(0, 90, 0) / 1.02f));
}

TEST_F(BodyTest, MovesTakeEffectAtTheNextStep) {
  for (const bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    World w{types};
    installPhysics(w);
    Object& o = w.createObject("Vessel");
    Body& body = o.add<Body>();
    body.setKinematic(kinematic);
    body.setUseGravity(true);
    // Half a step's time. It carries over, so the next two frames bring the total to 0.015 and
    // then 0.02, where the step runs.
    w.frame(0.01);  // no step yet
    body.movePosition({1, 2, 3});
    body.moveRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(o.position(), glm::vec3(0, 0, 0));
    w.frame(0.005);  // still no step
    EXPECT_EQ(o.position(), glm::vec3(0, 0, 0));
    w.frame(0.005);  // the step: the move replaces this step's motion
    EXPECT_TRUE(near(o.position(), {1, 2, 3}));
    EXPECT_TRUE(near(o.forward(), {1, 0, 0}));
    // Holds for the dynamic body too, although its gravity is on: the step that carries out a move
    // adds no fall.
    EXPECT_TRUE(near(body.velocity(), glm::vec3(0.0f)));
    EXPECT_TRUE(near(body.stepDisplacement(), {1, 2, 3}));
    w.frame(0.02);  // the move is spent: a dynamic body falls again, a kinematic one stays
    // The body starts from rest after the move, so its fall is that of a single first step.
    const float fall = kinematic ? 0.0f : PhysicsWorld::kDefaultGravity.y * 0.02f * 0.02f;
    EXPECT_TRUE(near(o.position(), {1, 2 + fall, 3}));
  }
}

TEST_F(BodyTest, MovesTheObjectUnderAParent) {
  Object& parent = world.createObject("Parent");
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  Object& child = world.createObject("Child", &parent);
  Body& body = child.add<Body>();
  body.setUseGravity(false);
  body.setVelocity({0, 0, 5});  // world space
  steps(10);
  // Ten steps at 5 units per second cover 1 unit along the world's z. If the velocity were turned
  // with the parent, the child would end at (11, 0, 0) instead.
  EXPECT_TRUE(near(child.position(), {10, 0, 1}));
}

TEST_F(BodyTest, KeepsStillWhileInactiveFrozenOrWithoutPhysics) {
  Object& idle = world.createObject("Idle");
  Body& idleBody = idle.add<Body>();
  idle.setActive(false);
  Object& frozen = world.createObject("Frozen");
  frozen.add<Body>();
  // At scale 0 the frames bring no world time, so no step comes due however many are run.
  world.time().setTimeScale(0);
  for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
  EXPECT_EQ(frozen.position(), glm::vec3(0.0f));
  world.time().setTimeScale(1);
  world.frame(0.02);
  EXPECT_LT(frozen.position().y, 0.0f);
  EXPECT_EQ(idle.position(), glm::vec3(0.0f));
  // Only the frozen object's body counts; the one on the inactive object is left out until it is
  // activated.
  EXPECT_EQ(physics().bodyCount(), 1u);
  idle.setActive(true);
  world.frame(0.02);
  EXPECT_LT(idle.position().y, 0.0f);
  // Equal to the bit, because the object began at the origin and has made just one step.
  EXPECT_EQ(idleBody.stepDisplacement().y, idle.position().y);

  // Without the physics system bodies and volumes do nothing, and nothing breaks.
  World bare{types};
  // A and B both stay at the origin, each with a volume, yet no contact may be logged, and A's
  // velocity must not move it.
  Object& a = bare.createObject("A");
  a.add<Body>().setVelocity({1, 0, 0});
  a.add<SphereVolume>();
  ContactLog& log = a.add<ContactLog>();
  bare.createObject("B").add<BoxVolume>();
  for (int i = 0; i < 5; ++i) bare.frame(0.02);
  EXPECT_EQ(a.position(), glm::vec3(0.0f));
  EXPECT_TRUE(log.take().empty());
}

TEST_F(BodyTest, TypesDeclareTheirFieldsForData) {
  const struct {
    const char* type;
    const char* field;
    FieldKind kind;
  } cases[] = {
      {"Body", "velocity", FieldKind::Vec3},
      {"Body", "angularVelocity", FieldKind::Vec3},
      {"Body", "useGravity", FieldKind::Bool},
      {"Body", "drag", FieldKind::Float},
      {"Body", "angularDrag", FieldKind::Float},
      {"Body", "kinematic", FieldKind::Bool},
      {"Body", "mass", FieldKind::Float},
      {"BoxVolume", "enabled", FieldKind::Bool},
      {"BoxVolume", "center", FieldKind::Vec3},
      {"BoxVolume", "size", FieldKind::Vec3},
      {"SphereVolume", "enabled", FieldKind::Bool},
      {"SphereVolume", "radius", FieldKind::Float},
      {"BoxVolume2D", "enabled", FieldKind::Bool},
      {"BoxVolume2D", "size", FieldKind::Vec3},
      {"CircleVolume2D", "enabled", FieldKind::Bool},
      {"CircleVolume2D", "radius", FieldKind::Float},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const TypeInfo* type = types.find(c.type);
    // The lookup gives null for an unknown name, so the check has to be fatal before the pointer
    // is used.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->category(), TypeCategory::Engine);
    const FieldInfo* field = type->field(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, c.kind);
  }

  // Data written through the fields is what the body uses, and dumps read it back.
  Object& o = world.createObject("Data");
  Component& body = o.addComponent(types.find("Body")->create(), types.find("Body"));
  const TypeInfo& info = *body.type();
  // Gravity has to be off before the steps, or the body would also fall and miss the expected
  // point: 5 × 0.02 s × 10 = 1 along z.
  info.field("useGravity")->setValue(body, false);
  info.field("velocity")->setValue(body, Json::array({0, 0, 10}));
  steps(5);
  EXPECT_TRUE(near(o.position(), {0, 0, 1}));
  EXPECT_EQ(info.field("velocity")->get(body), Json::array({0.0, 0.0, 10.0}));
  ASSERT_NE(info.operation("stop"), nullptr);
  info.operation("stop")->invoke(body, OpArg{});
  // The cast is sound because the component was created from the type registered as "Body".
  EXPECT_TRUE(near(static_cast<Body&>(body).velocity(), glm::vec3(0.0f)));
}

}  // namespace
}  // namespace bs::test
