// broadside-sim: runs scenes and scenario files headless and prints JSON dumps.
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "apps/common/CommandLine.h"
#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Settings.h"
#include "game/Game.h"

namespace {

// Printed to stdout by --help and to stderr by usage() after a problem. The text is kept by hand,
// so an option added to the loop in main needs its line here too.
constexpr const char* kUsage =
    "usage: broadside-sim --scene NAME_OR_INDEX [--seconds S] [--dump] [--sail]\n"
    "       broadside-sim --scenario FILE|-\n"
    "       broadside-sim --autoplay [--scene NAME_OR_INDEX] [--passive | --novice] [--cannon "
    "NAME]\n"
    "                                [--auto-fire]\n"
    "       broadside-sim --replay FILE\n"
    "options: --seed N  --dt SECONDS  --settings-dir DIR  --assets DIR  --quiet\n"
    "         --max-frames N (a scenario fails a step that would take it past N frames)\n"
    "         --hash (a hash of the state at every whole second of game time)\n"
    "         --size WxH (the screen the interface is laid out for; 1920x1080)\n"
    "         --insets L,R,B,T (pixels the interface keeps from each edge: a notch; none)\n"
    "         --quality N (the quality level at start, 0 lowest)\n"
    "--scene runs the scene as it comes for S seconds (10): a stage waits in its cannon shop\n"
    "with time frozen, so nothing moves; --sail first taps SET SAIL with the free cannon.\n"
    "--autoplay --passive sets sail with the free cannon and then does nothing; --cannon\n"
    "Cannon_01|Cannon_02|Cannon_03|general buys that cannon, watching the shop's rewarded\n"
    "advert until the score affords it; --novice plays as a new player: late, wandering, "
    "missing;\n--auto-fire plays with the auto-fire option on: the cannon fires when loaded, "
    "the player steers.\n";

// Returns the exit status so that a check in main can refuse and leave in one statement. A
// recording that cannot be read and a ScenarioError end with the same 2.
int usage(const std::string& problem) {
  std::cerr << "broadside-sim: " << problem << '\n' << kUsage;
  return 2;
}

}  // namespace

// Works in stages: read every argument, refuse combinations that make no sense, load a recording
// if one is named, settle the directories, and only then build the runner and hand over to one
// mode. The checks between options wait until the loop is done, so the order of the arguments does
// not matter to them.
int main(int argc, char** argv) {
  std::string scene;
  std::string scenarioFile;
  double seconds = 10;
  bool dump = false;
  bool autoplay = false;
  bool sail = false;
  bs::AutoplayOptions autoplayOptions;
  std::string replayFile;
  bs::RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.screenSize = glm::vec2(1920.0f, 1080.0f);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option itself. Whatever stands there is taken, even with a leading dash, which is how
    // "--scenario -" gets through. When the option comes last it returns false and leaves out as
    // it was.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    // Leaves at once: arguments after it are not looked at, but a bad one before it has already
    // ended the run with 2.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--dump") {
      dump = true;
    } else if (arg == "--autoplay") {
      autoplay = true;
    } else if (arg == "--hash") {
      options.hashEverySecond = true;
    } else if (arg == "--sail") {
      sail = true;
    } else if (arg == "--passive") {
      autoplayOptions.passive = true;
    } else if (arg == "--novice") {
      autoplayOptions.novice = true;
    } else if (arg == "--auto-fire") {
      autoplayOptions.autoFire = true;
    } else if (arg == "--cannon") {
      // An empty cannon name means that the option was not given; the checks after the loop rely
      // on that.
      if (!value(autoplayOptions.cannon) || !bs::isAutoplayCannon(autoplayOptions.cannon)) {
        return usage("--cannon needs Cannon_01, Cannon_02, Cannon_03 or general");
      }
    } else if (arg == "--quiet") {
      options.echoLog = false;
    } else if (arg == "--scene") {
      if (!value(scene)) return usage("--scene needs a name or index");
    } else if (arg == "--scenario") {
      if (!value(scenarioFile)) return usage("--scenario needs a file or -");
    } else if (arg == "--replay") {
      if (!value(replayFile)) return usage("--replay needs a file");
    } else if (arg == "--seconds") {
      // The tests run left to right, so v is parsed only once it has been filled. Zero seconds is
      // accepted.
      if (!value(v) || !bs::parseNumber(v, seconds) || seconds < 0) return usage("bad --seconds");
    } else if (arg == "--dt") {
      double dt = 0;
      // The range is written as what must hold and then negated, so that NaN, for which both
      // comparisons are false, is refused along with zero and negative times. kMaxFrameTime itself
      // is still accepted.
      if (!value(v) || !bs::parseNumber(v, dt) || !(dt > 0 && dt <= bs::kMaxFrameTime)) {
        return usage("bad --dt");
      }
      options.dt = dt;
    } else if (arg == "--max-frames") {
      if (!value(v) || !bs::parseNumber(v, options.maxFrames)) return usage("bad --max-frames");
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v) || !bs::parseNumber(v, seed)) return usage("bad --seed");
      // Set only when the option is given, so a seed of 0 differs from no seed: "--seed 0"
      // together with --replay is refused.
      options.seed = seed;
    } else if (arg == "--size") {
      glm::ivec2 size;
      if (!value(v) || !bs::parseScreenSize(v, size)) {
        return usage("bad --size, expected WxH such as 2400x1080");
      }
      options.screenSize = glm::vec2(size);
    } else if (arg == "--insets") {
      bs::Insets insets;
      if (!value(v) || !bs::parseInsets(v, insets)) {
        return usage("bad --insets, expected left,right,bottom,top in pixels such as 90,0,0,0");
      }
      options.insets = insets;
    } else if (arg == "--quality") {
      int level = 0;
      if (!value(v) || !bs::parseQualityLevel(v, level)) return usage("bad --quality");
      options.qualityLevel = level;
    } else if (arg == "--settings-dir") {
      if (!value(v)) return usage("--settings-dir needs a directory");
      options.settingsDir = v;
    } else if (arg == "--assets") {
      if (!value(v)) return usage("--assets needs a directory");
      options.assetsDir = v;
    } else {
      return usage("unknown argument " + arg);
    }
  }
  // An empty scene also covers --sail with --scenario, since a scenario leaves the scene name
  // empty.
  if (sail && (autoplay || scene.empty())) return usage("--sail goes with --scene, not --autoplay");
  // These options reach only runAutoplay, so in another mode they would be dropped without a word;
  // they are refused instead.
  if ((autoplayOptions.passive || autoplayOptions.novice || autoplayOptions.autoFire ||
       !autoplayOptions.cannon.empty()) &&
      !autoplay)
    return usage("--passive, --novice, --auto-fire and --cannon go with --autoplay");
  if (autoplayOptions.passive && autoplayOptions.autoFire)
    return usage("--passive does nothing; --auto-fire fires");
  if (autoplayOptions.passive && autoplayOptions.novice)
    return usage("--passive does nothing; --novice plays");
  // Read after the loop, so --seed counts on either side of --autoplay. Without one the autoplay
  // gets 0 while options.seed stays unset.
  autoplayOptions.seed = options.seed.value_or(0);
  if (autoplayOptions.passive && !autoplayOptions.cannon.empty())
    return usage("--passive sets sail with the free cannon; --cannon is for the pilot");
  // Settles on one mode. A replay excludes the others, and also a seed or frame time of its own;
  // autoplay may name a scene or leave it empty; otherwise exactly one of scene and scenario is
  // needed. The last test compares emptiness: neither given is true == true, both given is false
  // == false, and both cases are refused.
  if (!replayFile.empty()) {
    if (autoplay || !scene.empty() || !scenarioFile.empty() || options.seed || options.dt)
      return usage("--replay plays the recorded scene, seed and frame times alone");
  } else if (autoplay) {
    if (!scenarioFile.empty()) return usage("--autoplay plays a scene, not a scenario");
  } else if (scene.empty() == scenarioFile.empty()) {
    return usage("give either --scene or --scenario");
  }
  std::optional<bs::Recording> recording;
  if (!replayFile.empty()) {
    // Refused before anything else happens: a bad file changes nothing anywhere.
    bs::RecordingRead read = bs::readRecording(replayFile);
    if (!read.recording) {
      std::cerr << "broadside-sim: cannot replay " << read.error << '\n';
      return 2;
    }
    // Moved out because read ends with this block, while the recording is needed at the run below.
    recording = std::move(read.recording);
    if (!options.settingsDir.empty())
      std::cerr
          << "broadside-sim: a replay keeps its settings in memory; --settings-dir is unused\n";
    // Left empty on purpose: the default directory is filled in only by the other branch, so a
    // replay never picks it up.
    options.settingsDir.clear();
  } else if (options.settingsDir.empty()) {
    options.settingsDir = bs::SettingsStore::defaultDirectory();
  }
  // With an error code the check answers false for a path that is missing or cannot be examined,
  // instead of throwing here, outside the try block.
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assetsDir, ec)) {
    return usage("no assets directory at " + options.assetsDir.string());
  }

  // Declared before the runner that is given it, so it is destroyed after it.
  bs::TypeRegistry types;
  bs::registerToolTypes(types);
  bs::game::resetGameStatics();
  bs::Runner runner(types, bs::gameRunnerHooks(), options, std::cout, std::cerr);
  try {
    // The order matters: --autoplay and --sail can both come with a scene name, so they are tested
    // before the plain scene run. What is left by then is a scenario.
    if (recording) return runner.runReplay(*recording);
    if (autoplay) return bs::runAutoplay(runner, scene, std::cout, std::cerr, autoplayOptions);
    if (sail) return bs::runSailing(runner, scene, seconds, dump, std::cout, std::cerr);
    if (!scene.empty()) return runner.runScene(scene, seconds, dump);
    // Read inside the try block, so a ScenarioError raised while reading is reported like one
    // raised while running.
    return runner.runScenario(bs::readScenario(scenarioFile));
  } catch (const bs::ScenarioError& e) {
    std::cerr << "broadside-sim: " << e.what() << '\n';
    return 2;
  }
}
