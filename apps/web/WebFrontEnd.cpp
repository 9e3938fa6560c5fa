#include "apps/web/WebFrontEnd.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <optional>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/services/Vibration.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

constexpr const char* kCanvas = "#canvas";

// The keys the game knows, by the browser's KeyboardEvent.code (where the key is, whatever the
// keyboard's layout), as the desktop's scancodes.
std::optional<SDL_Scancode> scancodeOf(std::string_view code) {
  struct Key {
    std::string_view code;
    SDL_Scancode scancode;
  };
  static constexpr std::array<Key, 11> kKeys{{
      {"ArrowLeft", SDL_SCANCODE_LEFT},
      {"ArrowRight", SDL_SCANCODE_RIGHT},
      {"ArrowUp", SDL_SCANCODE_UP},
      {"ArrowDown", SDL_SCANCODE_DOWN},
      {"KeyA", SDL_SCANCODE_A},
      {"KeyD", SDL_SCANCODE_D},
      {"KeyW", SDL_SCANCODE_W},
      {"KeyS", SDL_SCANCODE_S},
      {"Space", SDL_SCANCODE_SPACE},
      {"KeyP", SDL_SCANCODE_P},
      {"Escape", SDL_SCANCODE_ESCAPE},
  }};
  for (const Key& k : kKeys) {
    if (k.code == code) return k.scancode;
  }
  return std::nullopt;
}

// The returned value tells the browser whether the event was consumed. A key the game takes loses
// its default action, so Space and the arrows do not scroll the page; other keys keep theirs.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  auto& frontEnd = *static_cast<WebFrontEnd*>(data);
  return type == EMSCRIPTEN_EVENT_KEYDOWN ? frontEnd.keyDown(e->code, e->repeat != 0)
                                          : frontEnd.keyUp(e->code);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  if (e->hidden) static_cast<WebFrontEnd*>(data)->pageHidden();
  return EM_FALSE;
}

// The browser's game controllers, merged; in the standard layout: the left stick is axes 0 and 1
// (y down), buttons 0 and 1 the south and east face buttons, 7 the right trigger, 8 back
// (select), 9 start.
ControllerState readGamepads() {
  ControllerState merged;
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return merged;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
      continue;
    }
    const auto down = [&](int b) {
      return b < pad.numButtons && (pad.digitalButton[b] || pad.analogButton[b] > 0.5);
    };
    ControllerState s;
    if (pad.numAxes >= 2) {
      s.stick = {static_cast<float>(pad.axis[0]), -static_cast<float>(pad.axis[1])};
    }
    s.fire = down(0) || down(7);
    s.back = down(1) || down(8);
    s.start = down(9);
    merged.merge(s);
  }
  return merged;
}

// clang-format off
// Whether the page's size, orientation or safe area may have changed since the last call: the
// page's events say so (page.js also when it reads the safe area anew), so that a frame need not
// ask the page for its layout (a style and layout pass) when nothing happened.
EM_JS(void, bs_page_watch, (), {
  Module.pageChanged = true;
  const changed = function() { Module.pageChanged = true; };
  window.addEventListener('resize', changed);
  window.addEventListener('orientationchange', changed);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', changed);
});
EM_JS(int, bs_page_changed, (), {
  const changed = Module.pageChanged;
  Module.pageChanged = false;
  return changed ? 1 : 0;
});
EM_JS(int, bs_page_portrait, (), {
  return window.matchMedia('(orientation: portrait)').matches ? 1 : 0;
});
// A page cannot leave the browser; an app installed to the home screen closes (a tab ignores it).
EM_JS(void, bs_page_close, (), {
  window.close();
});
// Whether closing works here at all (web/site/page.js tells).
EM_JS(int, bs_page_can_close, (), {
  return Module.canClose ? 1 : 0;
});
// Phones' browsers vibrate; where the call is missing the options say the device has none.
EM_JS(int, bs_page_can_vibrate, (), {
  return typeof navigator.vibrate == 'function' ? 1 : 0;
});
// clang-format on

}  // namespace

WebFrontEnd::WebFrontEnd()
    : canvas_(kCanvas),
      font_(Font::loadDefault()),
      renderer_(std::make_unique<GlRenderer>(&WebCanvas::getProc, true, font_.get())),
      builder_(font_.get()),
      pointers_(canvas_) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
  bs_page_watch();
}

WebFrontEnd::~WebFrontEnd() {
  // The callbacks hold this object's address, so they are removed here; a later event would
  // otherwise reach a destroyed front end.
  detach();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

void WebFrontEnd::attach(World& world) {
  detach();
  world_ = &world;
  quality_.reset(world.quality());
  settingsWrites_ = world.settings().writes();
  quitting_ = false;
  world.setCanQuit(bs_page_can_close() != 0);
  world.log().developer("web: " + renderer_->description());
  if (!font_)
    world.log().warning("web: no font, text is not drawn");
  else if (!font_->hasDisplayFace())
    world.log().warning("web: no display face, titles are drawn in the body face");
  pointers_.setTarget(world.system<UiSystem>());
  fitInterface();
  if (auto* mixer = world.system<AudioSystem>()) {
    audio_ = std::make_unique<WebAudioOut>(*mixer);
    if (!audio_->isOpen()) {
      world.log().warning("web: no Web Audio in this browser, the game is silent");
      audio_.reset();
    }
  }
  if (bs_page_can_vibrate()) {
    world.vibration().setDevice([](int milliseconds) { emscripten_vibrate(milliseconds); });
  }
}

void WebFrontEnd::detach() {
  // The vibration device and the held keys are let go through the world, so the pointer is cleared
  // last. Calling this with no world attached is harmless to repeat, as attach does.
  if (world_) world_->vibration().setDevice(nullptr);
  audio_.reset();
  releaseAll();
  pointers_.setTarget(nullptr);
  world_ = nullptr;
}

void WebFrontEnd::releaseAll() {
  pointers_.releaseAll();
  if (world_) {
    keys_.releaseAll(*world_);
    controllers_.releaseAll(*world_);
  }
}

void WebFrontEnd::frame(double dt) {
  work_ = {};
  if (!world_) return;
  const double start = emscripten_get_now();
  // The page is asked about its layout when its events say it changed, and once a second or so
  // whatever they say (a browser may miss one).
  if (bs_page_changed() != 0 || ++framesSinceLayout_ >= kLayoutCheckFrames) {
    framesSinceLayout_ = 0;
    const bool portrait = bs_page_portrait() != 0;
    if (portrait != held_) {
      held_ = portrait;
      if (held_) releaseAll();
    }
    if (canvas_.fitToPage()) fitInterface();
  }
  if (held_) {
    replayPace_.reset();
    return;
  }
  controllers_.update(*world_, readGamepads());
  const double beforeWorld = emscripten_get_now();
  const bool ran = runWorld(dt);
  const double afterWorld = emscripten_get_now();
  // Kept before the frame that shows what changed them (a stage won, an option) is drawn.
  persistSettings();
  work_.world = afterWorld - beforeWorld;
  if (audio_) audio_->pump();
  work_.sound = emscripten_get_now() - afterWorld;
  // With no frame run the picture is as it was: the canvas keeps showing it.
  if (ran) render();
  if (world_->quitRequested() && !quitting_) {
    quitting_ = true;
    persistSettings();
    bs_page_close();
  }
  work_.other =
      emscripten_get_now() - start - work_.world - work_.drawList - work_.gl - work_.sound;
}

bool WebFrontEnd::runWorld(double dt) {
  // Animation frames come at the display's rate, 120 Hz on some phones; a replay keeps the pace
  // it was recorded at (the desktop's loop waits for each of its frames instead).
  const auto* watch = world_->system<ReplayWatch>();
  // Without a replay exactly one frame runs with the given dt. With one, real time is gathered and
  // spent in recorded frame times: frames of 1/60 s on a 120 Hz display run on about every other
  // call.
  std::optional<double> next = watch ? watch->nextFrameTime() : std::nullopt;
  if (!next) {
    replayPace_.reset();
    world_->frame(dt);
    return true;
  }
  replayPace_.elapse(dt);
  bool ran = false;
  while (next && replayPace_.take(*next)) {
    world_->frame(dt);  // the replay runs its recorded frame time, whatever dt says
    ran = true;
    // Asked again after each frame, because the frame just run may have been the replay's last; an
    // empty answer ends the loop.
    next = watch->nextFrameTime();
  }
  return ran;
}

void WebFrontEnd::fitInterface() {
  UiSystem* ui = world_ ? world_->system<UiSystem>() : nullptr;
  if (!ui) return;
  const glm::ivec2 size = canvas_.drawableSize();
  ui->setScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
  ui->setInsets(canvas_.insets());
}

void WebFrontEnd::render() {
  const glm::ivec2 size = canvas_.drawableSize();
  const QualityPreset quality = quality_.current(world_->quality());
  const double start = emscripten_get_now();
  // Laid out for the interface's screen: the canvas's, or a watched replay's recorded one, which
  // the renderer fits into the canvas.
  const UiSystem* ui = world_->system<UiSystem>();
  const glm::vec2 screen = ui ? ui->screenSize() : glm::vec2(size);
  const DrawList& list = builder_.build(*world_, screen, quality);
  const double built = emscripten_get_now();
  renderer_->draw(list, size, quality);
  work_.drawList += built - start;
  work_.gl += emscripten_get_now() - built;
}

Picture WebFrontEnd::screenshot() {
  // Drawn again just before reading, since by default a WebGL canvas need not keep its contents
  // once they have been shown.
  if (world_) render();
  return renderer_->readPixels(canvas_.drawableSize());
}

void WebFrontEnd::pageHidden() {
  if (!world_) return;
  releaseAll();
  KeyControls::pause(*world_);
  persistSettings();
  WebStorage::sync();  // the recordings too, whatever the settings did
}

void WebFrontEnd::persistSettings() {
  // In the page a write costs only memory, so every change is written as soon as it is made
  // (the desktop's once a second is for its disk), and kept at once ahead of IndexedDB's sync.
  SettingsStore& settings = world_->settings();
  if (settings.pending()) settings.flush();
  if (settings.writes() == settingsWrites_) return;
  settingsWrites_ = settings.writes();
  WebStorage::keep(settings.filePath().filename().string());
}

bool WebFrontEnd::keyDown(const char* code, bool repeat) {
  const auto key = scancodeOf(code);
  if (!key || !world_ || held_) return false;
  keys_.keyDown(*world_, *key, repeat);
  return true;
}

void WebFrontEnd::back() {
  if (world_ && !held_) KeyControls::back(*world_);
}

// Unlike keyDown, this is not refused while the game is held, so a release still gets through in
// portrait.
bool WebFrontEnd::keyUp(const char* code) {
  const auto key = scancodeOf(code);
  if (!key || !world_) return false;
  keys_.keyUp(*world_, *key);
  return true;
}

}  // namespace bs
