#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// The root of a screen-space user interface. Everything below it is laid out in canvas units: a
// screen of the reference resolution shows one unit per pixel, and other screens scale the whole
// canvas so a HUD keeps its proportions on any phone.
//
// The scale blends the width and height ratios geometrically: with r = screen / reference,
// scale = rw^(1 - match) * rh^match. match 0 fits the width, 1 the height, and the default 0.5
// gives the same scale for a screen that is twice as wide as for one twice as tall.
//
// The canvas covers the whole screen (a Rect on the canvas's own object is ignored). Canvases
// draw in ascending sortOrder, and in scene order among equals; later ones are on top.
class Canvas : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("referenceWidth", &Canvas::referenceWidth_)
        .field("referenceHeight", &Canvas::referenceHeight_)
        .field("match", &Canvas::match_)
        .field("sortOrder", &Canvas::sortOrder_)
        .state("scale", "float",
               [](const Canvas& c) { return reflect_detail::FieldTraits<float>::get(c.scale()); });
  }

  float referenceWidth() const { return referenceWidth_; }
  float referenceHeight() const { return referenceHeight_; }
  void setReferenceResolution(float width, float height) {
    referenceWidth_ = width;
    referenceHeight_ = height;
  }
  float match() const { return match_; }
  void setMatch(float match) { match_ = match; }
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  // Screen pixels per canvas unit on a screen of that size. A reference side that is not
  // positive counts as matching the screen; match is taken within 0..1.
  float scaleFor(glm::vec2 screenSize) const;
  // The same on the screen of the world's UI system.
  float scale() const;

 private:
  float referenceWidth_ = 1920.0f;
  float referenceHeight_ = 1080.0f;
  float match_ = 0.5f;
  int sortOrder_ = 0;
};

}  // namespace bs
