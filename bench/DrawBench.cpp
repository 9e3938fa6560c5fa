// The desktop frame's CPU side with the busiest stage's population, per quality level: the
// simulation (one frame of the game) and building the draw lists (shapes into instanced
// batches, the user interface into triangles), with the draw calls the frame makes. The GPU's
// own time is not measured here: it depends on the machine's GL, not on our code.
//
// The busiest stage is found first: each shipped stage is played for kSettleSeconds as a player
// would start it (the general cannon chosen in the shop, the shot button tapped twice a second)
// and the one with the most shapes on screen is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"

namespace {
using namespace bs;

constexpr double kDt = 1.0 / 60;
constexpr double kSettleSeconds = 30;
constexpr glm::vec2 kScreen{1280, 720};

struct Stage {
  TypeRegistry types;
  std::unique_ptr<World> world;
  std::string scene;

  explicit Stage(const std::string& name) : scene(name) {
    registerShippedTypes(types);
    game::resetGameStatics();
    WorldOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.seed = 11;
    world = makeWorld(types, o);
    scenes(*world).load(*world, name);
    UiSystem& ui = *world->system<UiSystem>();
    auto tap = [&](const char* name) {
      if (Object* o = world->findByName(name)) ui.click(*o);
      world->frame(kDt);
    };
    for (int i = 0; i < 60; ++i) world->frame(kDt);
    tap("Cannon_General_Button");
    tap("Return_Button");
    for (int i = 0; i < static_cast<int>(kSettleSeconds / kDt); ++i) {
      if (i % 30 == 0) {
        if (Object* fire = world->findByName("Shot_Button")) ui.click(*fire);
      }
      world->frame(kDt);
    }
  }
};

std::size_t shapesOnScreen(World& world) {
  DrawListBuilder builder(nullptr);
  return builder.build(world, kScreen, world.quality().presets().back()).shapeCount;
}

Stage& busiestStage() {
  static std::unique_ptr<Stage> busiest = [] {
    std::unique_ptr<Stage> best;
    std::size_t most = 0;
    TypeRegistry types;
    registerShippedTypes(types);
    World probe(types, {BROADSIDE_ASSETS_DIR, {}, 1});
    installScenes(probe).readBuildList();
    // Stages are the scenes named by their build index, from 2 on.
    for (int i = 2; i < static_cast<int>(scenes(probe).buildList().size()); ++i) {
      const std::string name = scenes(probe).buildList()[static_cast<std::size_t>(i)];
      if (name != std::to_string(i)) continue;
      auto stage = std::make_unique<Stage>(name);
      const std::size_t shapes = shapesOnScreen(*stage->world);
      std::cerr << "stage scene \"" << name << "\": " << stage->world->objectCount() << " objects, "
                << shapes << " shapes after " << kSettleSeconds << " s\n";
      if (!best || shapes > most) {
        most = shapes;
        best = std::move(stage);
      }
    }
    if (!best) {
      std::cerr << "no stage scenes in the build list\n";
      std::exit(1);
    }
    std::cerr << "benchmarking stage scene \"" << best->scene << "\"\n";
    return best;
  }();
  return *busiest;
}

// Ten seconds of play from the settled population, on a copy of the stage of its own, so that
// every level starts from the same moment.
void BM_Simulate(benchmark::State& state) {
  Stage stage(busiestStage().scene);
  World& world = *stage.world;
  world.quality().setLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) world.frame(kDt);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}

void BM_BuildDrawList(benchmark::State& state) {
  World& world = *busiestStage().world;
  const QualityPreset& quality =
      world.quality().presets()[static_cast<std::size_t>(state.range(0))];
  static const std::unique_ptr<Font> font = Font::load(Font::defaultPath());
  DrawListBuilder builder(font.get());
  const DrawList* list = nullptr;
  for (auto _ : state) {
    list = &builder.build(world, kScreen * quality.resolutionScale, quality);
    benchmark::DoNotOptimize(list);
  }
  state.counters["drawCalls"] = static_cast<double>(list->drawCalls());
  state.counters["batches"] = static_cast<double>(list->batches.size());
  state.counters["shapes"] = static_cast<double>(list->shapeCount);
  state.counters["uiTriangles"] = static_cast<double>(list->ui.size() / 3);
}

BENCHMARK(BM_Simulate)
    ->DenseRange(0, 5)
    ->ArgName("level")
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDrawList)->DenseRange(0, 5)->ArgName("level")->Unit(benchmark::kMicrosecond);

}  // namespace
