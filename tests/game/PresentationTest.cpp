// Looks are presentation only: a stage played with every frame drawn (models, motion, bursts,
// trails, shadows, hit flashes, score gains at the top quality, with and without reduced motion)
// ends in the same state as the same stage never drawn. A monster is put in the first shot's way
// so that a hit's feedback is among what is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/Feedback.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DrawList.h"
#include "engine/services/Quality.h"
#include "game/Game.h"

namespace bs {
namespace {

enum class Drawn { Never, EveryFrame, WithReducedMotion };

Json play(Drawn drawing) {
  const bool drawn = drawing != Drawn::Never;
  TypeRegistry types;
  registerShippedTypes(types);
  game::resetGameStatics();
  RunnerHooks hooks = gameRunnerHooks();
  DrawListBuilder builder(nullptr);
  std::size_t particles = 0, flashed = 0, gains = 0;
  if (drawn) {
    hooks.afterFrame = [&](World& world) {
      world.feedback().setReducedMotion(drawing == Drawn::WithReducedMotion);
      const DrawList& list = builder.build(world, {1280, 720}, world.quality().presets().back());
      particles += list.particleCount;
      flashed += list.flashedShapes;
      gains += list.scoreGains;
    };
  }
  RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.settingsDir = std::filesystem::temp_directory_path() /
                        ("broadside-presentation-" + std::to_string(static_cast<int>(drawing)));
  options.seed = 21;
  options.echoLog = false;
  std::ostringstream out, err;
  Runner runner(types, hooks, options, out, err);
  const Json scenario = Json::parse(R"({"dt": 0.0166667, "steps": [
      {"load": "3"}, {"seconds": 1},
      {"click": "Cannon_General_Button"}, {"click": "Return_Button"},
      {"spawn": {"template": "Monster_01", "position": [0, 0.6, 12]}},
      {"press": "Shot_Button"}, {"pad": [0.3, 0]}, {"seconds": 8},
      {"pad": [-0.4, 0]}, {"seconds": 8}, {"release": "Shot_Button"}, {"seconds": 2}]})");
  EXPECT_EQ(runner.runScenario(scenario), 0) << err.str();
  if (drawn) {
    EXPECT_GT(particles, 0u) << "bursts and trails were drawn along the way";
    EXPECT_GT(flashed, 0u) << "things struck flashed";
    EXPECT_GT(gains, 0u) << "score gains rose";
  }
  std::filesystem::remove_all(options.settingsDir);
  return runner.dump("end");
}

TEST(Presentation, DrawingTheGameChangesNothingInIt) {
  const Json plain = play(Drawn::Never);
  EXPECT_EQ(plain, play(Drawn::EveryFrame));
  EXPECT_EQ(plain, play(Drawn::WithReducedMotion));
}

}  // namespace
}  // namespace bs
