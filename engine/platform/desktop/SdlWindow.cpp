/*
 * Starts SDL and builds a window with its GL context, trying OpenGL ES first unless told
 * otherwise, then desktop core. An SdlSession has to exist before an SdlWindow is made and outlive
 * it, because its destructor shuts SDL down. Fullscreen and vsync changes can be refused, so their
 * stored flags change only when SDL reports success.
 */
#include "engine/platform/desktop/SdlWindow.h"

#include <SDL.h>

#include <stdexcept>

namespace bs {

SdlSession::SdlSession() {
  // A finger is a finger and the mouse is the mouse: no made-up events of the other kind.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The game pauses itself when the window loses focus; a minimised full screen is annoying.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
  }
}

SdlSession::~SdlSession() { SDL_Quit(); }

namespace {

// Returns the window and fills `context`, or returns null with no window left behind, so the
// caller can try again with the other profile.
SDL_Window* tryContext(const WindowOptions& o, bool es, SDL_GLContext& context) {
  // These attributes are global to SDL and shape the window as well as the context, so they are
  // reset and set before the window is created.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the view draws into its own target
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.size.x, o.size.y, flags);
  if (!w) return nullptr;
  context = SDL_GL_CreateContext(w);
  if (!context) {
    SDL_DestroyWindow(w);
    return nullptr;
  }
  return w;
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) : fullscreen_(options.fullscreen) {
  SDL_GLContext context = nullptr;
  if (!options.core) window_ = tryContext(options, true, context);
  if (!window_) {
    // Copied now, because the second attempt may overwrite SDL's error text and the exception
    // reports both reasons.
    const std::string esError = options.core ? "not asked for" : SDL_GetError();
    es_ = false;
    window_ = tryContext(options, false, context);
    if (!window_) {
      throw std::runtime_error("no OpenGL ES 3.0 context (" + esError +
                               ") and no OpenGL 3.3 core one (" + SDL_GetError() + ")");
    }
  }
  context_ = context;
  SDL_GL_MakeCurrent(window_, context);
  // The swap interval belongs to the current context, hence after making it current. A refusal is
  // not fatal: vsync_ just stays false.
  setVsync(true);
}

SdlWindow::~SdlWindow() {
  // The context goes first, while the window it was created for still exists.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

std::uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void SdlWindow::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

bool SdlWindow::minimized() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

int SdlWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // The order matters: `mode` starts uninitialised and is read only after the query has filled it.
  // SDL reports an unknown rate as 0, which also falls through to the default.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

bool SdlWindow::setVsync(bool on) {
  const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  if (ok) vsync_ = on;
  return ok;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

// The lookup needs a current context, so call it only once a window has been built.
void* SdlWindow::getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace bs
