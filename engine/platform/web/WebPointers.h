#pragma once

#include <glm/vec2.hpp>
#include <map>

#include "engine/ui/FingerIds.h"

namespace bs {

class UiSystem;
class WebCanvas;

// Turns the page's touch and mouse events on the canvas into the user interface's pointers: the
// mouse is pointer 0 (its left button), each finger gets its own id from 1 up for as long as it
// is down, so one finger steers while another fires. Positions become pixels of the drawable,
// origin bottom-left. The browser's own handling of those events (scrolling, zooming, the mouse
// events it makes up from a touch) is cancelled.
class WebPointers {
 public:
  explicit WebPointers(const WebCanvas& canvas);
  ~WebPointers();
  WebPointers(const WebPointers&) = delete;
  WebPointers& operator=(const WebPointers&) = delete;

  // The user interface the pointers go to; null for none (events are then dropped).
  void setTarget(UiSystem* ui);
  // Lifts every pointer that is down (the page was hidden, the world changed hands).
  void releaseAll();

  // The event handlers (called by the page's callbacks): positions in CSS pixels of the canvas.
  void down(int pointer, glm::vec2 css);
  void move(int pointer, glm::vec2 css);
  void up(int pointer, glm::vec2 css);
  // The pointer ids of the browser's touch identifiers.
  FingerIds<long>& fingers() { return fingers_; }

 private:
  glm::vec2 toDrawable(glm::vec2 css) const;

  const WebCanvas& canvas_;
  UiSystem* ui_ = nullptr;
  FingerIds<long> fingers_;
  std::map<int, glm::vec2> down_;  // pointer -> last position
};

}  // namespace bs
