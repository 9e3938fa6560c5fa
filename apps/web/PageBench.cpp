#include "apps/web/PageBench.h"

#include <emscripten.h>

#include <iostream>

#include "bench/BusiestStage.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"

namespace bs {

Json runPageBench(const std::filesystem::path& assets) {
  constexpr int kFrames = 600;  // as draw_bench's simulation: ten seconds of play
  constexpr int kBuilds = 600;
  const auto busiest = bench::busiestStage(assets, std::cout);
  if (!busiest) return nullptr;
  const int level = busiest->world->quality().level();

  // The simulation, on a copy of the stage of its own, as draw_bench does it.
  bench::SettledStage stage(assets, busiest->scene);
  stage.world->quality().setLevel(level);
  double start = emscripten_get_now();
  for (int i = 0; i < kFrames; ++i) stage.world->frame(bench::kDt);
  const double simulate = (emscripten_get_now() - start) / kFrames;

  World& world = *busiest->world;
  const QualityPreset& quality = world.quality().presets()[static_cast<std::size_t>(level)];
  const std::unique_ptr<Font> font = Font::load(Font::defaultPath());
  DrawListBuilder builder(font.get());
  std::size_t shapes = 0;
  // The first build reads the models; draw_bench leaves it out as well: frames, not the load.
  builder.build(world, bench::kScreen * quality.resolutionScale, quality);
  start = emscripten_get_now();
  for (int i = 0; i < kBuilds; ++i) {
    shapes += builder.build(world, bench::kScreen * quality.resolutionScale, quality).shapeCount;
  }
  const double drawList = (emscripten_get_now() - start) / kBuilds;
  return {{"scene", busiest->scene}, {"level", level},    {"simulateMs", simulate},
          {"drawListMs", drawList},  {"frames", kFrames}, {"shapes", shapes / kBuilds}};
}

}  // namespace bs
