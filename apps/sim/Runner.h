#pragma once

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/replay/Recording.h"
#include "engine/ui/Layout.h"

namespace bs {

class Runner;

// The longest frame the runner runs: a longer one would stand for no frame a player sees, and
// the mixer would render its length of sound at once.
inline constexpr double kMaxFrameTime = 1.0;
// The frames a scenario may run unless told otherwise (--max-frames): a day of game time at 60
// frames a second would take hours headless, so a larger count is a mistake in the file.
inline constexpr std::uint64_t kDefaultMaxFrames = 1'000'000;

// A step whose members are wrong: the step fails (exit status 1) with this message.
struct StepError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One kind of scenario step: its name, and what it does with the step's value (`step` is the whole
// step, for members beside the value such as "within"). Returns an error message for a failed
// step, empty when the step did what it says; throws StepError for a wrongly given member.
struct ScenarioStep {
  std::string name;
  std::function<std::string(Runner& runner, const Json& value, const Json& step)> run;
};

// Reading a step's members: each throws StepError naming the member when it is missing or of the
// wrong type.
namespace step_members {
// The member `name` of `v`; null when `v` has no such member (or is no object).
const Json& optional(const Json& v, const char* name);
std::string text(const Json& v, const char* name);
glm::vec3 vec3(const Json& v, const char* name);
}  // namespace step_members

// What the game and the engine's systems add to the headless runner. The runner itself knows
// only the object model; everything else arrives through these.
struct RunnerHooks {
  // Once the world is made (apps/common/WorldSetup.h): a windowed front end attaches here.
  std::function<void(World&)> setUpWorld;
  // The game's own values in a dump (the running score, ...): called with the dump to extend.
  std::function<void(World&, Json&)> extendDump;
  // Steps beyond the object model ("click", "pad", "advert", ...).
  std::vector<ScenarioStep> steps;
  // Before and after every frame the runner runs (a windowed front end draws it after; the
  // live-play bench times the frame between the two).
  std::function<void(World&)> beforeFrame;
  std::function<void(World&)> afterFrame;
};

struct RunnerOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path settingsDir;
  std::optional<std::uint64_t> seed;            // the scenario's seed, then the clock, when unset
  std::optional<double> dt;                     // the scenario's dt, then 1/60, when unset
  std::uint64_t maxFrames = kDefaultMaxFrames;  // a scenario fails a step that would run more
  // Print {"second": N, "hash": "..."} each time game time passes a whole second: a hash of the
  // state a dump shows (stateHash over the whole world), for telling whether two builds play
  // alike.
  bool hashEverySecond = false;
  bool echoLog = true;                  // echo log lines to the error stream as they are written
  std::optional<glm::vec2> screenSize;  // the screen the interface lays out for, when given
  std::optional<Insets> insets;         // what it keeps clear at the screen's edges, when given
  std::optional<int> qualityLevel;      // the quality level at start, when given
};

// Thrown for a scenario that cannot be run at all (exit status 2).
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a scenario file ("-" reads standard input). Throws ScenarioError naming the file for one
// that cannot be read or is no JSON.
Json readScenario(const std::string& file);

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
  // recording. Returns 0 when it played to its end without differing (its line says too when
  // there was nothing to compare), 1 when it differed, 2 when it cannot be played or runs longer
  // than maxFrames.
  int runReplay(const Recording& recording);
  // Why a recording is too long to replay within `maxFrames` frames (the --max-frames bound a
  // scenario has too); empty when it is not.
  static std::string replayLimitError(const Recording& recording, std::uint64_t maxFrames);

  // For drivers of their own (the autopilot): makes a fresh world with the options' seed (or one
  // from the clock, printed to the error stream) and frame time, then runs it a frame at a time.
  void openWorld();
  // Asks for a scene of the build list by name or index; false (with a message on the error
  // stream) for one that is not there or cannot be loaded.
  bool requestScene(const std::string& nameOrIndex);
  void runFrame() { runFrames(1); }
  void runFrames(long frames);
  // Runs `frames` frames of a scenario step, or none and returns an error when they would take
  // the scenario past its frame limit.
  std::string runStepFrames(long frames);
  // Whether one more frame fits the scenario's frame limit; else the error that says so.
  std::string frameLimitError(long frames) const;
  // The frames `seconds` of game time take at the frame time; nullopt when they are too many.
  std::optional<long> framesFor(double seconds) const;
  double frameTime() const { return dt_; }

  World& world() { return *world_; }
  Json dump(const std::string& label);

  // The object a scenario names: by name, or by path when it contains '/'; the first in scene
  // order, active objects before inactive ones.
  static Object* resolve(World& world, std::string_view name);

 private:
  void makeWorld(std::uint64_t seed);
  void printHash();
  bool quit() const;
  // Runs one step; returns an error message for a failed step.
  std::string step(const Json& step);
  const ScenarioStep* findStep(const std::string& name) const;
  friend struct CoreSteps;

  const TypeRegistry& types_;
  RunnerHooks hooks_;
  RunnerOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<World> world_;
  double dt_ = 1.0 / 60.0;
  std::uint64_t logCursor_ = 0;
  std::uint64_t firstFrame_ = 0;  // the world's frame count when the scenario began
  long hashedSecond_ = 0;         // the last whole second of game time hashed
};

}  // namespace bs
