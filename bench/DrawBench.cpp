// The desktop frame's CPU side with the busiest stage's population, per quality level: the
// simulation (one frame of the game) and building the draw lists (shapes into instanced
// batches, the user interface into triangles), with the draw calls the frame makes, and the
// draw list once more with the most hit feedback a frame shows. The GPU's
// own time is not measured here: it depends on the machine's GL, not on our code.
//
// The busiest stage is found first, in play (apps/common/SettledStage.h): every figure is of a
// game being played, and the simulation says so if its stage stopped while it was timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "apps/common/SettledStage.h"
#include "engine/core/Feedback.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Models.h"
#include "engine/replay/StateHash.h"
#include "engine/services/Quality.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"

namespace {
using namespace bs;

using settle::kDt;
using settle::kScreen;
using Stage = settle::SettledStage;

Stage& busiestStage() {
  static std::unique_ptr<Stage> busiest = [] {
    auto best = settle::busiestStage(BROADSIDE_ASSETS_DIR, std::cerr);
    if (!best) {
      std::cerr << "no stage scenes in the build list\n";
      std::exit(1);
    }
    return best;
  }();
  return *busiest;
}

// Ten seconds of play from the settled population, on a copy of the stage of its own, so that
// every level starts from the same moment. The stage is in play from the first timed frame to
// the last, or the figure is refused.
void BM_Simulate(benchmark::State& state) {
  Stage stage(BROADSIDE_ASSETS_DIR, busiestStage().scene);
  World& world = *stage.world;
  world.quality().setLevel(static_cast<int>(state.range(0)));
  if (const std::string why = stage.notInPlay(); !why.empty()) {
    state.SkipWithError(("not in play: " + why).c_str());
    return;
  }
  for (auto _ : state) stage.frame();
  if (const std::string why = stage.notInPlay(); !why.empty())
    state.SkipWithError(("stopped while timed: " + why).c_str());
  state.counters["objects"] = static_cast<double>(world.objectCount());
}

void BM_BuildDrawList(benchmark::State& state) {
  World& world = *busiestStage().world;
  const QualityPreset& quality =
      world.quality().presets()[static_cast<std::size_t>(state.range(0))];
  static const std::unique_ptr<Font> font = Font::loadDefault();
  DrawListBuilder builder(font.get());
  // The first build reads the models: the frames are timed, not the load.
  const DrawList* list = &builder.build(world, kScreen * quality.resolutionScale, quality);
  for (auto _ : state) {
    list = &builder.build(world, kScreen * quality.resolutionScale, quality);
    benchmark::DoNotOptimize(list);
  }
  state.counters["drawCalls"] = static_cast<double>(list->drawCalls());
  state.counters["batches"] = static_cast<double>(list->batches.size());
  state.counters["shapes"] = static_cast<double>(list->shapeCount);
  state.counters["uiTriangles"] = static_cast<double>((list->ui.size() - list->uiPadding) / 3);
}

// The same at the top level with as much feedback as a frame shows at once: the latest things
// struck flashing and flinching, score gains rising over them, the camera shaking.
void BM_BuildDrawListWithFeedback(benchmark::State& state) {
  World& world = *busiestStage().world;
  Feedback& feedback = world.feedback();
  std::size_t struck = 0;
  world.visit([&](Object& o) {
    if (o.activeInScene() && !o.parent() && o.get<Shape>()) {
      feedback.struck(o);
      feedback.scoreGain(100, o.position());
      ++struck;
    }
    return struck == Feedback::kMaxFlashes;
  });
  feedback.shake(1);
  const QualityPreset& quality = world.quality().presets().back();
  static const std::unique_ptr<Font> font = Font::loadDefault();
  DrawListBuilder builder(font.get());
  const DrawList* list = nullptr;
  for (auto _ : state) {
    list = &builder.build(world, kScreen * quality.resolutionScale, quality);
    benchmark::DoNotOptimize(list);
  }
  state.counters["drawCalls"] = static_cast<double>(list->drawCalls());
  state.counters["flashedShapes"] = static_cast<double>(list->flashedShapes);
  state.counters["scoreGains"] = static_cast<double>(list->scoreGains);
  state.counters["uiTriangles"] = static_cast<double>((list->ui.size() - list->uiPadding) / 3);
  feedback.clear();
}

// A tap's hit test: the control a finger coming down on the topmost control on screen would
// reach, as the pointer routing finds it.
void BM_HitTest(benchmark::State& state) {
  World& world = *busiestStage().world;
  const UiSystem& ui = *world.system<UiSystem>();
  const std::vector<UiSystem::Drawn>& drawn = ui.placedDrawList();
  const auto top = std::find_if(drawn.rbegin(), drawn.rend(), [](const UiSystem::Drawn& d) {
    return d.element->as<Control>() != nullptr;
  });
  if (top == drawn.rend()) {
    state.SkipWithError("no control on screen");
    return;
  }
  const glm::vec2 at = top->pixels.center();
  for (auto _ : state) benchmark::DoNotOptimize(ui.controlAt(at));
}

BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

// The state hash a run takes once a second of game time (replays, broadside-sim --hash), of the
// whole busiest stage in play.
void BM_StateHash(benchmark::State& state) {
  World& world = *busiestStage().world;
  std::uint64_t hash = 0;
  for (auto _ : state) {
    hash = stateHash(world, "{}", StateHashScope::Whole);
    benchmark::DoNotOptimize(hash);
  }
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMicrosecond);

// Every shipped model read and built, as at load (the goal: all of them within 5 ms).
void BM_BuildModels(benchmark::State& state) {
  std::size_t triangles = 0, models = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    const ModelLibrary lib = ModelLibrary::load(BROADSIDE_ASSETS_DIR, errors);
    models = lib.models().size();
    triangles = 0;
    for (const Model& m : lib.models()) triangles += m.mesh.indices.size() / 3;
  }
  state.counters["models"] = static_cast<double>(models);
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildModels)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Simulate)
    ->DenseRange(0, 5)
    ->ArgName("level")
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDrawList)->DenseRange(0, 5)->ArgName("level")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDrawListWithFeedback)->Unit(benchmark::kMicrosecond);

}  // namespace
