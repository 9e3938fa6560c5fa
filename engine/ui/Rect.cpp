#include "engine/ui/Rect.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/TypeRegistry.h"

namespace bs {

void Rect::reflect(TypeBuilder<Rect>& r) {
  r.field("anchorMin", &Rect::anchorMin_)
      .field("anchorMax", &Rect::anchorMax_)
      .field("pivot", &Rect::pivot_)
      .field("position", &Rect::position_)
      .field("width", &Rect::width_)
      .field("height", &Rect::height_)
      .field("ignoreSafeArea", &Rect::ignoreSafeArea_)
      .field("contentMinWidth", &Rect::contentMinWidth_)
      .field("contentMinHeight", &Rect::contentMinHeight_)
      .field("contentMaxWidth", &Rect::contentMaxWidth_)
      .field("contentMaxHeight", &Rect::contentMaxHeight_)
      .field("hiddenInReplay", &Rect::hiddenInReplay_)
      .state(
          "screenRect", "rect", [](const Rect& rect) { return dumpRect(rect.screenRect()); },
          // Worked out from the fields above, its parents' and the screen, which a state hash
          // takes already (the screen beside the objects): laid out again for every rectangle,
          // it would be a quarter of the hash's cost and tell it nothing more.
          [](const Rect&, ValueHash&) {});
}

ScreenRect Rect::layoutIn(const ScreenRect& parent) const {
  const glm::vec2 boxMin = parent.min + anchorMin() * parent.size();
  const glm::vec2 boxMax = parent.min + anchorMax() * parent.size();
  const glm::vec2 size = glm::max(boxMax - boxMin + glm::vec2(width_, height_), glm::vec2(0.0f));
  // In a parent spanning 0 to 200, anchors 0..1, width -20, pivot 0.5 and position 0 give size 180
  // and a pivot at 100, so the result spans 10 to 190.
  const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot() + position();
  const glm::vec2 min = pivotAt - size * pivot();
  return {min, min + size};
}

ScreenRect Rect::contentIn(const ScreenRect& own, float& shrink) const {
  shrink = 1.0f;
  if (!limitsContent()) return own;
  glm::vec2 size = own.size();
  const glm::vec2 most = contentMaxSize(), least = contentMinSize();
  for (int axis = 0; axis < 2; ++axis) {
    if (most[axis] > 0) size[axis] = std::min(size[axis], most[axis]);
  }
  // Short of its minimum on either side: laid out larger by the greater shortfall, drawn smaller.
  float grow = 1.0f;
  for (int axis = 0; axis < 2; ++axis) {
    if (least[axis] > 0 && size[axis] > 0) grow = std::max(grow, least[axis] / size[axis]);
  }
  shrink = 1.0f / grow;
  const glm::vec2 min = own.center() - size * 0.5f;
  return {min * grow, (min + size) * grow};
}

ScreenRect Rect::screenRect() const { return placementOf(object()).pixels(); }

Json Rect::dumpRect(const ScreenRect& rect) {
  using F = reflect_detail::FieldTraits<float>;
  return Json::array(
      {F::get(rect.min.x), F::get(rect.min.y), F::get(rect.width()), F::get(rect.height())});
}

void Rect::hashRect(const ScreenRect& rect, ValueHash& h) {
  h.number(rect.min.x);
  h.number(rect.min.y);
  h.number(rect.width());
  h.number(rect.height());
}

}  // namespace bs
