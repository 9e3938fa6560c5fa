#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/ui/Layout.h"

namespace bs {

// The page's canvas and its WebGL 2 context. The canvas fills the page (the page's style says
// so); its backing store is kept at the page's size times the device pixel ratio, so a 3× screen
// is drawn sharp. The quality level's resolution scale applies on top, in the renderer.
//
// The canvas runs under a phone's notch, rounded corners and bars (the page asks for the whole
// screen, viewport-fit=cover); how far they reach in from each edge is the page's safe area,
// which the page's script keeps in Module.safeArea (page.js) and the canvas gives in its pixels.
class WebCanvas {
 public:
  // `selector` is the canvas's CSS selector ("#canvas"). Throws std::runtime_error without
  // WebGL 2.
  explicit WebCanvas(std::string selector);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Matches the backing store to the canvas's CSS size and the device pixel ratio, and takes the
  // page's safe area; true when the drawable size or the insets changed.
  bool fitToPage();
  // Pixels of the backing store.
  glm::ivec2 drawableSize() const { return drawable_; }
  // The safe area's insets in pixels of the backing store.
  const Insets& insets() const { return insets_; }
  // CSS pixels of the canvas on the page.
  glm::vec2 cssSize() const { return css_; }
  const std::string& selector() const { return selector_; }

  // The GL function loader for the renderer.
  static void* getProc(const char* name);

 private:
  std::string selector_;
  int context_ = 0;
  glm::ivec2 drawable_{0};
  glm::vec2 css_{0.0f};
  Insets insets_;
};

}  // namespace bs
