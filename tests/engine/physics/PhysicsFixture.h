#pragma once

// A world with physics, and a behaviour that writes the contacts it hears of into a log.

#include <gtest/gtest.h>

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace bs::test {

// Logs "begin Other" / "end Other" (with "2D" for the 2D hooks) and "@step" when stamped.
class ContactLog : public Behaviour {
 public:
  void onContactBegin(Object& other) override { hit("begin", other); }
  void onContactEnd(Object& other) override { hit("end", other); }
  void onContactBegin2D(Object& other) override { hit("begin2D", other); }
  void onContactEnd2D(Object& other) override { hit("end2D", other); }

  // The lines so far, leaving the log empty.
  std::vector<std::string> take() { return std::exchange(*lines, {}); }

  // Shared, so that a test can read what an object heard after it was destroyed.
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  bool stampSteps = false;
  // Runs after each logged hook: what a handler does to the world.
  std::function<void(const std::string& hook, Object& other)> react;

 private:
  void hit(const std::string& hook, Object& other) {
    std::string line = hook + " " + other.name();
    if (stampSteps) line += "@" + std::to_string(world().time().frameCount());
    lines->push_back(line);
    if (react) react(hook, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PhysicsTest() { installPhysics(world); }

  PhysicsWorld& physics() { return *world.system<PhysicsWorld>(); }

  // Frames of exactly one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }

  // A moving ball without gravity: a body, a sphere volume and a contact log.
  Object& ball(const std::string& name, const glm::vec3& at, float radius,
               const glm::vec3& velocity = glm::vec3(0.0f), Object* parent = nullptr) {
    Object& o = world.createObject(name, parent);
    o.setPosition(at);
    Body& body = o.add<Body>();
    body.setUseGravity(false);
    body.setVelocity(velocity);
    o.add<SphereVolume>().radius = radius;
    o.add<ContactLog>();
    return o;
  }

  // A still box volume without a body, with a contact log.
  Object& box(const std::string& name, const glm::vec3& at, const glm::vec3& size,
              Object* parent = nullptr) {
    Object& o = world.createObject(name, parent);
    o.setPosition(at);
    o.add<BoxVolume>().size = size;
    o.add<ContactLog>();
    return o;
  }

  static std::vector<std::string> take(Object& o) { return o.get<ContactLog>()->take(); }

  struct Types : TypeRegistry {
    Types() { registerPhysicsTypes(*this); }
  };
  Types types;
  World world{types};
};

using Lines = std::vector<std::string>;

}  // namespace bs::test
