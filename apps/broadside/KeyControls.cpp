#include "apps/broadside/KeyControls.h"

#include <SDL_keyboard.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"
#include "game/weapons/ShotButtons.h"

namespace bs {
namespace {
// A key's name for a recording's key lines (read by people, not replayed). The web build has
// SDL's scancode numbers but not its library, so it names keys by number.
std::string keyName(SDL_Scancode key) {
#ifdef __EMSCRIPTEN__
  return "scancode " + std::to_string(static_cast<int>(key));
#else
  return SDL_GetScancodeName(key);
#endif
}

// The numbers follow the order of KeyControls::Direction, which is private to the class. keyDown()
// and keyUp() cast them back, so the two must change together.
std::optional<int> directionOf(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      return 0;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      return 1;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      return 2;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      return 3;
    default:
      return std::nullopt;
  }
}

// A null object gives false, so callers can pass the result of a lookup straight in.
bool tap(World& world, const Object* o) {
  UiSystem* ui = world.system<UiSystem>();
  return ui && o && ui->reachable(*o) && ui->click(*o);
}

// What a screen's back button is: the one the game tags, or a button named for going back or for
// closing what is open (the menus', the options', a panel's or an advert's).
bool isBackButton(const Object& o) {
  const std::string& name = o.name();
  return o.tag() == "BackButtonTag" || name.starts_with("Back") || name.ends_with("_Back") ||
         name.ends_with("Close");
}

// The back button a finger would reach now, if the screen has one.
const Object* backButton(World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  const Object* found = nullptr;
  if (!ui) return found;
  world.visit([&](Object& o) {
    if (!o.activeInScene() || !o.get<Button>() || !isBackButton(o) || !ui->reachable(o)) {
      return false;
    }
    found = &o;
    return true;
  });
  return found;
}

}  // namespace

void KeyControls::keyDown(World& world, SDL_Scancode key, bool repeat) {
  UiSystem* ui = world.system<UiSystem>();
  if (!ui) return;
  // Any key leaves a replay playing in the game, as a tap does.
  if (auto* watch = world.system<ReplayWatch>(); watch && watch->watching()) {
    if (!repeat) watch->stop();
    return;
  }
  if (auto* recorder = world.system<ReplayRecorder>(); recorder && !repeat) {
    recorder->key(keyName(key), true);
  }
  if (const auto d = directionOf(key)) {
    held_.insert(static_cast<Direction>(*d));
    steer(world);
    return;
  }
  if (repeat) return;
  switch (key) {
    case SDL_SCANCODE_SPACE:
      pressFire(world, kFirePointer);
      break;
    case SDL_SCANCODE_P:
      pauseOrPlayOn(world);
      break;
    case SDL_SCANCODE_ESCAPE:
      back(world);
      break;
    default:
      break;
  }
}

void KeyControls::keyUp(World& world, SDL_Scancode key) {
  UiSystem* ui = world.system<UiSystem>();
  if (!ui) return;
  if (auto* recorder = world.system<ReplayRecorder>()) recorder->key(keyName(key), false);
  if (const auto d = directionOf(key)) {
    held_.erase(static_cast<Direction>(*d));
    steer(world);
  } else if (key == SDL_SCANCODE_SPACE) {
    ui->release(kFirePointer);
  }
}

void KeyControls::releaseAll(World& world) {
  held_.clear();
  if (UiSystem* ui = world.system<UiSystem>()) {
    ui->release(kFirePointer);
    ui->release(kPadPointer);
  }
}

bool KeyControls::pause(World& world) { return tap(world, world.findByTag("PauseTag")); }

bool KeyControls::pauseOrPlayOn(World& world) {
  return pause(world) || tap(world, world.findByTag("PlayTag"));
}

bool KeyControls::pressFire(World& world, int pointer) {
  UiSystem* ui = world.system<UiSystem>();
  if (!ui) return false;
  for (std::string_view name : game::kShotButtonsToPress) {
    if (const Object* button = world.findByName(name); button && ui->reachable(*button)) {
      return ui->press(*button, pointer);
    }
  }
  return false;
}

bool KeyControls::back(World& world) {
  if (auto* watch = world.system<ReplayWatch>(); watch && watch->watching()) {
    watch->stop();
    return true;
  }
  return pauseOrPlayOn(world) || tap(world, backButton(world));
}

// Needs a UiSystem in the world; both callers return early without one.
void KeyControls::steer(World& world) {
  UiSystem* ui = world.system<UiSystem>();
  glm::vec2 v(0.0f);
  if (held_.count(Direction::Left)) v.x -= 1;
  if (held_.count(Direction::Right)) v.x += 1;
  if (held_.count(Direction::Up)) v.y += 1;
  if (held_.count(Direction::Down)) v.y -= 1;
  // Opposite keys cancel, so Left with Right lets go of the pad. Returning here also keeps a zero
  // vector from normalize(), which would divide by zero. Left with Up gives (-1, 1), normalised to
  // about (-0.71, 0.71), so a diagonal pushes no harder than one key.
  if (v == glm::vec2(0.0f)) {
    ui->release(kPadPointer);
    return;
  }
  const TouchPad* pad = world.findFirst<TouchPad>();
  if (pad) ui->holdPad(pad->object(), glm::normalize(v), kPadPointer);
}

}  // namespace bs
