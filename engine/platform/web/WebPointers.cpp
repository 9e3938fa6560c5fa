/*
 * Passes the browser's touch and mouse callbacks on the canvas to the target interface, in
 * drawable pixels. The callbacks find the object through their user data and call down, move and
 * up, which share one map of the pointers that are down. A press enters the map, and moves and
 * lifts count only for pointers in it, so the interface gets neither without a press before it.
 * The constructor registers the callbacks and the destructor clears them.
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
    // The event also lists fingers that did not change: when a second one lands, the first must
    // not be pressed again.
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
        pointers.fingers().lift(t.identifier);
        break;
    }
  }
  // True makes Emscripten cancel the browser's default action, so a tap does not come back as a
  // made-up mouse click on pointer 0.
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

// Every pointer event of the canvas the game listens to, each with its setter (a touch event's
// or a mouse event's): registered together, cleared together. (The html5 API's plain setters are
// macros over these, on the calling thread.)
using TouchSetter = EMSCRIPTEN_RESULT (*)(const char*, void*, EM_BOOL, em_touch_callback_func,
                                          pthread_t);
using MouseSetter = EMSCRIPTEN_RESULT (*)(const char*, void*, EM_BOOL, em_mouse_callback_func,
                                          pthread_t);
struct PointerEventSetter {
  // Each row of the table sets one of the two, and listen() skips the null one.
  TouchSetter touch = nullptr;
  MouseSetter mouse = nullptr;
};
constexpr PointerEventSetter kPointerEvents[] = {
    {.touch = emscripten_set_touchstart_callback_on_thread},
    {.touch = emscripten_set_touchmove_callback_on_thread},
    {.touch = emscripten_set_touchend_callback_on_thread},
    {.touch = emscripten_set_touchcancel_callback_on_thread},
    {.mouse = emscripten_set_mousedown_callback_on_thread},
    {.mouse = emscripten_set_mousemove_callback_on_thread},
    {.mouse = emscripten_set_mouseup_callback_on_thread},
};

// Listens for them with `pointers`, or, given null, stops.
void listen(const char* target, WebPointers* pointers) {
  // A null callback removes the handler set earlier for the same event and target.
  const pthread_t kHere = EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD;
  for (const PointerEventSetter& e : kPointerEvents) {
    if (e.touch) e.touch(target, pointers, EM_TRUE, pointers ? onTouch : nullptr, kHere);
    if (e.mouse) e.mouse(target, pointers, EM_TRUE, pointers ? onMouse : nullptr, kHere);
  }
}

}  // namespace

WebPointers::WebPointers(const WebCanvas& canvas) : canvas_(canvas) {
  listen(canvas_.selector().c_str(), this);
}

// Reads the selector from the canvas again, so the canvas must outlive this object.
WebPointers::~WebPointers() { listen(canvas_.selector().c_str(), nullptr); }

void WebPointers::setTarget(UiSystem* ui) {
  // Done before ui_ changes, so the lifts reach the interface that saw the presses.
  if (ui != ui_) releaseAll();
  ui_ = ui;
}

// Scales each axis and turns y over. With a 400x300 page and an 800x600 drawable, (100, 50)
// becomes (200, 500). A page without a size is taken at scale 1.
glm::vec2 WebPointers::toDrawable(glm::vec2 css) const {
  const glm::vec2 drawable(canvas_.drawableSize());
  const glm::vec2 page = canvas_.cssSize();
  const glm::vec2 perCss = page.x > 0 && page.y > 0 ? drawable / page : glm::vec2(1.0f);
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
  // The erase finds nothing for a press that began off the canvas or was already lifted by
  // releaseAll(), and the event is dropped.
  if (ui_ && down_.erase(pointer)) ui_->pointerUp(pointer, toDrawable(css));
}

void WebPointers::releaseAll() {
  if (ui_) {
    for (const auto& [id, p] : down_) ui_->pointerUp(id, p);
  }
  down_.clear();
  fingers_.clear();
}

}  // namespace bs
