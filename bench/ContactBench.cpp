// The contact step on a crowd of moving trigger volumes, beside the same scenes run in the same
// process through two peers' broad phases: Bullet's (btDbvtBroadphase and bt32BitAxisSweep3,
// each with Bullet's narrow phase) and Box2D's dynamic tree.
//
// The scenes (bench/ContactScenes.h), each at 100, 1,000, 10,000 and 100,000 volumes:
//   Stage:   targets about a unit across spread over a corridor 20 wide and 10 high, as deep
//            as it must be to keep a stage's density (100 deep per 100 targets).
//   Crowded: all of them in one 20 × 10 × 100 corridor, shrunk so that the same share of them
//            overlaps.
// Every run moves its volumes the same way and wraps the corridor at the same steps.
//
// "per_volume" is the time of one step divided by the number of volumes; "pairs" counts the
// pairs found touching per step, so that the runs are seen to do the same work. Ours runs the
// engine's own physics step (bodies integrate, then contacts, swept over the step, so a pair
// that met on the way counts too). Bullet's runs call performDiscreteCollisionDetection and
// count the manifolds with contacts. Box2D's tree is 2D: it holds the volumes' floor plan (x
// and z, the corridor's long axes), keeps the pairs whose fat boxes overlap as Box2D's contact
// list does ("candidates"), and the engine's shape tests settle which of those touch in 3D.
//
// After the runs a table gives, per scene and size, each peer's time over ours.

#include <benchmark/benchmark.h>
#include <box2d/b2_broad_phase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/ContactScenes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace {

using namespace bs::bench;

void setCounters(benchmark::State& state, std::size_t volumes, double pairs) {
  state.counters["per_volume"] = benchmark::Counter(
      static_cast<double>(volumes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pairs"] = pairs / static_cast<double>(state.iterations());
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
  setCounters(state, objects.size(), pairs);
}

// The targets' positions, moved and wrapped as the engine's run moves them.
struct Positions {
  explicit Positions(const Scene& s) : scene(s) {
    for (const Target& t : s.targets) at.push_back(t.position);
  }
  // The wrap first, then the motion, as in bs::bench::step: the same positions to the bit.
  void advance(int number) {
    const bool wrapping = number % kWrapPeriod == 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
      glm::vec3& p = at[i];
      if (wrapping) wrap(p, scene.extent);
      p += scene.targets[i].velocity * kStep;
    }
  }
  const Scene& scene;
  std::vector<glm::vec3> at;
};

enum class BulletBroadPhase { Dbvt, AxisSweep };

void Bullet(benchmark::State& state, Layout layout, BulletBroadPhase kind) {
  const Scene scene = makeScene(static_cast<int>(state.range(0)), layout);
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  std::unique_ptr<btBroadphaseInterface> broadphase;
  if (kind == BulletBroadPhase::Dbvt) {
    broadphase = std::make_unique<btDbvtBroadphase>();
  } else {
    // The corridor with room for what passes an end before the wrap and for the largest box.
    const btVector3 low(-8, -8, -8);
    const btVector3 high(scene.extent.x + 8, scene.extent.y + 8, scene.extent.z + 8);
    broadphase = std::make_unique<bt32BitAxisSweep3>(
        low, high, static_cast<unsigned>(scene.targets.size() + 2));
  }
  btCollisionWorld collisionWorld(&dispatcher, broadphase.get(), &configuration);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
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
  }
  collisionWorld.performDiscreteCollisionDetection();

  Positions positions(scene);
  double pairs = 0;
  int number = 0;
  for (auto _ : state) {
    positions.advance(++number);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const glm::vec3& p = positions.at[i];
      objects[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    collisionWorld.performDiscreteCollisionDetection();
    int touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    pairs += touching;
  }
  setCounters(state, objects.size(), pairs);
}

// Box2D's broad phase as its world drives it: proxies move with their displacement (and are
// only reinserted once they leave their fat box), new pairs come from UpdatePairs, and the
// standing pairs are kept until their fat boxes part.
class Box2DRun {
 public:
  explicit Box2DRun(const Scene& scene) : positions_(scene) {
    for (std::size_t i = 0; i < scene.targets.size(); ++i) {
      const Target& t = scene.targets[i];
      const bs::physics::Form form =
          t.sphere ? bs::physics::Form{bs::physics::Form::Kind::Ball, glm::vec3(0.0f),
                                       glm::vec3(t.size.x * 0.5f, 0.0f, 0.0f)}
                   : bs::physics::Form{bs::physics::Form::Kind::Box, glm::vec3(0.0f), t.size};
      shapes_.push_back(bs::physics::place<3>(form, {t.position, t.turn, glm::vec3(1.0f)}));
      const bs::physics::Aabb<3> box = bs::physics::bounds(shapes_.back());
      halves_.push_back((box.max - box.min) * 0.5f);
      proxies_.push_back(broad_.CreateProxy(floorPlan(i), userData(i)));
    }
    broad_.UpdatePairs(this);
  }

  // Returns the pairs touching after the step.
  int step(int number) {
    const std::vector<glm::vec3> before = positions_.at;
    positions_.advance(number);
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
      shapes_[i].center = positions_.at[i];
      const glm::vec3 moved = positions_.at[i] - before[i];
      broad_.MoveProxy(proxies_[i], floorPlan(i), b2Vec2(moved.x, moved.z));
    }
    broad_.UpdatePairs(this);
    int touching = 0;
    for (std::size_t k = 0; k < pairs_.size();) {
      const auto [a, b] = pairs_[k];
      if (!broad_.TestOverlap(proxies_[a], proxies_[b])) {
        known_.erase(key(a, b));
        pairs_[k] = pairs_.back();
        pairs_.pop_back();
        continue;
      }
      touching += heightsMeet(a, b) && bs::physics::overlaps(shapes_[a], shapes_[b]);
      ++k;
    }
    return touching;
  }
  std::size_t candidates() const { return pairs_.size(); }

  // Called by UpdatePairs for each pair of fat boxes that overlap and one of which moved.
  void AddPair(void* a, void* b) {
    const auto ia = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a));
    const auto ib = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(b));
    if (known_.insert(key(ia, ib)).second) pairs_.emplace_back(ia, ib);
  }

 private:
  static void* userData(std::size_t i) { return reinterpret_cast<void*>(std::uintptr_t{i}); }
  static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
  }
  b2AABB floorPlan(std::size_t i) const {
    const glm::vec3& p = positions_.at[i];
    const glm::vec3& h = halves_[i];
    b2AABB box;
    box.lowerBound = b2Vec2(p.x - h.x, p.z - h.z);
    box.upperBound = b2Vec2(p.x + h.x, p.z + h.z);
    return box;
  }
  bool heightsMeet(std::uint32_t a, std::uint32_t b) const {
    return positions_.at[a].y - halves_[a].y <= positions_.at[b].y + halves_[b].y &&
           positions_.at[b].y - halves_[b].y <= positions_.at[a].y + halves_[a].y;
  }

  Positions positions_;
  std::vector<bs::physics::Shape<3>> shapes_;
  std::vector<glm::vec3> halves_;  // of each shape's bounds
  std::vector<std::int32_t> proxies_;
  b2BroadPhase broad_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;  // standing: fat boxes overlap
  std::unordered_set<std::uint64_t> known_;
};

void Box2D(benchmark::State& state, Layout layout) {
  const Scene scene = makeScene(static_cast<int>(state.range(0)), layout);
  Box2DRun run(scene);
  double pairs = 0;
  double candidates = 0;
  int number = 0;
  for (auto _ : state) {
    pairs += run.step(++number);
    candidates += static_cast<double>(run.candidates());
  }
  setCounters(state, scene.targets.size(), pairs);
  state.counters["candidates"] = candidates / static_cast<double>(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

void BulletDbvt(benchmark::State& state, Layout layout) {
  Bullet(state, layout, BulletBroadPhase::Dbvt);
}
void BulletAxisSweep(benchmark::State& state, Layout layout) {
  Bullet(state, layout, BulletBroadPhase::AxisSweep);
}

BENCHMARK_CAPTURE(Broadside, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(BulletDbvt, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(BulletAxisSweep, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(Box2D, Stage, Layout::Stage)->Apply(sizes);
BENCHMARK_CAPTURE(Broadside, Crowded, Layout::Crowded)->Apply(sizes);
BENCHMARK_CAPTURE(BulletDbvt, Crowded, Layout::Crowded)->Apply(sizes);
BENCHMARK_CAPTURE(BulletAxisSweep, Crowded, Layout::Crowded)->Apply(sizes);
BENCHMARK_CAPTURE(Box2D, Crowded, Layout::Crowded)->Apply(sizes);

// Prints the runs as the console does and keeps each one's time per volume and pairs, by
// scene and size ("Stage/1000") and by runner ("Broadside", "BulletDbvt", ...). With
// repetitions, the medians are kept.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    double perVolume;
    double pairs;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // "Runner/Scene/Size[_median]".
      std::vector<std::string> parts;
      std::string name = run.benchmark_name();
      if (const auto cut = name.find('_'); cut != std::string::npos) name.resize(cut);
      for (std::size_t from = 0;;) {
        const std::size_t to = name.find('/', from);
        parts.push_back(name.substr(from, to - from));
        if (to == std::string::npos) break;
        from = to + 1;
      }
      if (parts.size() != 3) continue;
      const std::string& runner = parts[0];
      const auto perVolume = run.counters.find("per_volume");
      const auto pairs = run.counters.find("pairs");
      if (perVolume == run.counters.end() || pairs == run.counters.end()) continue;
      // A lone run, or the median of repetitions, whichever comes last.
      figures_[parts[1] + "/" + parts[2]][runner] = {perVolume->second.value * 1e9,
                                                     pairs->second.value};
      if (std::find(runners_.begin(), runners_.end(), runner) == runners_.end()) {
        runners_.push_back(runner);
      }
    }
  }

  void printRatios() const {
    std::printf("\nPeers' time per volume over ours (pairs found per step in brackets)\n");
    std::printf("%-16s %14s", "scene/volumes", "Broadside ns");
    for (const std::string& r : runners_) {
      if (r != "Broadside") std::printf(" %22s", r.c_str());
    }
    std::printf("\n");
    for (const auto& [scene, byRunner] : figures_) {
      const auto ours = byRunner.find("Broadside");
      if (ours == byRunner.end()) continue;
      std::printf("%-16s %7.1f (%5.1f)", scene.c_str(), ours->second.perVolume, ours->second.pairs);
      for (const std::string& r : runners_) {
        if (r == "Broadside") continue;
        const auto peer = byRunner.find(r);
        if (peer == byRunner.end()) {
          std::printf(" %22s", "-");
          continue;
        }
        std::printf("   %8.1f× (%5.1f)", peer->second.perVolume / ours->second.perVolume,
                    peer->second.pairs);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::map<std::string, Figure>> figures_;
  std::vector<std::string> runners_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
