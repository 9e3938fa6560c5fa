#pragma once

#include <algorithm>
#include <optional>

#include "engine/core/Reflection.h"
#include "engine/ui/Element.h"

namespace bs {

// A value between minValue and maxValue, shown as a bar filled from the left, its ends rounded
// by `corner` (canvas units; 0, the default, rounds them into a pill). The value always
// lies within the range: setting it clamps, and moving a limit re-clamps it. Moving one limit
// past the other drags the other along, so minValue <= maxValue holds.
//
// While interactable, a pointer that comes down on it sets the value from its x position across
// the slider and keeps setting it as it moves. A gauge that only shows a value sets
// interactable false; it still blocks pointers to what is below.
class Slider : public Control {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("value", &Slider::value_)
        .field("interactable", &Slider::interactable_)
        .field("corner", &Slider::corner_);
  }

  float minValue() const { return min_; }
  float maxValue() const;
  float value() const;
  void setMinValue(float min);
  void setMaxValue(float max);
  void setRange(float min, float max);
  void setValue(float value);
  // Where the value lies in the range, 0..1 (0 for an empty range): how much of the bar to draw.
  float normalizedValue() const;

  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { assign(interactable_, interactable); }
  // In canvas units, never negative; 0 for a pill.
  float corner() const { return std::max(corner_, 0.0f); }
  void setCorner(float radius) { assign(corner_, radius); }

  void pointerDown(const PointerEvent& e) override;
  void pointerMove(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool over) override;

  // Brings the values the data set into range.
  void onCreate() override;

 protected:
  void pointersLost() override { dragging_.reset(); }

 private:
  void dragTo(glm::vec2 position);

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool interactable_ = true;
  float corner_ = 0.0f;
  std::optional<int> dragging_;  // the pointer moving the value
};

}  // namespace bs
