#pragma once

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/replay/Recording.h"

namespace bs {

struct StepOutcome {
  std::string error;      // empty when the step did what it says
  bool runFrame = false;  // run one frame so that the step's effect is in place
};

// What the game and the engine's systems add to the headless runner. The runner itself knows
// only the object model; everything else arrives through these.
struct RunnerHooks {
  // Once the world is made (apps/common/WorldSetup.h): a windowed front end attaches here.
  std::function<void(World&)> setUpWorld;
  // The game's own values in a dump (the running score, ...): called with the dump to extend.
  std::function<void(World&, Json&)> extendDump;
  // Steps beyond the object model ("click", "pad", "advert", ...): returns true when it knows
  // the step.
  std::function<bool(World&, const std::string& kind, const Json& step, StepOutcome& outcome)>
      extraStep;
  // After every frame the runner runs (a windowed front end draws it here).
  std::function<void(World&)> afterFrame;
};

struct RunnerOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path settingsDir;
  std::optional<std::uint64_t> seed;    // the scenario's seed, then the clock, when unset
  std::optional<double> dt;             // the scenario's dt, then 1/60, when unset
  bool echoLog = true;                  // echo log lines to the error stream as they are written
  std::optional<glm::vec2> screenSize;  // the screen the interface lays out for, when given
  std::optional<int> qualityLevel;      // the quality level at start, when given
};

// Thrown for a scenario that cannot be run at all (exit status 2).
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs scenes and scenarios headless and prints dumps, one JSON object a line.
class Runner {
 public:
  Runner(const TypeRegistry& types, RunnerHooks hooks, RunnerOptions options, std::ostream& out,
         std::ostream& err);
  ~Runner();

  // Loads a scene of the build list by name or index and runs it. Returns the exit status.
  int runScene(const std::string& nameOrIndex, double seconds, bool dump);
  // Runs a scenario (see README). Returns the exit status: 0, 1 for a failed step.
  int runScenario(const Json& scenario);
  // Plays a recorded run back (the runner's settings folder must be empty: a replay keeps its
  // settings in memory) and prints one line: its outcome, score and whether it matched the
  // recording. Returns 0 when it matched, 1 when it differed, 2 when it cannot be played.
  int runReplay(const Recording& recording);

  // For drivers of their own (the autopilot): makes a fresh world with the options' seed (or one
  // from the clock, printed to the error stream) and frame time, then runs it a frame at a time.
  void openWorld();
  // Asks for a scene of the build list by name or index; false (with a message on the error
  // stream) for one that is not there or cannot be loaded.
  bool requestScene(const std::string& nameOrIndex);
  void runFrame() { runFrames(1); }
  double frameTime() const { return dt_; }

  World& world() { return *world_; }
  Json dump(const std::string& label);

  // The object a scenario names: by name, or by path when it contains '/'; the first in scene
  // order, active objects before inactive ones.
  static Object* resolve(World& world, std::string_view name);

 private:
  void makeWorld(std::uint64_t seed);
  void runFrames(long frames);
  bool quit() const;
  // Runs one step; returns an error message for a failed step.
  std::string step(const Json& step);

  const TypeRegistry& types_;
  RunnerHooks hooks_;
  RunnerOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<World> world_;
  double dt_ = 1.0 / 60.0;
  std::uint64_t logCursor_ = 0;
};

}  // namespace bs
