// Transforms: left-handed, x right, y up, z forward, angles in degrees; a yaw turns about y
// after a pitch about x after a roll about z.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

constexpr float kHalf = 0.70710678f;  // sin 45°

glm::quat euler(float pitch, float yaw, float roll) {
  return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
}

class Transform : public ::testing::Test {
 protected:
  TypeRegistry types;
  World world{types};
};

TEST_F(Transform, EulerAnglesGiveTheAxes) {
  struct Case {
    glm::vec3 angles;
    glm::vec3 forward, right, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      // Pitched down 45° while facing +x: the yaw turns the pitched nose.
      {{45, 90, 0}, {kHalf, -kHalf, 0}, {0, 0, -1}, {kHalf, kHalf, 0}},
      {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "angles " << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
    Object& o = world.createObject("Gun");
    o.setEulerAngles(c.angles);
    EXPECT_TRUE(near(o.forward(), c.forward));
    EXPECT_TRUE(near(o.right(), c.right));
    EXPECT_TRUE(near(o.up(), c.up));
    // Reading the angles back and setting them again gives the same rotation.
    Object& copy = world.createObject("Copy");
    copy.setEulerAngles(o.eulerAngles());
    EXPECT_TRUE(sameRotation(copy.rotation(), o.rotation()));
    for (float a : {o.eulerAngles().x, o.eulerAngles().y, o.eulerAngles().z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
}

TEST_F(Transform, WorldTransformComposesThroughParents) {
  Object& ship = world.createObject("Ship");
  ship.setLocalPosition({10, 0, 5});
  ship.setLocalRotation(euler(0, 90, 0));
  ship.setLocalScale({2, 2, 2});
  Object& turret = world.createObject("Turret", &ship);
  turret.setLocalPosition({0, 1, 3});
  turret.setLocalRotation(euler(0, 90, 0));
  Object& barrel = world.createObject("Barrel", &turret);
  barrel.setLocalPosition({0, 0, 1});

  // Ship space: scale 2, then yaw 90 maps (0, 2, 6) to (6, 2, 0).
  EXPECT_TRUE(near(turret.position(), {16, 2, 5}));
  EXPECT_TRUE(sameRotation(turret.rotation(), euler(0, 180, 0)));
  EXPECT_TRUE(near(turret.forward(), {0, 0, -1}));
  EXPECT_TRUE(near(turret.lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(near(barrel.position(), {16, 2, 3}));
  EXPECT_TRUE(near(turret.transformPoint({0, 0, 1}), barrel.position()));

  // Moving and turning the root carries the whole tree.
  ship.setPosition({0, 0, 0});
  ship.setRotation(glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(near(turret.position(), {0, 2, 6}));
  EXPECT_TRUE(near(barrel.position(), {2, 2, 6}));
  EXPECT_TRUE(near(barrel.forward(), {1, 0, 0}));
}

TEST_F(Transform, WorldSettersRoundTripUnderATurnedScaledParent) {
  Object& ship = world.createObject("Ship");
  ship.setPosition({3, -1, 2});
  ship.setEulerAngles({30, 45, 10});
  ship.setLocalScale({2, 0.5f, 4});
  Object& deck = world.createObject("Deck", &ship);
  deck.setLocalPosition({1, 2, 3});
  deck.setEulerAngles({0, -60, 20});
  deck.setLocalScale({1.5f, 1.5f, 1.5f});
  Object& gun = world.createObject("Gun", &deck);

  for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(7, -3, 12), glm::vec3(-5, 8, 0.25f)}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
    gun.setPosition(p);
    EXPECT_TRUE(near(gun.position(), p, 1e-3f));
  }
  const glm::quat q = euler(-20, 135, 5);
  gun.setRotation(q);
  EXPECT_TRUE(sameRotation(gun.rotation(), q));
  gun.setEulerAngles({10, 20, 30});
  EXPECT_TRUE(sameRotation(gun.rotation(), euler(10, 20, 30)));

  // A world-space move moves by exactly that much in the world.
  const glm::vec3 before = gun.position();
  gun.translate({1, 0, -2});
  EXPECT_TRUE(near(gun.position(), before + glm::vec3(1, 0, -2), 1e-3f));
}

TEST_F(Transform, RotateTurnsAboutTheObjectsOwnAxis) {
  Object& gun = world.createObject("Gun");
  gun.setEulerAngles({90, 0, 0});  // pointing down; its own up is world +z
  gun.rotate({0, 1, 0}, 90);
  // About the world's up the nose would stay pointing down; about its own up it swings to +x.
  EXPECT_TRUE(near(gun.forward(), {1, 0, 0}));
  EXPECT_TRUE(near(gun.up(), {0, 0, 1}));

  // Under a turned parent the axis is still the object's own.
  Object& ship = world.createObject("Ship");
  ship.setEulerAngles({0, 90, 0});
  Object& turret = world.createObject("Turret", &ship);
  turret.rotate({1, 0, 0}, 90);  // own right axis is world -z: the nose dips
  EXPECT_TRUE(near(turret.forward(), {0, -1, 0}));
  EXPECT_TRUE(near(turret.right(), {0, 0, -1}));

  const glm::quat held = turret.rotation();
  turret.rotate({0, 0, 0}, 45);  // no axis, no turn
  EXPECT_TRUE(sameRotation(turret.rotation(), held));
}

}  // namespace
