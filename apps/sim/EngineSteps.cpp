#include "apps/sim/EngineSteps.h"

#include <algorithm>

#include "apps/common/CommandLine.h"
#include "engine/Engine.h"
#include "engine/adverts/LocalAdvertService.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

// Pointer steps act as a finger would: the events go through the UI routing at the input step of
// the one frame the runner then runs, so their effect is in place when the next step comes.
std::string pointerStep(World& world, const std::string& kind, const Json& v) {
  UiSystem* ui = world.system<UiSystem>();
  if (!ui) return "this world has no user interface";
  if (kind == "pad") {
    if (!v.is_array() || v.size() != 2 || !checkFieldValue(FieldKind::Float, v[0]).empty() ||
        !checkFieldValue(FieldKind::Float, v[1]).empty()) {
      throw StepError("takes [x, y]");
    }
    Object* pad = nullptr;
    world.visit([&](Object& o) {
      if (!o.activeInScene() || !o.getByTypeName("TouchPad")) return false;
      pad = &o;
      return true;
    });
    if (!pad) return "no active touch pad";
    const glm::vec2 vector(v[0].get<float>(), v[1].get<float>());
    if (vector == glm::vec2(0)) {
      ui->release(*pad);  // letting go of a pad nobody holds is fine
    } else if (!ui->holdPad(*pad, vector)) {
      return "the touch pad \"" + pad->path() + "\" is not on screen";
    }
    return "";
  }
  if (!v.is_string()) throw StepError("takes an object name");
  Object* element = Runner::resolve(world, v.get<std::string>());
  if (!element || !element->activeInScene()) {
    return "no active object named \"" + v.get<std::string>() + "\"";
  }
  bool ok = false;
  if (kind == "click") {
    ok = ui->click(*element);
  } else if (kind == "press") {
    ok = ui->press(*element);
  } else {
    ok = ui->release(*element);
    if (!ok) return "nothing holds \"" + element->path() + "\"";
  }
  if (!ok) return "\"" + element->path() + "\" is not on screen";
  return "";
}

std::string advertStep(World& world, const std::string& kind, const Json& v) {
  auto* adverts = world.system<LocalAdvertService>();
  if (!adverts) return "this world has no advertising service";
  if (kind == "adverts") {
    if (!v.is_object() || !v.contains("fill") || !v["fill"].is_boolean()) {
      throw StepError("takes {\"fill\": true or false}");
    }
    adverts->setFill(v["fill"].get<bool>());
    return "";
  }
  if (v == "close") return adverts->closeOpen() ? "" : "no advert is open";
  if (v == "watch") return adverts->watchOpen() ? "" : "no rewarded advert is open";
  throw StepError("takes \"close\" or \"watch\"");
}

// {"insets": [left, right, bottom, top]}: the pixels the interface keeps clear at each edge from
// now on, as a phone's notch and bars ask (the same as --insets).
std::string insetsStep(World& world, const Json& v) {
  auto* ui = world.system<UiSystem>();
  if (!ui) return "this world has no user interface";
  if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const Json& n) {
        return n.is_number() && n.get<double>() >= 0 && n.get<double>() <= kMaxInset;
      })) {
    throw StepError("takes [left, right, bottom, top] in pixels, none negative nor past " +
                    std::to_string(static_cast<int>(kMaxInset)));
  }
  ui->setInsets({v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()});
  return "";
}

// A step that acts and then runs the one frame that puts its effect in place.
ScenarioStep withFrame(const char* name,
                       std::string (*act)(World&, const std::string&, const Json&)) {
  return {name, [name, act](Runner& runner, const Json& v, const Json&) {
            std::string error = act(runner.world(), name, v);
            if (error.empty()) runner.runFrame();
            return error;
          }};
}

}  // namespace

RunnerHooks engineRunnerHooks() {
  RunnerHooks hooks;
  hooks.extendDump = [](World& world, Json& dump) {
    if (auto* audio = world.system<AudioSystem>()) dump["audioPaused"] = audio->paused();
    if (auto* adverts = world.system<LocalAdvertService>()) dump["adverts"] = adverts->dump();
  };
  hooks.steps = {
      withFrame("click", pointerStep),
      withFrame("press", pointerStep),
      withFrame("release", pointerStep),
      withFrame("pad", pointerStep),
      withFrame("advert", advertStep),  // the advert's events reach the game in a frame
      {"adverts", [](Runner& runner, const Json& v,
                     const Json&) { return advertStep(runner.world(), "adverts", v); }},
      {"insets",
       [](Runner& runner, const Json& v, const Json&) { return insetsStep(runner.world(), v); }},
  };
  return hooks;
}

}  // namespace bs
