/*
 * Runs the window side of a frame loop around an attached world. pollEvents() feeds the world's
 * controls, present() pumps sound and shows the picture, and pace() waits for the next frame. The
 * rendered_ flag ties render(), screenshot() and present() together, so a picture already drawn is
 * reused until the swap. Without a world, events are still drained but nothing is drawn.
 */
#include "apps/broadside/FrontEnd.h"

#include <SDL.h>

#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {

FrontEnd::FrontEnd(const FrontEndOptions& options)
    : options_(options),
      window_(std::make_unique<SdlWindow>(options.window)),
      font_(Font::loadDefault()),
      renderer_(std::make_unique<GlRenderer>(&SdlWindow::getProc, window_->es(), font_.get())),
      builder_(font_.get()) {
  // Controllers come as they are connected (those already there too, as connections).
  controllersOn_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

FrontEnd::~FrontEnd() {
  // The world is let go first, while the window and audio still exist; controllers are closed
  // before their subsystem quits, which happens only if it started.
  detach();
  for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (controllersOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void FrontEnd::attach(World& world) {
  detach();
  world_ = &world;
  quality_.reset(world.quality());
  Log& log = world.log();
  log.developer("desktop: " + renderer_->description() + (window_->es() ? " (ES)" : " (core)"));
  if (!controllersOn_)
    log.warning(std::string("desktop: no game controllers (") + SDL_GetError() + ")");
  if (!font_)
    log.warning("desktop: no font at " + Font::defaultPath().string() + ", text is not drawn");
  else if (!font_->hasDisplayFace())
    log.warning("desktop: no display face at " + Font::displayPath().string() +
                ", titles are drawn in the body face");
  // Needs world_ set above, as resize() returns at once without a world.
  resize();
  if (options_.sound) {
    if (auto* mixer = world.system<AudioSystem>()) {
      audio_ = std::make_unique<SdlAudioOut>(*mixer);
      if (!audio_->open()) {
        log.warning("desktop: no sound (" + audio_->error() + ")");
        // Dropping the failed device leaves audio_ null, so present() skips the pump and the game
        // runs on in silence.
        audio_.reset();
      }
    }
  }
}

void FrontEnd::detach() {
  // The output was built on this world's mixer, so it goes before the world is let go.
  audio_.reset();
  if (world_) {
    if (UiSystem* ui = world_->system<UiSystem>()) pointers_.releaseAll(*ui);
    keys_.releaseAll(*world_);
    controllerControls_.releaseAll(*world_);
  }
  world_ = nullptr;
}

void FrontEnd::resize() {
  if (!world_) return;
  const glm::ivec2 size = window_->drawableSize();
  if (UiSystem* ui = world_->system<UiSystem>()) {
    ui->setScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
  }
}

bool FrontEnd::pollEvents() {
  bool open = true;
  SDL_Event e;
  UiSystem* ui = world_ ? world_->system<UiSystem>() : nullptr;
  while (SDL_PollEvent(&e)) {
    // An event the pointers take goes no further, so the switch sees only what they leave.
    if (ui && pointers_.handle(e, *ui, window_->windowSize(), window_->drawableSize())) continue;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
            (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
          // A held key repeats its key-down event; acting on repeats would flip full screen back
          // and forth.
          if (!e.key.repeat) window_->setFullscreen(!window_->fullscreen());
        } else if (world_) {
          keys_.keyDown(*world_, e.key.keysym.scancode, e.key.repeat != 0);
        }
        break;
      case SDL_KEYUP:
        if (world_) keys_.keyUp(*world_, e.key.keysym.scancode);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          // SDL gives a device index when a controller is added but an instance id when it is
          // removed, so the map is keyed by the id that the removal will carry.
          controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (const auto at = controllers_.find(e.cdevice.which); at != controllers_.end()) {
          SDL_GameControllerClose(at->second);
          controllers_.erase(at);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && world_) {
          // Held controls are let go before the pause button is tapped, so no pointer from before
          // stays down into the pause.
          keys_.releaseAll(*world_);
          controllerControls_.releaseAll(*world_);
          if (ui) pointers_.releaseAll(*ui);
          KeyControls::pause(*world_);
          world_->settings().flush();
        }
        break;
      default:
        break;
    }
  }
  // Runs once the queue is empty, so it sees this frame's connections. A controller unplugged with
  // fire held drops out of the merged state, which reads as a release.
  if (world_) controllerControls_.update(*world_, controllerState());
  return open;
}

ControllerState FrontEnd::controllerState() const {
  ControllerState merged;
  const auto axis = [](SDL_GameController* c, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
  };
  const auto button = [](SDL_GameController* c, SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(c, b) != 0;
  };
  for (const auto& [id, c] : controllers_) {
    ControllerState s;
    // SDL's stick y grows downwards, so it is negated to make up positive.
    s.stick = {axis(c, SDL_CONTROLLER_AXIS_LEFTX), -axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
    // The trigger is an axis from 0 to 32767 and counts as pressed from 16384, just past half way.
    s.fire = button(c, SDL_CONTROLLER_BUTTON_A) || axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
    s.start = button(c, SDL_CONTROLLER_BUTTON_START);
    s.back = button(c, SDL_CONTROLLER_BUTTON_B) || button(c, SDL_CONTROLLER_BUTTON_BACK);
    merged.merge(s);
  }
  return merged;
}

void FrontEnd::render() {
  if (!world_) return;
  const glm::ivec2 size = window_->drawableSize();
  const QualityPreset quality = quality_.current(world_->quality());
  // Laid out for the interface's screen: the window's, or a watched replay's recorded one, which
  // the renderer fits into the window.
  const UiSystem* ui = world_->system<UiSystem>();
  const glm::vec2 screen = ui ? ui->screenSize() : glm::vec2(size);
  renderer_->draw(builder_.build(*world_, screen, quality), size, quality);
  rendered_ = true;
}

void FrontEnd::present() {
  if (audio_) audio_->pump();
  if (!rendered_) render();
  // After a swap the back buffer's contents can't be relied on, so the flag is cleared and the
  // next present() or screenshot() draws afresh.
  window_->swap();
  rendered_ = false;
}

Picture FrontEnd::screenshot() {
  if (!rendered_) render();
  return renderer_->readPixels(window_->drawableSize());
}

void FrontEnd::pace() {
  using Clock = std::chrono::steady_clock;
  // A minimised window shows nothing and may not wait for the display: do not spin.
  if (window_->minimized()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return;
  }
  // Zero or less means no target. On a 60 Hz display, a target of 60 leaves the waiting to vsync,
  // 30 keeps vsync on and also sleeps to a 33.3 ms period, and 120 turns vsync off and sleeps to
  // 8.3 ms. If vsync could not be turned on, a target of 60 sleeps too.
  const int target = world_ ? world_->quality().targetFrameRate() : -1;
  const int refresh = window_->refreshRate();
  const bool wantVsync = target <= 0 || target <= refresh;
  if (wantVsync != window_->vsync()) window_->setVsync(wantVsync);
  if (target <= 0 || (window_->vsync() && target >= refresh)) {
    nextFrame_.reset();
    return;
  }
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
  const auto now = Clock::now();
  // After a long frame, start again from now rather than rushing to catch up.
  if (!nextFrame_ || *nextFrame_ + period < now) nextFrame_ = now;
  *nextFrame_ += period;
  // The due time moves on by whole periods from the last due time, not from the wake-up, so small
  // oversleeps do not add up.
  std::this_thread::sleep_until(*nextFrame_);
}

}  // namespace bs
