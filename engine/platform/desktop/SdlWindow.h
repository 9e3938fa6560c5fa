#pragma once

#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace bs {

// SDL for the desktop front end: initialised for video, audio and events while it lives.
class SdlSession {
 public:
  SdlSession();  // throws std::runtime_error when SDL cannot start its video
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

struct WindowOptions {
  std::string title = "Broadside";
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;
  // Ask for desktop OpenGL 3.3 core straight away, without trying ES first.
  bool core = false;
};

// A resizable window with an OpenGL ES 3.0 context, or a 3.3 core one where the platform has no
// ES. Throws std::runtime_error when neither can be made.
class SdlWindow {
 public:
  explicit SdlWindow(const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  std::uint32_t id() const;
  // Whether the context is OpenGL ES (else desktop 3.3 core).
  bool es() const { return es_; }
  // The size of the picture in pixels, and of the window in the platform's units (they differ
  // on high-density screens).
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;

  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  bool minimized() const;
  // The display's refresh rate in Hz; 60 when the platform does not say.
  int refreshRate() const;
  // Waits for the display's refresh at each swap or not; true when the platform honoured it.
  bool setVsync(bool on);
  bool vsync() const { return vsync_; }
  void swap();

  // The GL function loader of the current context.
  static void* getProc(const char* name);

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = true;
  bool fullscreen_ = false;
  bool vsync_ = false;
};

}  // namespace bs
