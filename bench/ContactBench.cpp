// The contact step on a crowd of moving trigger volumes, beside the same scene run through
// Bullet's broad and narrow phase.
//
// Two scenes, each at 100, 1,000 and 10,000 volumes:
//   Stage:   targets about a unit across spread over a corridor 20 wide and 10 high, as deep
//            as it must be to keep a stage's density (100 deep per 100 targets).
//   Crowded: all of them in one 20 × 10 × 100 corridor, shrunk so that the same share of them
//            overlaps.
// Boxes (turned at random) and spheres move at constant velocities, mostly streaming down the
// corridor; the corridor wraps around (checked every 16 steps, alike for both) so the density
// holds however long the run. A few percent of the volumes overlap another at any time ("pairs"
// counts the overlapping pairs per step).
//
// "per_volume" is the time of one step divided by the number of volumes. Ours runs the engine's
// own physics step (bodies integrate, then contacts, swept); Bullet's run moves its collision
// objects the same way and calls performDiscreteCollisionDetection with a btDbvtBroadphase.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWrapPeriod = 16;  // steps between wrap checks: at most 3.2 units past an end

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

Scene makeScene(int count, Layout layout) {
  Scene scene;
  // Sizes and speeds are those of the stage; the crowded corridor shrinks everything alike.
  const float shrink =
      layout == Layout::Stage ? 1.0f : std::cbrt(100.0f / static_cast<float>(count));
  scene.extent = layout == Layout::Stage ? glm::vec3(20, 10, static_cast<float>(count))
                                         : glm::vec3(20, 10, 100);
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    Target t;
    t.position = glm::vec3(unit(rng), unit(rng), unit(rng)) * scene.extent;
    // Streaming towards the player at 2 to 10 units/s, drifting a little sideways.
    t.velocity = glm::vec3(unit(rng) * 2 - 1, unit(rng) - 0.5f, -(2 + 8 * unit(rng))) * shrink;
    t.turn = glm::angleAxis(unit(rng) * 6.2832f,
                            glm::normalize(glm::vec3(unit(rng) - 0.5f, 1, unit(rng) - 0.5f)));
    t.sphere = i % 3 == 0;
    t.size = t.sphere ? glm::vec3(0.6f + 1.0f * unit(rng))
                      : glm::vec3(0.4f + unit(rng), 0.4f + unit(rng), 0.4f + unit(rng));
    t.size *= shrink;
    scene.targets.push_back(t);
  }
  return scene;
}

// The corridor wraps around: what leaves one side comes back on the other.
bool wrap(glm::vec3& p, const glm::vec3& extent) {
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

void setCounters(benchmark::State& state, std::size_t volumes, double pairs) {
  state.counters["per_volume"] = benchmark::Counter(
      static_cast<double>(volumes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pairs"] = pairs;
}

void Broadside(benchmark::State& state, Layout layout) {
  const Scene scene = makeScene(static_cast<int>(state.range(0)), layout);
  bs::TypeRegistry types;
  bs::registerPhysicsTypes(types);
  bs::World world(types);
  bs::installPhysics(world);
  std::vector<bs::Object*> objects;
  for (const Target& t : scene.targets) {
    bs::Object& o = world.createObject("Target");
    o.setPosition(t.position);
    o.setRotation(t.turn);
    auto& body = o.add<bs::Body>();
    body.setUseGravity(false);
    body.setVelocity(t.velocity);
    if (t.sphere) {
      o.add<bs::SphereVolume>().radius = t.size.x * 0.5f;
    } else {
      o.add<bs::BoxVolume>().size = t.size;
    }
    objects.push_back(&o);
  }
  world.frame(kStep);  // start hooks, and the first step
  bs::PhysicsWorld& physics = *world.system<bs::PhysicsWorld>();

  double pairs = 0;
  int step = 0;
  for (auto _ : state) {
    if (++step % kWrapPeriod == 0) {
      for (bs::Object* o : objects) {
        glm::vec3 p = o->position();
        if (wrap(p, scene.extent)) o->setPosition(p);
      }
    }
    physics.physicsStep(world, kStep);
    pairs += static_cast<double>(physics.contactCount());
  }
  setCounters(state, objects.size(), pairs / static_cast<double>(state.iterations()));
}

void Bullet(benchmark::State& state, Layout layout) {
  const Scene scene = makeScene(static_cast<int>(state.range(0)), layout);
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld collisionWorld(&dispatcher, &broadphase, &configuration);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<glm::vec3> positions;
  for (const Target& t : scene.targets) {
    if (t.sphere) {
      shapes.push_back(std::make_unique<btSphereShape>(t.size.x * 0.5f));
    } else {
      shapes.push_back(
          std::make_unique<btBoxShape>(btVector3(t.size.x, t.size.y, t.size.z) * 0.5f));
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shapes.back().get());
    object->setCollisionFlags(object->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setActivationState(DISABLE_DEACTIVATION);
    object->setWorldTransform(btTransform(btQuaternion(t.turn.x, t.turn.y, t.turn.z, t.turn.w),
                                          btVector3(t.position.x, t.position.y, t.position.z)));
    collisionWorld.addCollisionObject(object.get());
    objects.push_back(std::move(object));
    positions.push_back(t.position);
  }
  collisionWorld.performDiscreteCollisionDetection();

  double pairs = 0;
  int step = 0;
  for (auto _ : state) {
    const bool wrapping = ++step % kWrapPeriod == 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      glm::vec3& p = positions[i];
      p += scene.targets[i].velocity * kStep;
      if (wrapping) wrap(p, scene.extent);
      objects[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    collisionWorld.performDiscreteCollisionDetection();
    int touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    pairs += touching;
  }
  setCounters(state, objects.size(), pairs / static_cast<double>(state.iterations()));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(Broadside, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(Bullet, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(Broadside, Crowded, Layout::Crowded)->Apply(sizes);
BENCHMARK_CAPTURE(Bullet, Crowded, Layout::Crowded)->Apply(sizes);

}  // namespace
