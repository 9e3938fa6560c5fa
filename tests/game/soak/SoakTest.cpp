// The soak: in one process, the pilot plays every stage for several seeds, then one stage runs on
// for a long time. The number of objects must stay bounded (copies leave as fast as they come)
// and, under the sanitizers, nothing may leak. Short by default; longer with
//   BROADSIDE_SOAK_SEEDS="1 2 3 4 5" BROADSIDE_SOAK_SECONDS=1800
//     build/asan-ubsan/tests/game_tests --gtest_filter='Soak.*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/stage/Stages.h"

namespace bs {
namespace {

// Far above any stage's crowd (a few hundred objects), far below a leak of copies per frame.
constexpr std::size_t kMostObjects = 4000;

std::vector<std::uint64_t> soakSeeds() {
  std::vector<std::uint64_t> seeds;
  std::istringstream in(std::getenv("BROADSIDE_SOAK_SEEDS") ? std::getenv("BROADSIDE_SOAK_SEEDS")
                                                            : "1");
  for (std::uint64_t s; in >> s;) seeds.push_back(s);
  return seeds;
}

double soakSeconds() {
  const char* s = std::getenv("BROADSIDE_SOAK_SECONDS");
  return s ? std::atof(s) : 60.0;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsDir_ =
        std::filesystem::temp_directory_path() / ("broadside-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(settingsDir_);
    registerShippedTypes(types_);
  }
  void TearDown() override { std::filesystem::remove_all(settingsDir_); }

  // A runner whose every frame counts the objects.
  RunnerOptions options(std::uint64_t seed) {
    RunnerOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.settingsDir = settingsDir_;
    o.seed = seed;
    o.echoLog = false;
    return o;
  }
  RunnerHooks counting() {
    RunnerHooks hooks = gameRunnerHooks();
    hooks.afterFrame = [this](World& w) { most_ = std::max(most_, w.objectCount()); };
    return hooks;
  }

  TypeRegistry types_;
  std::filesystem::path settingsDir_;
  std::size_t most_ = 0;
};

TEST_F(Soak, EveryStageForSeveralSeedsThenALongStageStayBounded) {
  for (const std::uint64_t seed : soakSeeds()) {
    for (const std::string& stage : game::Stages::of(BROADSIDE_ASSETS_DIR).scenes()) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", stage " << stage);
      game::resetGameStatics();
      std::filesystem::remove_all(settingsDir_);
      std::ostringstream out, err;
      Runner runner(types_, counting(), options(seed), out, err);
      const int status = runAutoplay(runner, stage, out, err);
      EXPECT_LE(status, 1) << err.str();  // won, lost or stuck: never a crash
      EXPECT_NE(out.str().find("\"outcome\""), std::string::npos) << out.str();
      EXPECT_LE(most_, kMostObjects);
    }
  }

  // The runner's way into play: the stage loads with the shop open and the scenario sets sail as
  // a finger would; then the boss's stage runs on, its timetable repeating (the vessel may sink:
  // the game-over panel then stays).
  game::resetGameStatics();
  std::filesystem::remove_all(settingsDir_);
  most_ = 0;
  const Json scenario = {{"dt", 1.0 / 60},
                         {"steps",
                          {{{"load", "4"}},
                           {{"frames", 1}},
                           {{"click", "Return_Button"}},
                           {{"seconds", soakSeconds()}},
                           {{"dump", "end"}}}}};
  std::ostringstream out, err;
  int status = 0;
  {
    RunnerOptions o = options(7);
    o.maxFrames = static_cast<std::uint64_t>(soakSeconds() * 60) + 1000;
    Runner runner(types_, counting(), o, out, err);
    status = runner.runScenario(scenario);
  }
  game::resetGameStatics();
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_GT(most_, 10u);
  EXPECT_LE(most_, kMostObjects);
}

}  // namespace
}  // namespace bs
