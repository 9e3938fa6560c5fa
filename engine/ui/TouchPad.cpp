/*
 * Turns the moves of one finger into a steering vector, claiming the pad for its id on the way
 * down and clearing both on release.
 */
#include "engine/ui/TouchPad.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/TypeRegistry.h"

namespace bs {

void TouchPad::reflect(TypeBuilder<TouchPad>& r) {
  r.state("vector", "vec2", [](const TouchPad& p) {
     using F = reflect_detail::FieldTraits<float>;
     return Json::array({F::get(p.vector_.x), F::get(p.vector_.y)});
   }).state("held", "bool", [](const TouchPad& p) { return p.held(); });
}

float TouchPad::radius() const {
  const ScreenRect r = screenRect();
  return 0.5f * std::min(r.width(), r.height());
}

void TouchPad::steerTo(glm::vec2 position) {
  const float r = radius();
  if (r <= 0) return;
  // With a radius of 100, a finger 50 pixels right of the centre gives (0.5, 0); one 250 right
  // gives (2.5, 0), cut to (1, 0).
  glm::vec2 v = (position - center()) / r;
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  vector_ = v;
  touch();
}

void TouchPad::pointerDown(const PointerEvent& e) {
  if (finger_) return;
  finger_ = e.pointer;
  touch();
  steerTo(e.position);
}

void TouchPad::pointerMove(const PointerEvent& e) {
  if (e.pointer == finger_) steerTo(e.position);
}

void TouchPad::pointerUp(const PointerEvent& e, bool) {
  if (e.pointer == finger_) pointersLost();
}

void TouchPad::pointersLost() {
  // Tested before the reset below, so that an idle pad is not touched.
  if (finger_ || vector_ != glm::vec2(0.0f)) touch();
  finger_.reset();
  vector_ = glm::vec2(0.0f);
}

}  // namespace bs
