// live_bench: the frame's CPU side in live play. The pilot plays the whole game (broadside-sim
// --autoplay) once per quality level; every frame of a stage in play (game time running) has its
// simulation and its draw lists timed, and the bench prints the median, 95th and 99th
// percentiles per stage and level, in microseconds of the thread's CPU time (what other
// processes take of the core is not counted; the clock's own cost is taken off).
//
// The same game is played at every level, which the bench checks: the pilot's lines must be the
// same at every level (the draw list is presentation only), or it exits 1.
//
//   build/default/bench/live_bench [SEED]      (seed 1 by default)
//   BROADSIDE_LIVE_LEVELS="0 5" build/default/bench/live_bench   (only those levels)
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/services/Quality.h"
#include "game/Game.h"

namespace {
using namespace bs;

constexpr glm::vec2 kScreen{1920, 1080};  // broadside-sim's screen: the pilot plays as it does

// Nanoseconds of this thread's CPU time.
std::int64_t threadNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What reading the clock twice costs, to take off every figure: the median of many reads.
std::int64_t clockCost() {
  std::vector<std::int64_t> d(2001);
  for (auto& x : d) {
    const std::int64_t a = threadNanos();
    x = threadNanos() - a;
  }
  std::nth_element(d.begin(), d.begin() + 1000, d.end());
  return d[1000];
}

struct Samples {
  std::vector<double> simulate, drawList;  // microseconds
};

// The nearest-rank percentile of `v` (sorted here).
double percentile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

bool isStage(const World& world) {
  const int index = world.buildIndex();
  return index >= 2 && world.sceneName() == std::to_string(index);
}

struct LevelRun {
  std::string lines;                      // the pilot's, to check the game is the same
  std::map<std::string, Samples> stages;  // by scene
};

LevelRun play(const TypeRegistry& types, const Font& font, int level, std::uint64_t seed,
              std::int64_t clockCost) {
  LevelRun run;
  DrawListBuilder builder(&font);
  std::int64_t start = 0;
  RunnerHooks hooks = gameRunnerHooks();
  hooks.beforeFrame = [&](World&) { start = threadNanos(); };
  auto after = hooks.afterFrame;
  hooks.afterFrame = [&](World& world) {
    const std::int64_t simulated = threadNanos() - start - clockCost;
    if (after) after(world);
    if (!isStage(world) || world.time().deltaTime() <= 0) return;  // not in play
    const QualityPreset& quality = world.quality().current();
    const std::int64_t drawStart = threadNanos();
    builder.build(world, kScreen * quality.resolutionScale, quality);
    const std::int64_t drawn = threadNanos() - drawStart - clockCost;
    Samples& s = run.stages[world.sceneName()];
    s.simulate.push_back(static_cast<double>(simulated) / 1000);
    s.drawList.push_back(static_cast<double>(drawn) / 1000);
  };
  RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = seed;
  options.echoLog = false;
  options.screenSize = kScreen;
  options.qualityLevel = level;
  std::ostringstream out, err;
  game::resetGameStatics();
  Runner runner(types, hooks, options, out, err);
  if (runAutoplay(runner, "", out, err) != 0) {
    std::cerr << "live_bench: the pilot got stuck at level " << level << ":\n" << out.str();
    std::exit(1);
  }
  run.lines = out.str();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  std::vector<int> levels;
  if (const char* only = std::getenv("BROADSIDE_LIVE_LEVELS")) {
    std::istringstream in(only);
    for (int level; in >> level;) levels.push_back(level);
  }
  TypeRegistry types;
  registerToolTypes(types);
  const std::unique_ptr<Font> font = Font::loadDefault();
  if (levels.empty()) {
    World probe(types, {BROADSIDE_ASSETS_DIR, {}, 1});
    for (int level = 0; level < probe.quality().count(); ++level) levels.push_back(level);
  }
  const std::int64_t cost = clockCost();
  std::printf(
      "live play, the pilot's whole game, seed %llu: CPU microseconds a frame of a stage "
      "in play (clock cost %lld ns taken off)\n",
      static_cast<unsigned long long>(seed), static_cast<long long>(cost));
  std::printf("level  stage   frames   simulate med / p95 / p99     draw list med / p95 / p99\n");
  std::string firstLines;
  for (int level : levels) {
    LevelRun run = play(types, *font, level, seed, cost);
    if (firstLines.empty()) {
      firstLines = run.lines;
    } else if (run.lines != firstLines) {
      std::cerr << "live_bench: the game played differently at level " << level << ":\n"
                << run.lines << "against\n"
                << firstLines;
      return 1;
    }
    Samples all;
    auto row = [&](const std::string& name, Samples& s) {
      const std::size_t n = s.simulate.size();
      const double sm = percentile(s.simulate, 0.5), s95 = percentile(s.simulate, 0.95),
                   s99 = percentile(s.simulate, 0.99);
      const double dm = percentile(s.drawList, 0.5), d95 = percentile(s.drawList, 0.95),
                   d99 = percentile(s.drawList, 0.99);
      std::printf("%5d  %-6s  %6zu   %7.2f / %6.2f / %6.2f   %7.2f / %6.2f / %6.2f\n", level,
                  name.c_str(), n, sm, s95, s99, dm, d95, d99);
    };
    for (auto& [scene, s] : run.stages) {
      all.simulate.insert(all.simulate.end(), s.simulate.begin(), s.simulate.end());
      all.drawList.insert(all.drawList.end(), s.drawList.begin(), s.drawList.end());
      row(scene, s);
    }
    row("all", all);
  }
  std::printf("the pilot's lines, the same at every level:\n%s", firstLines.c_str());
  return 0;
}
