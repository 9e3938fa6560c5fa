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

#include "bench/ContactScenes.h"
#include "engine/core/World.h"
#include "engine/data/Reflection.h"
#include "engine/physics/Physics.h"

namespace {

using namespace bs::bench;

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
  const std::vector<bs::Object*> objects = populate(world, scene);
  world.frame(kStep);  // start hooks, and the first step
  bs::PhysicsWorld& physics = *world.system<bs::PhysicsWorld>();

  double pairs = 0;
  int number = 0;
  for (auto _ : state) {
    step(world, physics, scene, objects, ++number);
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
  int number = 0;
  for (auto _ : state) {
    const bool wrapping = ++number % kWrapPeriod == 0;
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
