#pragma once

#include <functional>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

// A button that calls public operations of behaviours, as the data binds them:
//   onPress    a pointer comes down on it;
//   onRelease  that pointer comes up, wherever it is;
//   onClick    that pointer comes up over it.
// A button that is not interactable still takes pointers (they do not reach what is below) but
// calls nothing. A release follows every press the button took, even if it has stopped being
// interactable since, so a held fire button never sticks; a click needs it interactable at the
// release. A button that goes inactive forgets its pointers and calls nothing for them.
//
// C++ code (the advert overlays) can listen as well; listeners run after the bindings.
class Button : public Control {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .field("onPress", &Button::onPress_)
        .field("onRelease", &Button::onRelease_)
        .state("pressed", "bool", [](const Button& b) { return b.pressed(); });
  }

  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { assign(interactable_, interactable); }
  // Held down by at least one pointer.
  bool pressed() const { return !pointers_.empty(); }

  Bindings& onClick() { return onClick_; }
  Bindings& onPress() { return onPress_; }
  Bindings& onRelease() { return onRelease_; }
  void addClickListener(std::function<void()> listener);
  void addPressListener(std::function<void()> listener);
  void addReleaseListener(std::function<void()> listener);

  void pointerDown(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool over) override;

 protected:
  void pointersLost() override {
    if (!pointers_.empty()) touch();
    pointers_.clear();
  }

 private:
  static void fire(const Bindings& bindings, const std::vector<std::function<void()>>& listeners);

  bool interactable_ = true;
  Bindings onClick_;
  Bindings onPress_;
  Bindings onRelease_;
  std::vector<std::function<void()>> clickListeners_;
  std::vector<std::function<void()>> pressListeners_;
  std::vector<std::function<void()>> releaseListeners_;
  std::vector<int> pointers_;  // the pointers whose press it took
};

}  // namespace bs
