// broadside-sim: runs scenes and scenario files headless and prints JSON dumps.
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/services/Settings.h"
#include "game/Game.h"

namespace {

constexpr const char* kUsage =
    "usage: broadside-sim --scene NAME_OR_INDEX [--seconds S] [--dump]\n"
    "       broadside-sim --scenario FILE|-\n"
    "       broadside-sim --autoplay [--scene NAME_OR_INDEX]\n"
    "options: --seed N  --dt SECONDS  --settings-dir DIR  --assets DIR  --quiet\n";

int usage(const std::string& problem) {
  std::cerr << "broadside-sim: " << problem << '\n' << kUsage;
  return 2;
}

bool parseDouble(const std::string& s, double& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseSeed(const std::string& s, std::uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene;
  std::string scenarioFile;
  double seconds = 10;
  bool dump = false;
  bool autoplay = false;
  bs::RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--dump") {
      dump = true;
    } else if (arg == "--autoplay") {
      autoplay = true;
    } else if (arg == "--quiet") {
      options.echoLog = false;
    } else if (arg == "--scene") {
      if (!value(scene)) return usage("--scene needs a name or index");
    } else if (arg == "--scenario") {
      if (!value(scenarioFile)) return usage("--scenario needs a file or -");
    } else if (arg == "--seconds") {
      if (!value(v) || !parseDouble(v, seconds) || seconds < 0) return usage("bad --seconds");
    } else if (arg == "--dt") {
      double dt = 0;
      if (!value(v) || !parseDouble(v, dt) || !(dt > 0 && dt <= 1)) return usage("bad --dt");
      options.dt = dt;
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v) || !parseSeed(v, seed)) return usage("bad --seed");
      options.seed = seed;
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
  if (autoplay) {
    if (!scenarioFile.empty()) return usage("--autoplay plays a scene, not a scenario");
  } else if (scene.empty() == scenarioFile.empty()) {
    return usage("give either --scene or --scenario");
  }
  if (options.settingsDir.empty()) options.settingsDir = bs::SettingsStore::defaultDirectory();
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assetsDir, ec)) {
    return usage("no assets directory at " + options.assetsDir.string());
  }

  bs::TypeRegistry types;
  bs::registerToolTypes(types);
  bs::game::resetGameStatics();
  bs::Runner runner(types, bs::gameRunnerHooks(), options, std::cout, std::cerr);
  try {
    if (autoplay) return bs::runAutoplay(runner, scene, std::cout, std::cerr);
    if (!scene.empty()) return runner.runScene(scene, seconds, dump);
    std::stringstream text;
    if (scenarioFile == "-") {
      text << std::cin.rdbuf();
    } else {
      std::ifstream in(scenarioFile, std::ios::binary);
      if (!in) {
        std::cerr << "broadside-sim: cannot read " << scenarioFile << '\n';
        return 2;
      }
      text << in.rdbuf();
    }
    bs::Json scenario;
    try {
      scenario = bs::Json::parse(text.str(), nullptr, true, true);
    } catch (const bs::Json::parse_error& e) {
      std::cerr << "broadside-sim: " << scenarioFile << ": bad JSON: " << e.what() << '\n';
      return 2;
    }
    return runner.runScenario(scenario);
  } catch (const bs::ScenarioError& e) {
    std::cerr << "broadside-sim: " << e.what() << '\n';
    return 2;
  }
}
