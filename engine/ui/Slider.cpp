/*
 * Keeps a value within a range and lets one pointer at a time drag it. Setters store their input
 * and then pass it through value(), which clamps it and turns NaN into the minimum.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace bs {

// std::clamp needs its bounds in order, even if max_ is below min_.
float Slider::maxValue() const { return std::max(min_, max_); }

float Slider::value() const {
  return std::isnan(value_) ? min_ : std::clamp(value_, min_, maxValue());
}

// The bound being set wins and pushes the other along.
void Slider::setMinValue(float min) {
  touch();
  min_ = min;
  max_ = std::max(max_, min);
  value_ = value();
}

void Slider::setMaxValue(float max) {
  touch();
  max_ = max;
  min_ = std::min(min_, max);
  value_ = value();
}

void Slider::setRange(float min, float max) {
  touch();
  min_ = min;
  max_ = std::max(min, max);
  value_ = value();
}

void Slider::setValue(float value) {
  touch();
  value_ = value;
  value_ = this->value();
}

float Slider::normalizedValue() const {
  const float span = maxValue() - min_;
  return span > 0 ? (value() - min_) / span : 0.0f;
}

void Slider::onCreate() { setRange(min_, max_); }

void Slider::dragTo(glm::vec2 position) {
  const ScreenRect r = screenRect();
  if (r.width() <= 0) return;
  // A 200 pixel wide slider starting at x 100, pressed at 150, gives t = 0.25: 2.5 in a range of 0
  // to 10.
  const float t = std::clamp((position.x - r.min.x) / r.width(), 0.0f, 1.0f);
  setValue(min_ + t * (maxValue() - min_));
}

void Slider::pointerDown(const PointerEvent& e) {
  if (!interactable_ || dragging_) return;
  dragging_ = e.pointer;
  dragTo(e.position);
}

void Slider::pointerMove(const PointerEvent& e) {
  if (e.pointer == dragging_ && interactable_) dragTo(e.position);
}

void Slider::pointerUp(const PointerEvent& e, bool) {
  // Released even when not interactable, or the next press would be refused.
  if (e.pointer == dragging_) dragging_.reset();
}

}  // namespace bs
