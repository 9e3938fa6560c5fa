#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace bs {

void Button::addClickListener(std::function<void()> listener) {
  clickListeners_.push_back(std::move(listener));
}
void Button::addPressListener(std::function<void()> listener) {
  pressListeners_.push_back(std::move(listener));
}
void Button::addReleaseListener(std::function<void()> listener) {
  releaseListeners_.push_back(std::move(listener));
}

void Button::fire(const Bindings& bindings, const std::vector<std::function<void()>>& listeners) {
  // Copies: an operation may rewire or destroy this button's object while they run.
  const Bindings calls = bindings;
  const auto listening = listeners;
  for (const Binding& b : calls) b.invoke();
  for (const auto& listener : listening) {
    if (listener) listener();
  }
}

void Button::pointerDown(const PointerEvent& e) {
  if (!interactable_ || std::ranges::find(pointers_, e.pointer) != pointers_.end()) return;
  pointers_.push_back(e.pointer);
  touch();
  fire(onPress_, pressListeners_);
}

void Button::pointerUp(const PointerEvent& e, bool over) {
  const auto it = std::ranges::find(pointers_, e.pointer);
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  touch();
  const bool click = over && interactable_;
  fire(onRelease_, releaseListeners_);
  // A release operation that hides the button ends it there: an inactive button does not react.
  if (click && object().activeInScene()) fire(onClick_, clickListeners_);
}

}  // namespace bs
