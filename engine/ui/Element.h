#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Layout.h"

namespace bs {

class Canvas;

// A component that is drawn inside a canvas or takes pointers there: Image, Text, Button,
// Slider, TouchPad. Its rectangle is its object's Rect (or, without one, its parent's
// rectangle). A renderer draws the elements of UiSystem::drawList() in that order.
class UiElement : public Component {
 public:
  // Whether a pointer over this element stops here rather than reaching what is drawn below.
  virtual bool raycastTarget() const = 0;

  // Where the element is drawn, in screen pixels (origin bottom-left).
  ScreenRect screenRect() const { return placementOf(object()).pixels(); }
  // The canvas it is drawn in, or null when it is in none.
  const Canvas* canvas() const { return placementOf(object()).canvas; }
  // Drawn now: active in the scene, inside a canvas, and not empty.
  bool visible() const;
};

// One pointer (a finger, or the mouse) at a screen position in pixels, origin bottom-left.
struct PointerEvent {
  int pointer = 0;
  glm::vec2 position{0.0f};
};

// An element that reacts to pointers. The UI system routes a pointer that comes down over a
// control (or over an element inside it, such as a button's icon) to that control and keeps
// sending that pointer's moves and its release there, wherever the pointer goes.
class Control : public UiElement {
 public:
  bool raycastTarget() const override { return true; }

  virtual void pointerDown(const PointerEvent&) {}
  virtual void pointerMove(const PointerEvent&) {}
  // `over`: the pointer came up over this control.
  virtual void pointerUp(const PointerEvent&, bool /*over*/) {}

  // A control that goes inactive forgets its pointers without reacting to them.
  void onDeactivate() override;

 protected:
  // Called when the control forgets its pointers; it drops whatever they were holding.
  virtual void pointersLost() {}
};

}  // namespace bs
