#include "engine/platform/web/WebCanvas.h"

#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cmath>
#include <stdexcept>

namespace bs {

WebCanvas::WebCanvas(std::string selector) : selector_(std::move(selector)) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;  // the 3D view draws into a target of its own
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // multisampling is the quality level's, in the renderer
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context_ = emscripten_webgl_create_context(selector_.c_str(), &attributes);
  if (context_ <= 0) throw std::runtime_error("this browser gives no WebGL 2 context");
  emscripten_webgl_make_context_current(context_);
  fitToPage();
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::fitToPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  css_ = glm::vec2(static_cast<float>(w), static_cast<float>(h));
  const glm::ivec2 size(std::max(1, static_cast<int>(std::lround(w * ratio))),
                        std::max(1, static_cast<int>(std::lround(h * ratio))));
  if (size == drawable_) return false;
  drawable_ = size;
  emscripten_set_canvas_element_size(selector_.c_str(), size.x, size.y);
  return true;
}

void* WebCanvas::getProc(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace bs
