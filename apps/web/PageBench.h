#pragma once

#include <filesystem>
#include <memory>

#include "apps/common/SettledStage.h"
#include "engine/core/Reflection.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"

namespace bs {

// The frame's CPU side of the busiest stage inside the page, as draw_bench measures it natively
// (apps/common/SettledStage.h: a stage in play): frames of simulation and draw-list builds, at the
// quality level the game starts with. The page runs each timed part as a call of its own, so that
// the bench's driver (tests/web/bench.mjs) can read the browser's CPU time of the page's thread
// around it, as draw_bench reports CPU time.
class PageBench {
 public:
  // Settles every stage and keeps the busiest.
  explicit PageBench(const std::filesystem::path& assets);

  // {"scene": "6", "level": 3, "shapes": 87, "notInPlay": ""}; null when the build list has no
  // stage. "notInPlay" is empty while the stage is in play, else what stopped it.
  Json about() const;
  // A fresh copy of the busiest stage to simulate, as draw_bench's BM_Simulate makes for each
  // repetition: the settling is not timed.
  void prepareSimulation();
  // Runs `frames` frames of that copy; the wall-clock milliseconds a frame took, or -1 when the
  // stage was not in play from the first frame to the last.
  double simulate(int frames);
  // Builds the busiest stage's draw lists `count` times; the wall-clock milliseconds a build took.
  double buildDrawLists(int count);

 private:
  std::filesystem::path assets_;
  std::unique_ptr<settle::SettledStage> busiest_;
  std::unique_ptr<settle::SettledStage> simulated_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<DrawListBuilder> builder_;
  std::size_t shapes_ = 0;
};

}  // namespace bs
