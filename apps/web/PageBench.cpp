/*
 * Times a frame's CPU work on the page's clock, as an average over many rounds. Draw lists are
 * built from the stage chosen at construction, while simulation runs on a separate copy of the
 * same scene, so stepping it does not change what is drawn. prepareSimulation has to come before
 * simulate, which otherwise returns 0.
 */
#include "apps/web/PageBench.h"

#include <emscripten.h>

#include <iostream>

#include "engine/services/Quality.h"

namespace bs {

PageBench::PageBench(const std::filesystem::path& assets)
    : assets_(assets), busiest_(settle::busiestStage(assets, std::cout)) {
  // Without a stage the font and builder stay null; the other methods return early in that case.
  if (!busiest_) return;
  World& world = *busiest_->world;
  font_ = Font::loadDefault();
  builder_ = std::make_unique<DrawListBuilder>(font_.get());
  // The first build reads the models; draw_bench leaves it out as well: frames, not the load.
  const QualityPreset& quality = world.quality().current();
  shapes_ = builder_->build(world, settle::kScreen * quality.resolutionScale, quality).shapeCount;
}

Json PageBench::about() const {
  if (!busiest_) return nullptr;
  // Empty when the stage is in play as it is timed; else what stopped it.
  return {{"scene", busiest_->scene},
          {"level", busiest_->world->quality().level()},
          {"shapes", shapes_},
          {"notInPlay", busiest_->notInPlay()}};
}

void PageBench::prepareSimulation() {
  if (!busiest_) return;
  // Frees the previous copy before the next is built, so the two never exist together.
  simulated_.reset();
  simulated_ = std::make_unique<settle::SettledStage>(assets_, busiest_->scene);
  simulated_->world->quality().setLevel(busiest_->world->quality().level());
}

double PageBench::simulate(int frames) {
  if (!simulated_ || frames <= 0) return 0;
  // Checked before and after the timed loop, outside the measured time.
  if (!simulated_->notInPlay().empty()) return -1;
  const double start = emscripten_get_now();
  for (int i = 0; i < frames; ++i) simulated_->frame();
  const double ms = (emscripten_get_now() - start) / frames;
  return simulated_->notInPlay().empty() ? ms : -1;
}

double PageBench::buildDrawLists(int count) {
  if (!busiest_ || count <= 0) return 0;
  World& world = *busiest_->world;
  const QualityPreset& quality = world.quality().current();
  const double start = emscripten_get_now();
  for (int i = 0; i < count; ++i)
    builder_->build(world, settle::kScreen * quality.resolutionScale, quality);
  return (emscripten_get_now() - start) / count;
}

}  // namespace bs
