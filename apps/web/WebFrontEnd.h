#pragma once

#include <cstdint>
#include <memory>

#include "apps/broadside/ControllerControls.h"
#include "apps/broadside/KeyControls.h"
#include "engine/platform/web/WebAudioOut.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebPointers.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Png.h"
#include "engine/render/ViewQuality.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/replay/ReplayPace.h"

namespace bs {

class World;

// The browser around a world: the canvas and its WebGL 2 renderer, touch, mouse, keys and game
// controllers (the Gamepad API, read every frame, so one connected mid-stage just works), sound
// through Web Audio, the page's size and orientation, and its visibility. One front end serves
// one world at a time (attach / detach). The interface lays out on the canvas's pixels, inside
// the page's safe area (clear of a phone's notch).
//
// Hiding the page (another tab, the home screen) pauses the stage as its pause button would and
// flushes the stored settings, as losing focus does on the desktop. While the page is taller than
// wide the page shows a card asking to turn the phone and the game is held where it is: no frame
// runs and nothing sounds until it is turned back. When the game quits, the settings are saved
// and an app installed to the home screen closes; a browser's tab cannot close itself, so there
// the game offers no quit (World::canQuit). The back gesture goes back in the game as Escape
// does (KeyControls::back).
class WebFrontEnd {
 public:
  // Throws std::runtime_error without WebGL 2.
  WebFrontEnd();
  ~WebFrontEnd();
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  void attach(World& world);
  void detach();

  // One animation frame: the page's size and safe area, then the world's frame of `dt` real seconds
  // (unless held), its sound and its picture. A change of the stored settings is written and kept
  // in the browser (WebStorage::keep) before the frame that shows it is drawn. A replay watched in
  // the game keeps its recorded pace instead: its frames run as they fall due on the page's clock,
  // none or a few in one animation frame.
  void frame(double dt);
  // Whether the game is held (the page is in portrait).
  bool held() const { return held_; }
  // The picture of the last frame as drawn, rows top first.
  Picture screenshot();
  std::size_t lastDrawCalls() const { return renderer_->drawCalls(); }
  glm::ivec2 drawableSize() const { return canvas_.drawableSize(); }
  glm::vec2 cssSize() const { return canvas_.cssSize(); }
  bool soundRunning() const { return audio_ && audio_->running(); }

  // The page's event handlers.
  void pageHidden();
  bool keyDown(const char* code, bool repeat);
  bool keyUp(const char* code);
  // The back gesture (the browser's history back, which the page turns into this): as Escape.
  void back();

  // Where the last animation frame's own work went, in milliseconds of the page's clock: the
  // world's frames, building the draw list, issuing it to WebGL, mixing the sound, and the rest
  // (the page's size and orientation, the settings' sync).
  struct FrameWork {
    double world = 0, drawList = 0, gl = 0, sound = 0, other = 0;
    double total() const { return world + drawList + gl + sound + other; }
  };
  const FrameWork& lastWork() const { return work_; }

 private:
  // The interface to the canvas's size and safe area.
  void fitInterface();
  // Runs the world's frames due in this animation frame; false when none ran.
  bool runWorld(double dt);
  void render();
  void releaseAll();
  // Writes pending settings now and keeps the written file in the browser.
  void persistSettings();

  WebCanvas canvas_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<GlRenderer> renderer_;
  DrawListBuilder builder_;
  WebPointers pointers_;
  KeyControls keys_;
  ControllerControls controllers_;
  std::unique_ptr<WebAudioOut> audio_;
  World* world_ = nullptr;
  bool held_ = false;
  bool quitting_ = false;  // the game asked to quit: the settings are saved, the app closes
  ViewQuality quality_;
  ReplayPace replayPace_;
  std::uint64_t settingsWrites_ = 0;
  static constexpr int kLayoutCheckFrames = 60;
  int framesSinceLayout_ = 0;  // frames since the page's layout was last read
  FrameWork work_;
};

}  // namespace bs
