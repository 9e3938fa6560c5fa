// gpu_bench: the busiest stage drawn by the desktop renderer at 1280x720 on this machine's GL,
// per quality level: milliseconds a frame (the picture finished, read back once per run), draw
// calls and triangles. Needs a display or SDL_VIDEODRIVER=offscreen. Arguments: frames a
// level (40), and a stage scene to draw instead of the busiest.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "apps/broadside/FrontEnd.h"
#include "apps/common/SettledStage.h"

int main(int argc, char** argv) {
  using namespace bs;
  using Clock = std::chrono::steady_clock;
  const int frames = argc > 1 ? std::atoi(argv[1]) : 40;
  // A stage scene named on the command line, or the busiest.
  std::unique_ptr<settle::SettledStage> stage =
      argc > 2 ? std::make_unique<settle::SettledStage>(BROADSIDE_ASSETS_DIR, argv[2])
               : settle::busiestStage(BROADSIDE_ASSETS_DIR, std::cerr);
  if (!stage) return 1;
  // A frame of a game in play is drawn, never a stopped one (a panel over a frozen stage).
  if (const std::string why = stage->notInPlay(); !why.empty()) {
    std::fprintf(stderr, "gpu_bench: stage scene \"%s\" is not in play: %s\n", stage->scene.c_str(),
                 why.c_str());
    return 1;
  }
  World& world = *stage->world;
  FrontEndOptions options;
  options.sound = false;
  options.window.size = {1280, 720};
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  try {
    FrontEnd frontEnd(options);
    frontEnd.window().setVsync(false);
    const auto attachment = frontEnd.attached(world);
    std::printf("level  name        ms/frame  drawCalls  triangles\n");
    for (int level = 0; level < world.quality().count(); ++level) {
      world.quality().setLevel(level);
      frontEnd.render();
      frontEnd.screenshot();  // the first frame at a level builds its targets: not timed
      const auto start = Clock::now();
      for (int i = 0; i < frames; ++i) {
        world.frame(0);  // the same moment each frame: only the drawing is measured
        frontEnd.render();
        frontEnd.present();
      }
      frontEnd.screenshot();
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
      std::printf("%5d  %-10s  %8.2f  %9zu  %9zu\n", level, world.quality().current().name.c_str(),
                  ms, frontEnd.lastDrawCalls(), frontEnd.lastTriangles());
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "gpu_bench: %s\n", e.what());
    return 3;
  }
  return 0;
}
