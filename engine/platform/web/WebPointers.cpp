/*
 * Feeds a UiSystem with pointers from the canvas's touch and mouse callbacks. A callback gets the
 * WebPointers through its data argument, picks a pointer id and calls down, move or up, which turn
 * the position into drawable pixels and pass it on. down_ holds the pointers pressed and not yet
 * released, so a move or release without a press goes nowhere, and releaseAll can lift what is
 * still held.
 */
#include "engine/platform/web/WebPointers.h"

#include <emscripten/html5.h>

#include "engine/platform/web/WebCanvas.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

glm::vec2 at(long x, long y) { return glm::vec2(static_cast<float>(x), static_cast<float>(y)); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto& pointers = *static_cast<WebPointers*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did not cause this event; handling them would press or lift
    // them again.
    if (!t.isChanged) continue;
    const int id = pointers.fingers().idOf(t.identifier);
    const glm::vec2 p = at(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        pointers.down(id, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        pointers.move(id, p);
        break;
      default:  // end, cancel
        pointers.up(id, p);
        // The identifier is given up only after the release has gone out, so the next touch that
        // reuses it starts afresh.
        pointers.fingers().lift(t.identifier);
        break;
    }
  }
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto& pointers = *static_cast<WebPointers*>(data);
  const glm::vec2 p = at(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    pointers.move(0, p);
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    pointers.down(0, p);
  } else {
    pointers.up(0, p);
  }
  return EM_TRUE;
}

}  // namespace

WebPointers::WebPointers(const WebCanvas& canvas) : canvas_(canvas) {
  const char* target = canvas_.selector().c_str();
  emscripten_set_touchstart_callback(target, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(target, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(target, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(target, this, EM_TRUE, onMouse);
}

WebPointers::~WebPointers() {
  // The callbacks hold a bare pointer to this object, so they must be gone before it is.
  const char* target = canvas_.selector().c_str();
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
}

void WebPointers::setTarget(UiSystem* ui) {
  // Runs while ui_ is still the old interface, so that one gets its releases.
  if (ui != ui_) releaseAll();
  ui_ = ui;
}

glm::vec2 WebPointers::toDrawable(glm::vec2 css) const {
  const glm::vec2 drawable(canvas_.drawableSize());
  const glm::vec2 page = canvas_.cssSize();
  const glm::vec2 perCss = page.x > 0 && page.y > 0 ? drawable / page : glm::vec2(1.0f);
  // CSS y runs down and drawable y runs up. With a 400 by 300 page and an 800 by 600 drawable,
  // (100, 50) becomes (200, 500).
  return glm::vec2(css.x * perCss.x, drawable.y - css.y * perCss.y);
}

void WebPointers::down(int pointer, glm::vec2 css) {
  if (!ui_) return;
  const glm::vec2 p = toDrawable(css);
  down_[pointer] = p;
  ui_->pointerDown(pointer, p);
}

void WebPointers::move(int pointer, glm::vec2 css) {
  if (!ui_) return;
  if (auto it = down_.find(pointer); it != down_.end()) {
    it->second = toDrawable(css);
    ui_->pointerMove(pointer, it->second);
  }
}

void WebPointers::up(int pointer, glm::vec2 css) {
  if (ui_ && down_.erase(pointer)) ui_->pointerUp(pointer, toDrawable(css));
}

void WebPointers::releaseAll() {
  if (ui_) {
    for (const auto& [id, p] : down_) ui_->pointerUp(id, p);
  }
  // A finger still on the glass is ignored until it touches again, as its moves find no entry in
  // down_.
  down_.clear();
  fingers_.clear();
}

}  // namespace bs
