#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <utility>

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

  // Moves on whenever something the element's look depends on may have changed: a setter
  // changed a field, data wrote one, it was shown again, it was pressed or let go. While it
  // holds, a drawing made of the element (at the same place) is still good. Numbers are never
  // handed out twice, not even to an element made where another one was, and never 0.
  std::uint64_t revision() const { return revision_; }
  // Marks its look changed (also for what lies on a button, when the button's face changes).
  void touch() { revision_ = nextRevision(); }
  void onFieldWritten() override { touch(); }

 protected:
  // Sets `field` and marks the look changed, if the value differs.
  template <class T, class V>
  void assign(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    touch();
  }

 private:
  static std::uint64_t nextRevision();
  std::uint64_t revision_ = nextRevision();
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
