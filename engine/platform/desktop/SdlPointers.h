#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>

#include "engine/ui/FingerIds.h"

namespace bs {

class UiSystem;

// Turns SDL's mouse and touch events into the user interface's pointers: the mouse is pointer 0
// (its left button), each finger gets its own id from 1 up for as long as it is down, so one
// finger can steer while another fires. Positions become pixels of the drawable, origin
// bottom-left.
class SdlPointers {
 public:
  // True when the event was a pointer event (and has been queued).
  bool handle(const SDL_Event& event, UiSystem& ui, glm::ivec2 windowSize, glm::ivec2 drawableSize);
  // Lifts every pointer that is down (the window lost focus, the scene changed hands).
  void releaseAll(UiSystem& ui);

 private:
  FingerIds<SDL_FingerID> fingers_;
  std::map<int, glm::vec2> down_;  // pointer -> last position
};

}  // namespace bs
