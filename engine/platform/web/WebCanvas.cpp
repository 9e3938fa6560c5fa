#include "engine/platform/web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cmath>
#include <glm/common.hpp>
#include <stdexcept>

namespace bs {
namespace {

// clang-format off
// The page's safe area in CSS pixels, [left, right, bottom, top]; none on a page without it.
EM_JS(void, bs_page_safe_area, (float* out), {
  const area = Module['safeArea'] || [0, 0, 0, 0];
  for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Number(area[i]) || 0;
});
// clang-format on

}  // namespace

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
  // Insets scale as the canvas does: its backing store's pixels per CSS pixel, on each axis.
  float area[4];
  bs_page_safe_area(area);
  const glm::vec2 perCss = glm::vec2(size) / glm::max(css_, glm::vec2(1.0f));
  const Insets insets{area[0] * perCss.x, area[1] * perCss.x, area[2] * perCss.y,
                      area[3] * perCss.y};
  const bool changed = size != drawable_ || insets != insets_;
  insets_ = insets;
  if (size != drawable_) {
    drawable_ = size;
    emscripten_set_canvas_element_size(selector_.c_str(), size.x, size.y);
  }
  return changed;
}

void* WebCanvas::getProc(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace bs
