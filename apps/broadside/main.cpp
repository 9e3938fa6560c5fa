// broadside: the game in a desktop window. With --frames it renders that many frames at a fixed
// step (driven by --scenario if given, as broadside-sim runs them), writes the last one as a PNG
// and exits.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "apps/broadside/FrontEnd.h"
#include "apps/common/CommandLine.h"
#include "apps/common/GameReplay.h"
#include "apps/common/GameSystems.h"
#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/replay/Recording.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Settings.h"
#include "engine/time/Random.h"
#include "game/Game.h"

namespace {

constexpr const char* kUsage =
    "usage: broadside [--scene NAME] [--seed N] [--settings-dir DIR] [--fullscreen]\n"
    "       broadside --frames N --screenshot FILE.png [--size WxH] [--scenario FILE]\n"
    "       broadside --replay FILE [--screenshot FILE.png] [--max-frames N]\n"
    "options: --size WxH  --quality N (0 lowest)  --assets DIR  --mute\n"
    "keys: arrows or WASD steer, space fires, P pauses, Escape goes back, F11 full screen\n"
    "controller: left stick steers, A or right trigger fires, Start pauses, B or Back goes back\n";

int usage(const std::string& problem) {
  std::cerr << "broadside: " << problem << '\n' << kUsage;
  return 2;
}

struct Options {
  std::string scene;
  std::string scenarioFile;
  std::filesystem::path screenshot;
  long frames = 0;
  std::optional<bs::Recording> replay;
  bool sizeGiven = false;
  bs::RunnerOptions runner;
  bs::FrontEndOptions frontEnd;
};

// The game in real time until the window closes or the game quits.
int play(const Options& o, const bs::TypeRegistry& types, bs::FrontEnd& frontEnd) {
  bs::WorldOptions wo;
  wo.assetsDir = o.runner.assetsDir;
  wo.settingsDir = o.runner.settingsDir;
  wo.seed = o.runner.seed ? *o.runner.seed : bs::Random::seedFromClock();
  std::unique_ptr<bs::World> made;
  try {
    made = bs::makeWorld(types, wo, &std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "broadside: " << e.what() << '\n';
    return 2;
  }
  bs::World& world = *made;
  if (o.runner.qualityLevel) world.quality().setLevel(*o.runner.qualityLevel);
  bs::installGameSystems(world);
  const auto attachment = frontEnd.attached(world);
  const bool loaded =
      o.scene.empty() ? scenes(world).load(world, 0) : scenes(world).load(world, o.scene);
  if (!loaded) {
    std::cerr << "broadside: no scene \"" << o.scene << "\" to load\n";
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  Clock::time_point replayDue{};  // while a replay plays: when its next frame is due
  bool pacingReplay = false;
  while (frontEnd.pollEvents() && !world.quitRequested()) {
    // A replay watched in the game keeps its recorded pace on a display faster than it was.
    const auto* watch = world.system<bs::ReplayWatch>();
    if (const auto next = watch ? watch->nextFrameTime() : std::nullopt) {
      if (!pacingReplay) replayDue = last;
      pacingReplay = true;
      replayDue +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*next));
      // After a long frame, go on from now rather than rushing to catch up.
      replayDue = std::max(replayDue, Clock::now());
      std::this_thread::sleep_until(replayDue);
    } else {
      pacingReplay = false;
    }
    const auto now = Clock::now();
    // A stall (a dragged window, a debugger) counts as a tenth of a second, not a leap.
    const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
    last = now;
    world.frame(dt);
    frontEnd.present();
    frontEnd.pace();
  }
  world.settings().flush();
  return 0;
}

// Fixed-step frames, each drawn, then the last one written as a PNG.
int renderFrames(const Options& o, const bs::TypeRegistry& types, bs::FrontEnd& frontEnd) {
  frontEnd.window().setVsync(false);
  bs::RunnerHooks hooks = bs::gameRunnerHooks();
  long framesRun = 0;
  hooks.setUpWorld = [&](bs::World& world) {
    bs::installGameSystems(world);
    frontEnd.attach(world);
  };
  hooks.afterFrame = [&](bs::World&) {
    ++framesRun;
    frontEnd.pollEvents();
    frontEnd.present();
  };
  bs::Runner runner(types, hooks, o.runner, std::cout, std::cerr);
  // However the run ends, the front end lets go of the runner's world before the world goes.
  const bs::FrontEnd::Attachment attachment{frontEnd};
  int status = 0;
  try {
    if (o.scenarioFile.empty()) {
      const double dt = o.runner.dt.value_or(1.0 / 60.0);
      status = runner.runScene(o.scene.empty() ? "0" : o.scene, static_cast<double>(o.frames) * dt,
                               false);
    } else {
      status = runner.runScenario(bs::readScenario(o.scenarioFile));
      while (status == 0 && framesRun < o.frames && !runner.world().quitRequested()) {
        runner.world().frame(runner.frameTime());
        hooks.afterFrame(runner.world());
      }
    }
  } catch (const bs::ScenarioError& e) {
    std::cerr << "broadside: " << e.what() << '\n';
    return 2;
  }
  if (status != 0) return status;
  frontEnd.render();
  const bs::Picture picture = frontEnd.screenshot();
  std::cerr << "broadside: " << framesRun << " frames, " << frontEnd.lastDrawCalls()
            << " draw calls in the last\n";
  if (!bs::writePng(o.screenshot, picture)) {
    std::cerr << "broadside: cannot write " << o.screenshot << '\n';
    return 2;
  }
  return 0;
}

// A recorded run in the window: at the pace it was played, or, with --screenshot, as fast as it
// draws, writing the last frame. Prints the replay's line as broadside-sim does.
int watchReplay(const Options& o, const bs::TypeRegistry& types, bs::FrontEnd& frontEnd) {
  const bool paced = o.screenshot.empty();
  frontEnd.window().setVsync(false);
  bs::RunnerHooks hooks = bs::gameRunnerHooks();
  const auto setUp = hooks.setUpWorld;
  hooks.setUpWorld = [&](bs::World& world) {
    setUp(world);
    frontEnd.attach(world);
  };
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  hooks.afterFrame = [&](bs::World& world) {
    if (!frontEnd.pollEvents()) world.requestQuit();
    frontEnd.present();
    if (!paced) return;
    due += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(world.time().realFrameSeconds()));
    std::this_thread::sleep_until(due);
  };
  bs::Runner runner(types, hooks, o.runner, std::cout, std::cerr);
  const bs::FrontEnd::Attachment attachment{frontEnd};
  const int status = runner.runReplay(*o.replay);
  if (status == 2 || paced) return status;
  frontEnd.render();
  if (!bs::writePng(o.screenshot, frontEnd.screenshot())) {
    std::cerr << "broadside: cannot write " << o.screenshot << '\n';
    return 2;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.runner.assetsDir = BROADSIDE_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string v;
    auto value = [&] {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--fullscreen") {
      o.frontEnd.window.fullscreen = true;
    } else if (arg == "--mute") {
      o.frontEnd.sound = false;
    } else if (arg == "--scene") {
      if (!value()) return usage("--scene needs a name");
      o.scene = v;
    } else if (arg == "--replay") {
      if (!value()) return usage("--replay needs a file");
      // Refused before anything else happens: a bad file changes nothing anywhere.
      bs::RecordingRead read = bs::readRecording(v);
      if (!read.recording) {
        std::cerr << "broadside: cannot replay " << read.error << '\n';
        return 2;
      }
      o.replay = std::move(read.recording);
    } else if (arg == "--max-frames") {
      if (!value() || !bs::parseNumber(v, o.runner.maxFrames)) return usage("bad --max-frames");
    } else if (arg == "--scenario") {
      if (!value()) return usage("--scenario needs a file");
      o.scenarioFile = v;
    } else if (arg == "--screenshot") {
      if (!value()) return usage("--screenshot needs a file");
      o.screenshot = v;
    } else if (arg == "--frames") {
      if (!value() || !bs::parseNumber(v, o.frames) || o.frames < 1) return usage("bad --frames");
    } else if (arg == "--size") {
      if (!value() || !bs::parseScreenSize(v, o.frontEnd.window.size)) {
        return usage("bad --size, expected WxH such as 1280x720");
      }
      o.sizeGiven = true;
    } else if (arg == "--quality") {
      int level = 0;
      if (!value() || !bs::parseQualityLevel(v, level)) return usage("bad --quality");
      o.runner.qualityLevel = level;
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      if (!value() || !bs::parseNumber(v, seed)) return usage("bad --seed");
      o.runner.seed = seed;
    } else if (arg == "--settings-dir") {
      if (!value()) return usage("--settings-dir needs a directory");
      o.runner.settingsDir = v;
    } else if (arg == "--assets") {
      if (!value()) return usage("--assets needs a directory");
      o.runner.assetsDir = v;
    } else {
      return usage("unknown argument " + arg);
    }
  }
  if (o.replay) {
    if (o.frames > 0 || !o.scenarioFile.empty() || !o.scene.empty() || o.runner.seed)
      return usage("--replay plays the recorded scene and seed alone");
    if (const std::string tooLong = bs::Runner::replayLimitError(*o.replay, o.runner.maxFrames);
        !tooLong.empty()) {
      std::cerr << "broadside: cannot replay: " << tooLong << '\n';
      return 2;
    }
    // A replay keeps its settings in memory: the player's stored ones are never touched.
    o.runner.settingsDir.clear();
    if (!o.sizeGiven && o.replay->start.screen.x >= 1 && o.replay->start.screen.y >= 1) {
      o.frontEnd.window.size = {static_cast<int>(o.replay->start.screen.x),
                                static_cast<int>(o.replay->start.screen.y)};
    }
  } else if ((o.frames > 0) != !o.screenshot.empty()) {
    return usage("--frames and --screenshot go together");
  }
  if (!o.scenarioFile.empty() && o.frames == 0) return usage("--scenario needs --frames");
  if (!o.scenarioFile.empty() && !o.scene.empty())
    return usage("give --scene or --scenario, not both");
  if (o.runner.settingsDir.empty() && !o.replay)
    o.runner.settingsDir = bs::SettingsStore::defaultDirectory();
  // BROADSIDE_GL=core: desktop OpenGL 3.3 core rather than ES (for drivers whose ES is broken).
  if (const char* gl = std::getenv("BROADSIDE_GL"); gl && std::string_view(gl) == "core") {
    o.frontEnd.window.core = true;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(o.runner.assetsDir, ec)) {
    return usage("no assets directory at " + o.runner.assetsDir.string());
  }

  bs::TypeRegistry types;
  bs::registerShippedTypes(types);
  bs::game::resetGameStatics();
  try {
    bs::FrontEnd frontEnd(o.frontEnd);
    if (o.replay) return watchReplay(o, types, frontEnd);
    return o.frames > 0 ? renderFrames(o, types, frontEnd) : play(o, types, frontEnd);
  } catch (const std::runtime_error& e) {
    std::cerr << "broadside: " << e.what()
              << "\n(no display? run `broadside-sim --autoplay` headless, or use xvfb-run)\n";
    return 3;
  }
}
