/*
 * Translates SDL mouse and finger events into pointer calls on the user interface. down_ holds the
 * pressed pointers and gates what follows a press: a hover, or a release without its press, goes
 * no further. It also lets releaseAll lift each pointer where it was last seen.
 */
#include "engine/platform/desktop/SdlPointers.h"

#include "engine/ui/UiSystem.h"

namespace bs {

bool SdlPointers::handle(const SDL_Event& e, UiSystem& ui, glm::ivec2 windowSize,
                         glm::ivec2 drawableSize) {
  const glm::vec2 drawable(drawableSize);
  // Mouse positions come in window units. With a 1280x720 window and a 2560x1440 drawable the
  // factor is 2, so a click at (100, 50) becomes (200, 1340) once y is flipped. An empty window
  // gets a factor of 1, which avoids dividing by zero.
  const glm::vec2 perWindowUnit =
      windowSize.x > 0 && windowSize.y > 0 ? drawable / glm::vec2(windowSize) : glm::vec2(1.0f);
  auto fromWindow = [&](int x, int y) {
    const glm::vec2 p = glm::vec2(static_cast<float>(x), static_cast<float>(y)) * perWindowUnit;
    return glm::vec2(p.x, drawable.y - p.y);
  };
  // SDL gives finger positions as fractions of the window, so they scale by the drawable directly.
  auto fromTouch = [&](float x, float y) {
    return glm::vec2(x * drawable.x, (1 - y) * drawable.y);
  };
  auto down = [&](int id, glm::vec2 p) {
    down_[id] = p;
    ui.pointerDown(id, p);
  };
  auto move = [&](int id, glm::vec2 p) {
    if (auto it = down_.find(id); it != down_.end()) {
      it->second = p;
      ui.pointerMove(id, p);
    }
  };
  auto up = [&](int id, glm::vec2 p) {
    // erase returns 0 for a pointer that is not down, as after releaseAll, so no press is released
    // twice.
    if (down_.erase(id)) ui.pointerUp(id, p);
  };

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        down(0, fromWindow(e.button.x, e.button.y));
      } else {
        up(0, fromWindow(e.button.x, e.button.y));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) move(0, fromWindow(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
      down(fingers_.idOf(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      move(fingers_.idOf(e.tfinger.fingerId), fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP: {
      // Looked up before the lift ends the finger's hold on its id, as the release below still
      // needs it.
      const int id = fingers_.idOf(e.tfinger.fingerId);
      fingers_.lift(e.tfinger.fingerId);
      up(id, fromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    }
    default:
      return false;
  }
}

void SdlPointers::releaseAll(UiSystem& ui) {
  for (const auto& [id, p] : down_) ui.pointerUp(id, p);
  down_.clear();
  fingers_.clear();
}

}  // namespace bs
