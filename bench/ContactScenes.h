#pragma once

// The contact bench's scenes: a crowd of moving trigger volumes, made the same way for the
// bench and for the test that keeps their outcome (contacts and final positions) unchanged.
//
//   Stage:   targets about a unit across spread over a corridor 20 wide and 10 high, as deep
//            as it must be to keep a stage's density (100 deep per 100 targets).
//   Crowded: all of them in one 20 × 10 × 100 corridor, shrunk so that the same share of them
//            overlaps.
// Boxes (turned at random) and spheres move at constant velocities, mostly streaming down the
// corridor; the corridor wraps around (checked every kWrapPeriod steps) so the density holds
// however long the run. A few percent of the volumes overlap another at any time.

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace bs::bench {

inline constexpr float kStep = 0.02f;
inline constexpr int kWrapPeriod = 16;  // steps between wrap checks: at most 3.2 units past an end

struct Target {
  glm::vec3 position;
  glm::vec3 velocity;
  glm::quat turn;
  bool sphere;
  glm::vec3 size;  // box sides, or the sphere's diameter in x
};

struct Scene {
  glm::vec3 extent;  // the corridor, from the origin
  std::vector<Target> targets;
};

enum class Layout { Stage, Crowded };

inline Scene makeScene(int count, Layout layout) {
  Scene scene;
  // Sizes and speeds are those of the stage; the crowded corridor shrinks everything alike.
  const float shrink =
      layout == Layout::Stage ? 1.0f : std::cbrt(100.0f / static_cast<float>(count));
  scene.extent = layout == Layout::Stage ? glm::vec3(20, 10, static_cast<float>(count))
                                         : glm::vec3(20, 10, 100);
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Three draws, the last component first: the order in which arguments are evaluated is the
  // compiler's to choose, so each draw is named to give every compiler the same scene.
  const auto draw3 = [&](float scale, float offset) {
    const float z = unit(rng) * scale + offset;
    const float y = unit(rng) * scale + offset;
    const float x = unit(rng) * scale + offset;
    return glm::vec3(x, y, z);
  };
  for (int i = 0; i < count; ++i) {
    Target t;
    t.position = draw3(1, 0) * scene.extent;
    // Streaming towards the player at 2 to 10 units/s, drifting a little sideways.
    const float forward = -(2 + 8 * unit(rng));
    const float up = unit(rng) - 0.5f;
    const float side = unit(rng) * 2 - 1;
    t.velocity = glm::vec3(side, up, forward) * shrink;
    const float axisZ = unit(rng) - 0.5f;
    const float axisX = unit(rng) - 0.5f;
    const float angle = unit(rng) * 6.2832f;
    t.turn = glm::angleAxis(angle, glm::normalize(glm::vec3(axisX, 1, axisZ)));
    t.sphere = i % 3 == 0;
    t.size = t.sphere ? glm::vec3(0.6f + 1.0f * unit(rng)) : draw3(1, 0.4f);
    t.size *= shrink;
    scene.targets.push_back(t);
  }
  return scene;
}

// The corridor wraps around: what leaves one side comes back on the other.
inline bool wrap(glm::vec3& p, const glm::vec3& extent) {
  bool moved = false;
  for (int i = 0; i < 3; ++i) {
    if (p[i] < 0) {
      p[i] += extent[i];
      moved = true;
    } else if (p[i] >= extent[i]) {
      p[i] -= extent[i];
      moved = true;
    }
  }
  return moved;
}

// The scene in an engine world (with physics installed): one object per target, with a body
// without gravity and a box or sphere volume.
inline std::vector<Object*> populate(World& world, const Scene& scene) {
  std::vector<Object*> objects;
  for (const Target& t : scene.targets) {
    Object& o = world.createObject("Target");
    o.setPosition(t.position);
    o.setRotation(t.turn);
    auto& body = o.add<Body>();
    body.setUseGravity(false);
    body.setVelocity(t.velocity);
    if (t.sphere) {
      o.add<SphereVolume>().radius = t.size.x * 0.5f;
    } else {
      o.add<BoxVolume>().size = t.size;
    }
    objects.push_back(&o);
  }
  return objects;
}

// One step of the scene in the engine, wrapping the corridor first when it is time.
inline void step(World& world, PhysicsWorld& physics, const Scene& scene,
                 const std::vector<Object*>& objects, int number) {
  if (number % kWrapPeriod == 0) {
    for (Object* o : objects) {
      glm::vec3 p = o->position();
      if (wrap(p, scene.extent)) o->setPosition(p);
    }
  }
  physics.physicsStep(world, kStep);
}

}  // namespace bs::bench
