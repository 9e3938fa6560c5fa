#include "apps/sim/Runner.h"

#include <cmath>
#include <ostream>

#include "apps/common/WorldSetup.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/replay/Replayer.h"

namespace bs {
namespace {

Json number(double v) {
  // Game time is a sum of frame times: show it to the microsecond, not to the last rounding bit.
  return std::round(v * 1e6) / 1e6;
}

Json vec(const glm::vec3& v) { return reflect_detail::FieldTraits<glm::vec3>::get(v); }

long framesFor(double seconds, double dt) {
  if (seconds <= 0) return 0;
  return static_cast<long>(std::ceil(seconds / dt - 1e-9));
}

std::string stepName(const Json& step) {
  return step.is_object() && !step.empty() ? step.begin().key() : "?";
}

glm::vec3 readVec3(const Json& v, const char* what) {
  if (!checkFieldValue(FieldKind::Vec3, v).empty()) {
    throw ScenarioError(std::string(what) + " must be [x, y, z]");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

Runner::Runner(const TypeRegistry& types, RunnerHooks hooks, RunnerOptions options,
               std::ostream& out, std::ostream& err)
    : types_(types), hooks_(std::move(hooks)), options_(std::move(options)), out_(out), err_(err) {}

Runner::~Runner() = default;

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
  if (options_.qualityLevel) world_->quality().setLevel(*options_.qualityLevel);
  logCursor_ = world_->log().nextSequence();
}

void Runner::runFrames(long frames) {
  for (long i = 0; i < frames && !quit(); ++i) {
    world_->frame(dt_);
    if (hooks_.afterFrame) hooks_.afterFrame(*world_);
  }
}

bool Runner::quit() const { return world_->quitRequested(); }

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
  makeWorld(options_.seed ? *options_.seed : Random::seedFromClock());
  if (!options_.seed) err_ << "seed: " << world_->random().seed() << '\n';
  dt_ = options_.dt.value_or(1.0 / 60.0);
}

bool Runner::requestScene(const std::string& nameOrIndex) {
  auto& scenes = bs::scenes(*world_);
  const bool isIndex =
      !nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos;
  if (scenes.indexOf(nameOrIndex) >= 0) return scenes.load(*world_, nameOrIndex);
  if (isIndex && nameOrIndex.size() < 9) return scenes.load(*world_, std::stoi(nameOrIndex));
  err_ << "broadside-sim: no scene \"" << nameOrIndex << "\" in the build list\n";
  return false;
}

int Runner::runScene(const std::string& nameOrIndex, double seconds, bool wantDump) {
  openWorld();
  if (!requestScene(nameOrIndex)) return 2;
  runFrames(std::max(1L, framesFor(seconds, dt_)));
  if (wantDump) out_ << dump("end").dump() << '\n';
  out_.flush();
  return 0;
}

int Runner::runReplay(const Recording& recording) {
  if (!options_.settingsDir.empty()) throw ScenarioError("a replay keeps its settings in memory");
  makeWorld(recording.start.seed);
  Replayer replayer(*world_, recording);
  if (!replayer.begin()) {
    err_ << "broadside-sim: cannot replay: " << replayer.error() << '\n';
    return 2;
  }
  while (replayer.step()) {
    if (hooks_.afterFrame) hooks_.afterFrame(*world_);
    if (quit()) break;  // the window was closed: the player stopped watching
  }
  Json summary = replayer.summary();
  if (!replayer.over()) summary["stopped"] = true;
  out_ << summary.dump() << '\n';
  out_.flush();
  if (!replayer.over()) return 0;
  if (!replayer.difference().empty()) err_ << "broadside-sim: " << replayer.difference() << '\n';
  return replayer.matches() ? 0 : 1;
}

int Runner::runScenario(const Json& scenario) {
  if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
    throw ScenarioError("a scenario is an object with \"steps\": [...]");
  }
  std::uint64_t seed = 0;
  if (options_.seed) {
    seed = *options_.seed;
  } else if (scenario.contains("seed")) {
    if (!scenario["seed"].is_number_unsigned()) throw ScenarioError("\"seed\" must be a number");
    seed = scenario["seed"].get<std::uint64_t>();
  } else {
    seed = Random::seedFromClock();
    err_ << "seed: " << seed << '\n';
  }
  dt_ = 1.0 / 60.0;
  if (options_.dt) {
    dt_ = *options_.dt;
  } else if (scenario.contains("dt")) {
    if (!scenario["dt"].is_number() || scenario["dt"].get<double>() <= 0) {
      throw ScenarioError("\"dt\" must be a number above 0");
    }
    dt_ = scenario["dt"].get<double>();
  }
  makeWorld(seed);
  if (scenario.contains("settings")) {
    const Json& settings = scenario["settings"];
    if (!settings.is_object()) throw ScenarioError("\"settings\" must be an object");
    for (const auto& [name, value] : settings.items()) {
      if (checkFieldValue(FieldKind::Int, value) != "") {
        throw ScenarioError("setting \"" + name + "\" must be a whole number");
      }
      world_->settings().set(name, value.get<int>());
    }
    world_->settings().flush();
  }
  const Json& steps = scenario["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (quit()) {
      err_ << "broadside-sim: the game quit before step " << i << '\n';
      break;
    }
    const std::string error = step(steps[i]);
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

std::string Runner::step(const Json& s) {
  if (!s.is_object() || s.empty())
    throw ScenarioError("a step is an object such as {\"frames\": 1}");
  const std::string kind = s.begin().key();
  const Json& v = s.begin().value();
  World& w = *world_;
  auto needObject = [&](const Json& name, bool mustBeActive) -> Object* {
    if (!name.is_string()) throw ScenarioError("step \"" + kind + "\" needs an object name");
    Object* o = resolve(w, name.get<std::string>());
    if (o && mustBeActive && !o->activeInScene()) return nullptr;
    return o;
  };
  auto notFound = [](const Json& name, const char* what = "no object named") {
    return std::string(what) + " \"" + name.get<std::string>() + "\"";
  };

  if (kind == "load") {
    bool ok = false;
    if (v.is_string()) {
      ok = scenes(w).load(w, v.get<std::string>());
    } else if (v.is_number_integer()) {
      ok = scenes(w).load(w, v.get<int>());
    } else {
      throw ScenarioError("\"load\" takes a scene name or build index");
    }
    if (!ok) return "scene " + v.dump() + " cannot be loaded (see the log)";
    runFrames(1);
  } else if (kind == "scene") {
    if (!scenes(w).loadInline(w, v, "scenario scene")) return "the inline scene cannot be loaded";
    runFrames(1);
  } else if (kind == "frames") {
    if (!v.is_number_integer() || v.get<long>() < 0)
      throw ScenarioError("\"frames\" takes a count");
    runFrames(v.get<long>());
  } else if (kind == "seconds") {
    if (!v.is_number() || v.get<double>() < 0) throw ScenarioError("\"seconds\" takes a duration");
    runFrames(framesFor(v.get<double>(), dt_));
  } else if (kind == "until") {
    // Waits for an object to be active (or inactive) or for a scene to be the running one.
    const bool byScene = v.is_object() && v.contains("scene") && v["scene"].is_string();
    if (!v.is_object() || (!byScene && !v.contains("object")))
      throw ScenarioError("\"until\" needs an object or a scene");
    const bool wantActive = v.value("active", true);
    const double within = s.value("within", 10.0);
    auto reached = [&] {
      if (byScene) return w.sceneName() == v["scene"].get<std::string>();
      Object* o = resolve(w, v["object"].get<std::string>());
      return o && o->activeInScene() == wantActive;
    };
    const long limit = framesFor(within, dt_);
    long frames = 0;
    while (!reached()) {
      if (frames >= limit || quit()) {
        const std::string what =
            byScene ? "scene " + v["scene"].dump() + " not running"
                    : notFound(v["object"],
                               wantActive ? "no active object named" : "no inactive object named");
        return what + " within " + std::to_string(within) + " s";
      }
      runFrames(1);
      ++frames;
    }
  } else if (kind == "call") {
    if (!v.is_object()) throw ScenarioError("\"call\" takes {object, type, op, arg}");
    Object* o = needObject(v.value("object", Json()), false);
    if (!o) return notFound(v["object"]);
    const std::string type = v.value("type", "");
    Component* c = o->getByTypeName(type);
    if (!c) return "\"" + o->path() + "\" has no \"" + type + "\"";
    const OpInfo* op = c->type()->operation(v.value("op", ""));
    if (!op) return "\"" + type + "\" has no operation " + v.value("op", Json("")).dump();
    OpArg arg;
    const Json a = v.value("arg", Json());
    if (op->arg == ArgKind::Object) {
      Object* target = a.is_string() ? resolve(w, a.get<std::string>()) : nullptr;
      if (a.is_string() && !target) return notFound(a);
      arg = target;
    } else if (!jsonToArg(op->arg, a, arg)) {
      const char* want = argKindName(op->arg);
      return "operation \"" + op->name + "\" takes " +
             (want ? std::string("a ") + want : "no argument");
    }
    op->invoke(*c, arg);
  } else if (kind == "set") {
    if (!v.is_object()) throw ScenarioError("\"set\" takes {object, type, field, value}");
    Object* o = needObject(v.value("object", Json()), false);
    if (!o) return notFound(v["object"]);
    const std::string type = v.value("type", "");
    Component* c = o->getByTypeName(type);
    if (!c) return "\"" + o->path() + "\" has no \"" + type + "\"";
    const FieldInfo* f = c->type()->field(v.value("field", ""));
    if (!f || !f->settable)
      return "\"" + type + "\" has no settable field " + v.value("field", Json("")).dump();
    const Json value = v.value("value", Json());
    if (const std::string why = checkFieldValue(f->kind, value); !why.empty()) {
      return "field \"" + f->name + "\": " + why;
    }
    if (f->setValue) {
      f->setValue(*c, value);
    } else if (f->setTemplate) {
      if (value.is_null()) {
        f->setTemplate(*c, nullptr);
      } else {
        try {
          f->setTemplate(*c, assets(w).getTemplate(value.get<std::string>()));
        } catch (const LoadError& e) {
          return e.what();
        }
      }
    } else if (f->setReference) {
      Object* target = value.is_string() ? resolve(w, value.get<std::string>()) : nullptr;
      if (value.is_string() && !target) return notFound(value);
      if (!f->setReference(*c, target))
        return "\"" + target->path() + "\" has no component for \"" + f->name + "\"";
    }
  } else if (kind == "spawn") {
    if (!v.is_object() || !v.contains("template"))
      throw ScenarioError("\"spawn\" needs a template");
    const glm::vec3 at =
        v.contains("position") ? readVec3(v["position"], "position") : glm::vec3(0);
    TemplateRef t;
    try {
      t = assets(w).getTemplate(v["template"].get<std::string>());
    } catch (const LoadError& e) {
      return e.what();
    }
    Object& copy = w.instantiate(*t, at);
    if (v.contains("name") && v["name"].is_string()) copy.setName(v["name"].get<std::string>());
  } else if (kind == "move") {
    if (!v.is_object()) throw ScenarioError("\"move\" takes {object, position}");
    Object* o = needObject(v.value("object", Json()), false);
    if (!o) return notFound(v["object"]);
    o->setPosition(readVec3(v.value("position", Json()), "position"));
  } else if (kind == "dump") {
    out_ << dump(v.is_string() ? v.get<std::string>() : v.dump()).dump() << '\n';
  } else {
    StepOutcome outcome;
    if (hooks_.extraStep && hooks_.extraStep(w, kind, v, outcome)) {
      if (outcome.error.empty() && outcome.runFrame) runFrames(1);
      return outcome.error;
    }
    if (kind == "click" || kind == "press" || kind == "release" || kind == "pad" ||
        kind == "advert" || kind == "adverts") {
      return "the \"" + kind +
             "\" step is not available yet: this build has no user interface or advertising "
             "service";
    }
    throw ScenarioError("unknown step \"" + kind + "\"");
  }
  return "";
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
    return false;
  });
  d["objects"] = std::move(objects);
  Json log = Json::array();
  for (const LogEntry& e : w.log().since(logCursor_)) log.push_back(e.text);
  logCursor_ = w.log().nextSequence();
  d["log"] = std::move(log);
  if (hooks_.extendDump) hooks_.extendDump(w, d);
  return d;
}

}  // namespace bs
