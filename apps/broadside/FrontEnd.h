#pragma once

#include <SDL_gamecontroller.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "apps/broadside/ControllerControls.h"
#include "apps/broadside/KeyControls.h"
#include "engine/platform/desktop/SdlAudioOut.h"
#include "engine/platform/desktop/SdlPointers.h"
#include "engine/platform/desktop/SdlWindow.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Png.h"
#include "engine/render/ViewQuality.h"
#include "engine/render/gl/GlRenderer.h"

namespace bs {

class World;

struct FrontEndOptions {
  WindowOptions window;
  std::filesystem::path assetsDir;  // its languages' characters are baked into the font
  bool sound = true;
};

// The desktop around a world: the window and its renderer, mouse, touch, keys and game controllers
// (SDL's, connected at any time), sound out, and the frame-rate target. One front end serves one
// world at a time (attach / detach).
class FrontEnd {
 public:
  // Throws std::runtime_error when there is no window or no GL.
  explicit FrontEnd(const FrontEndOptions& options);
  ~FrontEnd();

  // Hands the world the screen size and, if sound is on, the audio device. The world must stay
  // alive until detach(), or until the Attachment that attached() returns goes.
  void attach(World& world);
  void detach();
  struct Attachment {
    FrontEnd& frontEnd;
    ~Attachment() { frontEnd.detach(); }
  };
  [[nodiscard]] Attachment attached(World& world) {
    attach(world);
    return {*this};
  }

  // Step 1 of the frame: platform events become pointer and key events for the next frame.
  // Losing focus pauses the game as its pause button would and flushes the stored settings.
  // False once the player closed the window.
  bool pollEvents();
  // Sound for the time until the next frame, then the picture.
  void present();
  // Draws the world without showing it (the picture a screenshot reads).
  void render();
  Picture screenshot();
  // Waits until the frame-rate target's next frame is due; vsync is on unless the target is
  // above the display's refresh rate.
  void pace();

  SdlWindow& window() { return *window_; }
  const DrawList& lastDrawList() const { return builder_.last(); }
  std::size_t lastDrawCalls() const { return renderer_->drawCalls(); }
  std::size_t lastTriangles() const { return renderer_->triangles(); }
  bool audioOpen() const { return audio_ && audio_->isOpen(); }
  // The multisampling the 3D view is drawn with now.
  int viewSamples() const { return renderer_->samples(); }

 private:
  void resize();
  // Every open controller's state, merged.
  ControllerState controllerState() const;

  FrontEndOptions options_;
  SdlSession sdl_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<GlRenderer> renderer_;
  DrawListBuilder builder_;
  SdlPointers pointers_;
  KeyControls keys_;
  ControllerControls controllerControls_;
  bool controllersOn_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;  // by instance id
  std::unique_ptr<SdlAudioOut> audio_;
  World* world_ = nullptr;
  bool rendered_ = false;
  ViewQuality quality_;
  std::optional<std::chrono::steady_clock::time_point> nextFrame_;
};

}  // namespace bs
