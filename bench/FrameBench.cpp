// The cost of the engine's frame with a stage's population of moving, spawning and expiring
// objects, of copying a template, and of checking a scene's data.
#include <benchmark/benchmark.h>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/time/Random.h"

namespace {
using namespace bs;

struct Drift : Behaviour {
  glm::vec3 velocity{0, 0, -8};
  template <class R>
  static void reflect(R& r) {
    r.field("velocity", &Drift::velocity);
  }
  void onUpdate() override {
    object().translate(velocity * world().time().deltaTime());
    if (object().position().z < -10 && !object().destroyRequested()) world().destroy(object());
  }
};

struct Source : Behaviour {
  TemplateRef copy;
  float period = 0.5f;
  template <class R>
  static void reflect(R& r) {
    r.field("copy", &Source::copy).field("period", &Source::period);
  }
  void onStart() override { startRoutine(cycle()); }
  Routine cycle() {
    for (;;) {
      co_await WaitSeconds{period};
      world().instantiate(copy, {world().random().range(-5, 5), 2, 60});
    }
  }
};

struct Escort : Behaviour {
  ObjectRef leader;
  float spacing = 2;
  template <class R>
  static void reflect(R& r) {
    r.field("leader", &Escort::leader).field("spacing", &Escort::spacing);
  }
};

const Json kTarget = Json::parse(R"({
  "tag": "Monster_04",
  "components": {"Drift": {"velocity": [0, 0, -8]}},
  "children": [{"name": "Body"}, {"name": "Head", "position": [0, 1, 0]}]
})");

void registerTypes(TypeRegistry& types) {
  types.add<Drift>("Drift");
  types.add<Source>("Source");
  types.add<Escort>("Escort");
}

// A stage with `sources` spawners, each copying a three-object target every half second; the
// targets fly 70 units at 8 units/s, so the population settles near sources × 18 targets.
void BM_StageFrame(benchmark::State& state) {
  TypeRegistry types;
  registerTypes(types);
  World world(types);
  installScenes(world);
  assets(world).compileTemplate(kTarget, "Target", "Target.json");
  Json objects = Json::array();
  for (int i = 0; i < state.range(0); ++i) {
    objects.push_back({{"name", "Source" + std::to_string(i)},
                       {"components", {{"Source", {{"copy", "Target"}}}}}});
  }
  scenes(world).loadInline(world, {{"objects", objects}}, "stage.json");
  for (int i = 0; i < 60 * 12; ++i) world.frame(1.0 / 60);  // settle the population
  for (auto _ : state) world.frame(1.0 / 60);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_StageFrame)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_CopyTemplate(benchmark::State& state) {
  TypeRegistry types;
  registerTypes(types);
  World world(types);
  auto target = installScenes(world).assets().compileTemplate(kTarget, "Target", "Target.json");
  for (auto _ : state) {
    Object& copy = world.instantiate(*target, {0, 0, 0});
    world.destroy(copy);
    world.frame(0);
  }
}
BENCHMARK(BM_CopyTemplate)->Unit(benchmark::kMicrosecond);

// Checking a scene of `objects` objects in a column, each with three fields and a reference to
// the one before it: the time to turn its data into a checked scene.
void BM_CompileScene(benchmark::State& state) {
  TypeRegistry types;
  registerTypes(types);
  World world(types);
  installScenes(world);
  Json objects = Json::array();
  for (int i = 0; i < state.range(0); ++i) {
    Json escort = {{"spacing", 3}};
    if (i > 0) escort["leader"] = "Ship" + std::to_string(i - 1);
    objects.push_back({{"name", "Ship" + std::to_string(i)},
                       {"components", {{"Drift", {{"velocity", {0, 0, 1}}}}, {"Escort", escort}}}});
  }
  const Json scene = {{"objects", objects}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(assets(world).compileScene(scene, "Column", "Column.json"));
  }
}
BENCHMARK(BM_CompileScene)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
