// A scenario file from outside, run by the headless runner over the shipped data with a small
// frame limit: a bad one fails a step or is refused, never crashes.
#include <sstream>

#include "apps/sim/Runner.h"
#include "engine/data/Assets.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  Json scenario;
  try {
    scenario = AssetLibrary::parseJson(fuzz::text(data, size), "fuzzed.json");
  } catch (const LoadError&) {
    return 0;
  }
  game::resetGameStatics();
  RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = 1;
  options.echoLog = false;
  options.maxFrames = 300;  // enough to reach a stage's first seconds, few enough to stay quick
  std::ostringstream out, err;
  try {
    Runner runner(fuzz::shippedTypes(), fuzz::shippedRunnerHooks(), options, out, err);
    runner.runScenario(scenario);
  } catch (const ScenarioError&) {
  }
  game::resetGameStatics();
  return 0;
}
