/*
 * Turns a screen size into pixels per canvas unit. The ratio arithmetic sits behind a one-entry
 * cache keyed on the screen size and the reference fields, and the interface scale is multiplied
 * in afterwards, so changing it leaves the cached value usable.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Layout.h"

namespace bs {

float Canvas::scaleFor(glm::vec2 screenSize) const {
  Worked& w = worked_;
  const bool matching = scaleMode_ == kMatch;
  if (w.screen == screenSize && w.referenceWidth == referenceWidth_ &&
      w.referenceHeight == referenceHeight_ && w.match == match_ && w.matching == matching) {
    return w.scale;
  }
  w = {screenSize, referenceWidth_, referenceHeight_, match_, matching, workOutScale(screenSize)};
  return w.scale;
}

float Canvas::workOutScale(glm::vec2 screenSize) const {
  const float rw = referenceWidth_ > 0 ? screenSize.x / referenceWidth_ : 1.0f;
  const float rh = referenceHeight_ > 0 ? screenSize.y / referenceHeight_ : 1.0f;
  float scale = std::min(rw, rh);
  if (scaleMode_ == kMatch) {
    const float m = std::isfinite(match_) ? std::clamp(match_, 0.0f, 1.0f) : 0.5f;
    // A 2400x1080 area on the default 1920x1080 reference has ratios 1.25 and 1; match 0.5 gives
    // about 1.118, where "expand" gives 1.
    scale = std::pow(rw, 1.0f - m) * std::pow(rh, m);
  }
  // A zero-sized area, or a ratio that is not finite, falls back to 1.
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

float Canvas::scaleFor(glm::vec2 screenSize, float interfaceScale) const {
  const float own = scaleFor(screenSize);
  return keepReference_ ? own : own * interfaceScale;
}

float Canvas::scale() const {
  return scaleFor(safeAreaOf(world()).size(), interfaceScaleOf(world()));
}

}  // namespace bs
