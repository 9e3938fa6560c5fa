/*
 * Drives a world frame by frame for one of three jobs: a scene run for some seconds, a recording
 * replayed, or a scenario of JSON steps. Each job makes its own world through makeWorld(), which
 * must come before anything that reads world_, and dt_ must be set before seconds are turned into
 * frames. A step's first key picks a handler from the core table or the hooks' table; the handler
 * acts on the world and may run frames. Results go to out_ as JSON lines, messages to err_.
 * logCursor_ and hashedSecond_ remember what has already been reported.
 */
#include "apps/sim/Runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "apps/common/WorldSetup.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/replay/Replayer.h"
#include "engine/replay/StateHash.h"
#include "engine/services/FileText.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/time/Random.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

Json number(double v) {
  // Game time is a sum of frame times: show it to the microsecond, not to the last rounding bit.
  return std::round(v * 1e6) / 1e6;
}

Json vec(const glm::vec3& v) { return reflect_detail::FieldTraits<glm::vec3>::get(v); }

// Names a step for error messages by the same first key that step() dispatches on; "?" stands in
// for a value that has no key.
std::string stepName(const Json& step) {
  return step.is_object() && !step.empty() ? step.begin().key() : "?";
}

double checkedFrameTime(double dt, const char* what) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(dt > 0 && dt <= kMaxFrameTime)) {
    std::ostringstream message;
    message << what << " must be a number above 0 and at most " << kMaxFrameTime << " s";
    throw ScenarioError(message.str());
  }
  return dt;
}

}  // namespace

namespace step_members {

// A missing member, an explicit null and a parent that is no object all give the same null, so
// callers test is_null() once. The result refers into `v` or to the static null: `v` must outlive
// it.
const Json& optional(const Json& v, const char* name) {
  static const Json none;
  if (!v.is_object()) return none;
  const auto it = v.find(name);
  return it == v.end() ? none : *it;
}

std::string text(const Json& v, const char* name) {
  const Json& m = optional(v, name);
  if (!m.is_string()) throw StepError("\"" + std::string(name) + "\" must be a string");
  return m.get<std::string>();
}

glm::vec3 vec3(const Json& v, const char* name) {
  const Json& m = optional(v, name);
  // The check comes first because the three index reads below rely on an array of three numbers.
  if (!checkFieldValue(FieldKind::Vec3, m).empty()) {
    throw StepError("\"" + std::string(name) + "\" must be [x, y, z]");
  }
  return {m[0].get<float>(), m[1].get<float>(), m[2].get<float>()};
}

}  // namespace step_members

Json readScenario(const std::string& file) {
  std::string text;
  if (file == "-") {
    // Standard input is bounded as a file is: a pipe that never ends is refused at the limit.
    char block[65536];
    // The byte count decides, not the stream state: a short last block fails the read yet still
    // holds data. 70,000 bytes arrive as 65,536 and then 4,464, and the third read gives 0. The
    // text may pass the limit by up to one block before the loop stops, which is what the test
    // below looks for.
    while (text.size() <= kMaxFileBytes && std::cin.read(block, sizeof block).gcount() > 0) {
      text.append(block, static_cast<std::size_t>(std::cin.gcount()));
    }
    if (text.size() > kMaxFileBytes) {
      throw ScenarioError("standard input: larger than " + byteSize(kMaxFileBytes));
    }
  } else {
    FileText read = readFileText(file);
    if (!read.text) throw ScenarioError(file + ": " + read.error);
    text = std::move(*read.text);
  }
  try {
    return AssetLibrary::parseJson(text, file == "-" ? "standard input" : file);
  } catch (const LoadError& e) {
    // Load errors become ScenarioError, so a caller has one type to catch for an unreadable file
    // and for bad JSON.
    throw ScenarioError(e.what());
  }
}

Runner::Runner(const TypeRegistry& types, RunnerHooks hooks, RunnerOptions options,
               std::ostream& out, std::ostream& err)
    : types_(types), hooks_(std::move(hooks)), options_(std::move(options)), out_(out), err_(err) {}

Runner::~Runner() = default;

// Replaces the current world. The set-up hook runs before the interface is looked up, so a
// UiSystem that it installs is found, and the screen size, insets and quality from the options are
// applied after it and have the last word.
void Runner::makeWorld(std::uint64_t seed) {
  WorldOptions wo;
  wo.assetsDir = options_.assetsDir;
  wo.settingsDir = options_.settingsDir;
  wo.seed = seed;
  try {
    world_ = bs::makeWorld(types_, wo, options_.echoLog ? &err_ : nullptr);
  } catch (const LoadError& e) {
    throw ScenarioError(e.what());
  }
  if (hooks_.setUpWorld) hooks_.setUpWorld(*world_);
  UiSystem* ui = world_->system<UiSystem>();
  if (ui && options_.screenSize) ui->setScreenSize(options_.screenSize->x, options_.screenSize->y);
  if (ui && options_.insets) ui->setInsets(*options_.insets);
  if (options_.qualityLevel) world_->quality().setLevel(*options_.qualityLevel);
  // The new world's clock starts its own count of seconds; a mark left from an earlier world would
  // hold back its first hashes.
  hashedSecond_ = 0;
  // The first dump's log starts with the world: what making it warned about (an unreadable
  // settings file) belongs there.
  logCursor_ = 0;
}

void Runner::runFrames(long frames) {
  // quit() is asked before each frame, so once the game asks to quit no further frame runs,
  // whatever count is left. A count of 0 or less runs nothing.
  for (long i = 0; i < frames && !quit(); ++i) {
    if (hooks_.beforeFrame) hooks_.beforeFrame(*world_);
    world_->frame(dt_);
    if (hooks_.afterFrame) hooks_.afterFrame(*world_);
    // Comes after the afterFrame hook, so the hash covers whatever that hook changed.
    if (options_.hashEverySecond) printHash();
  }
}

void Runner::printHash() {
  // The small addition makes up for rounding: sixty frames of 1/60 s may sum to 0.9999999999,
  // which would floor to 0 and put the line for second 1 a frame late.
  const auto second = static_cast<long>(std::floor(world_->time().time() + 1e-9));
  // Prints at most one line for a second. Second 0 gets none, as the mark starts at 0, and a frame
  // that crosses several seconds at once reports only the last.
  if (second <= hashedSecond_) return;
  hashedSecond_ = second;
  // What the front end adds to a dump (the score, the adverts) is a few values: their text joins
  // the hash of the world.
  Json extra = Json::object();
  // The hook gets an empty object here but a filled one in dump(), so an extendDump hook may set
  // keys but must not count on finding any.
  if (hooks_.extendDump) hooks_.extendDump(*world_, extra);
  const std::uint64_t hash = stateHash(*world_, extra.dump(), StateHashScope::Whole);
  out_ << Json{{"second", second}, {"hash", hashText(hash)}}.dump() << '\n';
}

bool Runner::quit() const { return world_->quitRequested(); }

// A name with a slash is compared with full paths, any other with plain names. The first active
// match in visit order ends the walk; the first inactive one is only a fallback, so a hidden
// namesake met earlier does not hide a live object. Null means that nothing matched.
Object* Runner::resolve(World& world, std::string_view name) {
  const bool byPath = name.find('/') != std::string_view::npos;
  Object* inactive = nullptr;
  Object* active = nullptr;
  world.visit([&](Object& o) {
    const bool match = byPath ? o.path() == name : o.name() == name;
    if (!match) return false;
    if (o.activeInScene()) {
      active = &o;
      return true;
    }
    if (!inactive) inactive = &o;
    return false;
  });
  return active ? active : inactive;
}

void Runner::openWorld() {
  // Set before the world is made and before runScene() calls framesFor(), which divides by it.
  dt_ = checkedFrameTime(options_.dt.value_or(1.0 / 60.0), "--dt");
  makeWorld(options_.seed ? *options_.seed : Random::seedFromClock());
  // A seed taken from the clock is printed, so that the same run can be asked for again with that
  // seed.
  if (!options_.seed) err_ << "seed: " << world_->random().seed() << '\n';
}

bool Runner::requestScene(const std::string& nameOrIndex) {
  auto& scenes = bs::scenes(*world_);
  const bool isIndex =
      !nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos;
  // Names win over indices: a scene that is really called "2" is loaded by name, and only
  // otherwise does "2" mean build index 2.
  if (scenes.indexOf(nameOrIndex) >= 0) return scenes.load(*world_, nameOrIndex);
  // At most eight digits, so the largest value is 99,999,999 and std::stoi cannot overflow an int.
  // Longer digit strings end in the message below.
  if (isIndex && nameOrIndex.size() < 9) return scenes.load(*world_, std::stoi(nameOrIndex));
  err_ << "broadside-sim: no scene \"" << nameOrIndex << "\" in the build list\n";
  return false;
}

int Runner::runScene(const std::string& nameOrIndex, double seconds, bool wantDump) {
  openWorld();
  const std::optional<long> frames = framesFor(seconds);
  // No value means a count too large to hold. It is refused like any count past the limit, before
  // the scene is asked for, and reported as the largest long.
  if (!frames || static_cast<std::uint64_t>(*frames) > options_.maxFrames) {
    err_ << "broadside-sim: " << frameLimitError(frames.value_or(std::numeric_limits<long>::max()))
         << '\n';
    return 2;
  }
  if (!requestScene(nameOrIndex)) return 2;
  // Even a duration of 0 runs one frame, so the requested scene gets a frame before the dump is
  // taken.
  runFrames(std::max(1L, *frames));
  if (wantDump) out_ << dump("end").dump() << '\n';
  out_.flush();
  return 0;
}

std::string Runner::replayLimitError(const Recording& recording, std::uint64_t maxFrames) {
  // Frame numbers are absolute and a recording need not start at 0: one that runs from frame 100
  // to frame 700 is 600 frames long.
  const std::uint64_t frames = recording.endFrame() - recording.start.clock.frame;
  if (frames <= maxFrames) return "";
  return "the recording runs " + std::to_string(frames) + " frames, past the limit of " +
         std::to_string(maxFrames) + " (--max-frames raises the limit)";
}

int Runner::runReplay(const Recording& recording) {
  // The world would otherwise take stored settings from that directory, and they could differ from
  // the ones the recording was played with.
  if (!options_.settingsDir.empty()) throw ScenarioError("a replay keeps its settings in memory");
  if (const std::string tooLong = replayLimitError(recording, options_.maxFrames);
      !tooLong.empty()) {
    err_ << "broadside-sim: cannot replay: " << tooLong << '\n';
    return 2;
  }
  makeWorld(recording.start.seed);
  Replayer replayer(*world_, recording);
  if (!replayer.begin()) {
    err_ << "broadside-sim: cannot replay: " << replayer.error() << '\n';
    return 2;
  }
  // The Replayer runs the frames here, not runFrames(), so the beforeFrame hook and the hashes for
  // each second play no part in a replay.
  while (replayer.step()) {
    if (hooks_.afterFrame) hooks_.afterFrame(*world_);
    if (quit()) break;  // the window was closed: the player stopped watching
  }
  Json summary = replayer.summary();
  if (!replayer.over()) summary["stopped"] = true;
  out_ << summary.dump() << '\n';
  out_.flush();
  // A replay that did not reach its end counts as success and returns before any difference is
  // reported; the summary already carries "stopped".
  if (!replayer.over()) return 0;
  if (!replayer.difference().empty()) err_ << "broadside-sim: " << replayer.difference() << '\n';
  if (const std::string note = replayer.nothingCompared(); !note.empty())
    err_ << "broadside-sim: " << note << '\n';
  // The note that nothing was compared does not change the exit code; only a difference or an
  // error gives 1.
  return replayer.difference().empty() && replayer.error().empty() ? 0 : 1;
}

int Runner::runScenario(const Json& scenario) {
  if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
    throw ScenarioError("a scenario is an object with \"steps\": [...]");
  }
  std::uint64_t seed = 0;
  // The option beats the scenario's own seed, which beats the clock. The frame time below follows
  // the same order, ending at 1/60 s.
  if (options_.seed) {
    seed = *options_.seed;
  } else if (scenario.contains("seed")) {
    if (!scenario["seed"].is_number_unsigned()) throw ScenarioError("\"seed\" must be a number");
    seed = scenario["seed"].get<std::uint64_t>();
  } else {
    seed = Random::seedFromClock();
    err_ << "seed: " << seed << '\n';
  }
  if (options_.dt) {
    dt_ = checkedFrameTime(*options_.dt, "--dt");
  } else if (scenario.contains("dt")) {
    if (!scenario["dt"].is_number()) throw ScenarioError("\"dt\" must be a number");
    dt_ = checkedFrameTime(scenario["dt"].get<double>(), "\"dt\"");
  } else {
    dt_ = 1.0 / 60.0;
  }
  makeWorld(seed);
  if (scenario.contains("settings")) {
    const Json& settings = scenario["settings"];
    if (!settings.is_object()) throw ScenarioError("\"settings\" must be an object");
    for (const auto& [name, value] : settings.items()) {
      // Checked before get<int>(), so fractions and text are refused with the setting's name
      // instead of being converted.
      if (checkFieldValue(FieldKind::Int, value) != "") {
        throw ScenarioError("setting \"" + name + "\" must be a whole number");
      }
      world_->settings().set(name, value.get<int>());
    }
    world_->settings().flush();
  }
  // Taken after the world is made and before the first step: runStepFrames() measures the
  // scenario's frame limit from here.
  firstFrame_ = world_->time().frameCount();
  const Json& steps = scenario["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // A game that quits early ends the scenario without failing it: the remaining steps are
    // skipped and the result is 0.
    if (quit()) {
      err_ << "broadside-sim: the game quit before step " << i << '\n';
      break;
    }
    std::string error;
    try {
      error = step(steps[i]);
    } catch (const ScenarioError& e) {
      // A malformed or unknown step throws, and leaves here with its index (counted from 0) added.
      // A step that was understood but failed returns its text instead, and ends the run with 1.
      throw ScenarioError("step " + std::to_string(i) + ": " + e.what());
    }
    if (!error.empty()) {
      err_ << "broadside-sim: step " << i << " (" << stepName(steps[i]) << ") failed: " << error
           << '\n';
      out_.flush();
      return 1;
    }
  }
  out_.flush();
  return 0;
}

// The runner's own steps: the object model's. A front end adds its own through its hooks.
struct CoreSteps {
  static std::string notFound(const std::string& name, const char* what = "no object named") {
    return std::string(what) + " \"" + name + "\"";
  }

  static std::string load(Runner& r, const Json& v, const Json&) {
    World& w = r.world();
    bool ok = false;
    if (v.is_string()) {
      // `ok` only says that the load was accepted; the frame run below follows before the next
      // step.
      ok = scenes(w).load(w, v.get<std::string>());
    } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= 1'000'000) {
      // The bound in the condition keeps this cast within an int. Negative and larger integers
      // fall to the next branch, which must come after this one because unsigned numbers count as
      // integers too.
      ok = scenes(w).load(w, static_cast<int>(v.get<std::uint64_t>()));
    } else if (v.is_number_integer()) {
      return "no scene at build index " + v.dump();
    } else {
      throw StepError("takes a scene name or build index");
    }
    if (!ok) return "scene " + v.dump() + " cannot be loaded (see the log)";
    // Goes straight to runFrames(), so this frame is not held to the limit, though it still counts
    // towards it in later checks.
    r.runFrames(1);
    return "";
  }

  static std::string scene(Runner& r, const Json& v, const Json&) {
    World& w = r.world();
    if (!scenes(w).loadInline(w, v, "scenario scene")) return "the inline scene cannot be loaded";
    r.runFrames(1);
    return "";
  }

  static std::string frames(Runner& r, const Json& v, const Json&) {
    if (!v.is_number_integer() || v.is_number_float() ||
        (!v.is_number_unsigned() && v.get<std::int64_t>() < 0)) {
      throw StepError("takes a count of frames");
    }
    const std::uint64_t n = v.get<std::uint64_t>();
    // Compared as unsigned before the cast, since a long may be only 32 bits wide.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
      return r.frameLimitError(std::numeric_limits<long>::max());
    }
    return r.runStepFrames(static_cast<long>(n));
  }

  static std::string seconds(Runner& r, const Json& v, const Json&) {
    if (!v.is_number() || !(v.get<double>() >= 0)) throw StepError("takes a duration in seconds");
    const std::optional<long> n = r.framesFor(v.get<double>());
    if (!n) return r.frameLimitError(std::numeric_limits<long>::max());
    return r.runStepFrames(*n);
  }

  // Waits for an object to be active (or inactive) or for a scene to be the running one.
  static std::string until(Runner& r, const Json& v, const Json& s) {
    using namespace step_members;
    if (!v.is_object()) throw StepError("takes {\"object\": NAME} or {\"scene\": NAME}");
    // "scene" wins when both members are given, and "active" then has no effect on the wait.
    const bool byScene = v.contains("scene");
    const std::string target = byScene ? text(v, "scene") : text(v, "object");
    const Json& active = optional(v, "active");
    if (!active.is_null() && !active.is_boolean())
      throw StepError("\"active\" must be true or false");
    const bool wantActive = active.is_null() || active.get<bool>();
    // Read from the whole step, not from the value of "until": {"until": {"object": "Win"},
    // "within": 5}.
    const Json& withinValue = optional(s, "within");
    if (!withinValue.is_null() && (!withinValue.is_number() || !(withinValue.get<double>() >= 0))) {
      throw StepError("\"within\" must be a number of seconds");
    }
    // Ten seconds unless told otherwise, which is 600 frames at 1/60 s.
    const double within = withinValue.is_null() ? 10.0 : withinValue.get<double>();
    const std::optional<long> limit = r.framesFor(within);
    if (!limit) return "\"within\": " + r.frameLimitError(std::numeric_limits<long>::max());
    World& w = r.world();
    auto reached = [&] {
      if (byScene) return w.sceneName() == target;
      Object* o = Runner::resolve(w, target);
      // Waiting for "active": false needs an object that exists: one that is gone never satisfies
      // it. As resolve() prefers active matches, all objects of that name must be inactive.
      return o && o->activeInScene() == wantActive;
    };
    // The condition is tested before the first frame, so one that already holds costs no time, and
    // once more after the last allowed frame.
    for (long frames = 0; !reached(); ++frames) {
      if (frames >= *limit || w.quitRequested()) {
        const std::string what = byScene
                                     ? "scene \"" + target + "\" not running"
                                     : notFound(target, wantActive ? "no active object named"
                                                                   : "no inactive object named");
        return what + " within " + std::to_string(within) + " s";
      }
      if (std::string error = r.runStepFrames(1); !error.empty()) return error;
    }
    return "";
  }

  // The component of type "type" on the object "object".
  static std::string component(Runner& r, const Json& v, Component*& out) {
    using namespace step_members;
    const std::string name = text(v, "object");
    const std::string type = text(v, "type");
    Object* o = Runner::resolve(r.world(), name);
    if (!o) return notFound(name);
    // `out` is non-null exactly when the returned text is empty, so callers must look at the error
    // before using it.
    out = o->getByTypeName(type);
    if (!out) return "\"" + o->path() + "\" has no \"" + type + "\"";
    return "";
  }

  static std::string call(Runner& r, const Json& v, const Json&) {
    using namespace step_members;
    if (!v.is_object()) throw StepError("takes {object, type, op, arg}");
    Component* c = nullptr;
    if (std::string error = component(r, v, c); !error.empty()) return error;
    const std::string opName = text(v, "op");
    const OpInfo* op = c->type()->operation(opName);
    if (!op) return "\"" + c->type()->name() + "\" has no operation \"" + opName + "\"";
    OpArg arg;
    const Json& a = optional(v, "arg");
    if (op->arg == ArgKind::Object) {
      Object* target = a.is_string() ? Runner::resolve(r.world(), a.get<std::string>()) : nullptr;
      // Only a name that finds nothing is an error; an argument that is absent or not a string
      // passes a null object to the operation.
      if (a.is_string() && !target) return notFound(a.get<std::string>());
      arg = target;
    } else if (!jsonToArg(op->arg, a, arg)) {
      // Null for an operation that takes nothing, which the message words as "no argument".
      const char* want = argKindName(op->arg);
      return "operation \"" + op->name + "\" takes " +
             (want ? std::string("a ") + want : "no argument");
    }
    // No frame follows, and the same holds for set, spawn and move, so several such steps can act
    // between two frames.
    op->invoke(*c, arg);
    return "";
  }

  static std::string set(Runner& r, const Json& v, const Json&) {
    using namespace step_members;
    if (!v.is_object()) throw StepError("takes {object, type, field, value}");
    Component* c = nullptr;
    if (std::string error = component(r, v, c); !error.empty()) return error;
    const std::string fieldName = text(v, "field");
    const FieldInfo* f = c->type()->field(fieldName);
    if (!f || !f->settable) {
      return "\"" + c->type()->name() + "\" has no settable field \"" + fieldName + "\"";
    }
    const Json& value = optional(v, "value");
    // Must come before the setters: the code below reads strings out of the value on the strength
    // of this check.
    if (const std::string why = checkFieldValue(*f, value); !why.empty()) {
      return "field \"" + f->name + "\": " + why;
    }
    // A field has one of three ways in: a plain value, a template looked up by name, or a
    // reference to an object in the world.
    if (f->setValue) {
      f->setValue(*c, value);
    } else if (f->setTemplate) {
      if (value.is_null()) {
        f->setTemplate(*c, nullptr);
      } else {
        try {
          f->setTemplate(*c, assets(r.world()).getTemplate(value.get<std::string>()));
        } catch (const LoadError& e) {
          return e.what();
        }
      }
    } else if (f->setReference) {
      Object* target =
          value.is_string() ? Runner::resolve(r.world(), value.get<std::string>()) : nullptr;
      if (value.is_string() && !target) return notFound(value.get<std::string>());
      if (!f->setReference(*c, target))
        return "\"" + target->path() + "\" has no component for \"" + f->name + "\"";
    }
    return "";
  }

  static std::string spawn(Runner& r, const Json& v, const Json&) {
    using namespace step_members;
    if (!v.is_object()) throw StepError("takes {template, position, name}");
    const std::string templateName = text(v, "template");
    const glm::vec3 at = optional(v, "position").is_null() ? glm::vec3(0) : vec3(v, "position");
    const Json& name = optional(v, "name");
    // The name is checked before anything is made, so a bad step leaves no stray copy in the
    // world.
    if (!name.is_null() && (!name.is_string() || name.get<std::string>().empty())) {
      throw StepError("\"name\" must be a non-empty string");
    }
    TemplateRef t;
    try {
      t = assets(r.world()).getTemplate(templateName);
    } catch (const LoadError& e) {
      return e.what();
    }
    Object& copy = r.world().instantiate(*t, at);
    if (name.is_string()) copy.setName(name.get<std::string>());
    return "";
  }

  static std::string move(Runner& r, const Json& v, const Json&) {
    using namespace step_members;
    if (!v.is_object()) throw StepError("takes {object, position}");
    const std::string name = text(v, "object");
    const glm::vec3 to = vec3(v, "position");
    Object* o = Runner::resolve(r.world(), name);
    if (!o) return notFound(name);
    o->setPosition(to);
    return "";
  }

  static std::string dump(Runner& r, const Json& v, const Json&) {
    if (!v.is_string() && jsonDepth(v) > kMaxLabelDepth) {
      throw StepError("a label nests at most " + std::to_string(kMaxLabelDepth) + " levels");
    }
    // A label such as {"at": 1} becomes the string {"at":1}, so "label" is text in every dump.
    r.out_ << r.dump(v.is_string() ? v.get<std::string>() : v.dump()).dump() << '\n';
    return "";
  }

  // A label that is not a string is shown as its JSON text: a shallow one.
  static constexpr int kMaxLabelDepth = 16;
};

const std::vector<ScenarioStep>& coreSteps() {
  // Built once and never changed, so the pointers that findStep() hands out stay valid.
  static const std::vector<ScenarioStep> steps = {
      {"load", CoreSteps::load},       {"scene", CoreSteps::scene}, {"frames", CoreSteps::frames},
      {"seconds", CoreSteps::seconds}, {"until", CoreSteps::until}, {"call", CoreSteps::call},
      {"set", CoreSteps::set},         {"spawn", CoreSteps::spawn}, {"move", CoreSteps::move},
      {"dump", CoreSteps::dump},
  };
  return steps;
}

const ScenarioStep* Runner::findStep(const std::string& name) const {
  // The core table is searched first: a hook step that reuses a core name is never reached.
  for (const auto* table : {&coreSteps(), &hooks_.steps}) {
    for (const ScenarioStep& s : *table) {
      if (s.name == name) return &s;
    }
  }
  return nullptr;
}

std::string Runner::step(const Json& s) {
  if (!s.is_object() || s.empty())
    throw ScenarioError("a step is an object such as {\"frames\": 1}");
  const std::string kind = s.begin().key();
  const ScenarioStep* handler = findStep(kind);
  if (!handler) throw ScenarioError("unknown step \"" + kind + "\"");
  try {
    // The handler gets the first key's value and also the whole step, for members that sit beside
    // it. Its kind must therefore be the first key in the object's iteration order.
    return handler->run(*this, s.begin().value(), s);
  } catch (const StepError& e) {
    return e.what();
  }
}

std::string Runner::frameLimitError(long frames) const {
  return "the scenario would run past its limit of " + std::to_string(options_.maxFrames) +
         " frames (" + std::to_string(frames) + " more asked for; --max-frames raises the limit)";
}

std::string Runner::runStepFrames(long frames) {
  const std::uint64_t run = world_->time().frameCount() - firstFrame_;
  // `run` can already be past the limit, because load and scene run a frame unchecked; testing
  // that first keeps the subtraction from wrapping. With a limit of 100 and 90 run, 10 more pass
  // and 11 are refused.
  if (frames < 0 || run > options_.maxFrames ||
      static_cast<std::uint64_t>(frames) > options_.maxFrames - run) {
    return frameLimitError(frames);
  }
  runFrames(frames);
  return "";
}

std::optional<long> Runner::framesFor(double seconds) const {
  // Zero, negative and NaN durations all take no frames.
  if (!(seconds > 0)) return 0L;
  // Rounds up so that the whole duration is covered: at 1/60 s, 0.51 s is 30.6 frames and gives
  // 31. The small subtraction keeps a quotient such as 6.0000000000001 from becoming 7.
  const double frames = std::ceil(seconds / dt_ - 1e-9);
  // Well inside what a long holds, and far more than any frame limit.
  if (!(frames < 1e15)) return std::nullopt;
  return static_cast<long>(frames);
}

Json Runner::dump(const std::string& label) {
  World& w = *world_;
  Json d;
  d["label"] = label;
  d["frame"] = w.time().frameCount();
  d["time"] = number(w.time().time());
  d["scene"] = w.sceneName();
  d["buildIndex"] = w.buildIndex();
  d["timeScale"] = static_cast<int>(w.time().timeScale());
  // Defaults for values that belong to hooks, as with the score and the adverts below: the keys
  // are there even when no hook fills them.
  d["audioPaused"] = false;
  d["score"] = 0;
  Json settings = Json::object();
  for (const auto& [name, value] : w.settings().all()) settings[name] = value;
  d["settings"] = settings;
  d["quality"] = w.quality().level();
  d["adverts"] = {{"interstitialShows", 0}, {"rewardedShows", 0}, {"open", nullptr}};
  Json objects = Json::array();
  w.visit([&](Object& o) {
    Json components = Json::object();
    for (const auto& c : o.components()) {
      // A component without type information has no name to be listed under and no fields to read,
      // so it is left out.
      if (!c->type()) continue;
      Json fields = Json::object();
      for (const FieldInfo& f : c->type()->fields()) fields[f.name] = f.get(*c);
      components[c->type()->name()] = std::move(fields);
    }
    objects.push_back({{"name", o.name()},
                       {"tag", o.tag()},
                       {"active", o.activeSelf()},
                       {"activeInScene", o.activeInScene()},
                       {"path", o.path()},
                       {"position", vec(o.position())},
                       {"forward", vec(o.forward())},
                       {"components", std::move(components)}});
    // False keeps the walk going, so inactive objects and their children are dumped as well.
    return false;
  });
  d["objects"] = std::move(objects);
  Json log = Json::array();
  for (const LogEntry& e : w.log().since(logCursor_)) log.push_back(e.text);
  // Moves the cursor past what was just written, so a log line appears in one dump only and the
  // next starts with what came after.
  logCursor_ = w.log().nextSequence();
  d["log"] = std::move(log);
  // Runs last so that the hooks' values replace the defaults set above.
  if (hooks_.extendDump) hooks_.extendDump(w, d);
  return d;
}

}  // namespace bs
