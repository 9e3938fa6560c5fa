#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// The root of a screen-space user interface. Everything below it is laid out in canvas units: a
// screen of the reference resolution shows one unit per pixel, and other screens scale the whole
// canvas so a HUD keeps its proportions on any phone.
//
// With r = screen / reference, the scale mode "expand" (the default) takes the smaller ratio,
// scale = min(rw, rh): the whole reference resolution always fits on screen and the spare room
// goes to the longer side, so an element laid out for the reference screen and anchored to its
// corner or edge stays on screen and clear of the others on any screen shape. "match" blends
// the ratios geometrically instead, scale = rw^(1 - match) * rh^match: match 0 fits the width,
// 1 the height, 0.5 gives the same scale for a screen twice as wide as for one twice as tall.
// An unknown mode counts as "expand".
//
// A larger interface (the UI system's interfaceScale) draws every canvas that much larger, so it
// shows fewer units than its reference resolution; corner-anchored controls grow with it and a
// panel that needs the whole reference shrinks back to fit (Rect's contentMinWidth and
// contentMinHeight). A canvas laid out edge to edge for its reference resolution (a menu
// screen, whose whole reference already fills the screen's shorter side) sets keepReference
// and keeps its own scale.
//
// "Screen" above is the safe area (the screen less the UI system's insets): the canvas's
// children lay out inside it, and a Rect that ignores the safe area inside the whole screen. A
// Rect on the canvas's own object is ignored but for its limits on the room its children lay
// out in (contentMaxHeight and the rest). Canvases
// draw in ascending sortOrder, and in scene order among equals; later ones are on top.
class Canvas : public Component {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("referenceWidth", &Canvas::referenceWidth_)
        .field("referenceHeight", &Canvas::referenceHeight_)
        .field("scaleMode", &Canvas::scaleMode_)
        .field("match", &Canvas::match_)
        .field("sortOrder", &Canvas::sortOrder_)
        .field("keepReference", &Canvas::keepReference_)
        .valueState("scale", [](const Canvas& c) { return c.scale(); });
  }

  float referenceWidth() const { return referenceWidth_; }
  float referenceHeight() const { return referenceHeight_; }
  void setReferenceResolution(float width, float height) {
    referenceWidth_ = width;
    referenceHeight_ = height;
  }
  static constexpr const char* kExpand = "expand";
  static constexpr const char* kMatch = "match";
  const std::string& scaleMode() const { return scaleMode_; }
  void setScaleMode(std::string mode) { scaleMode_ = std::move(mode); }
  float match() const { return match_; }
  void setMatch(float match) { match_ = match; }
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  bool keepsReference() const { return keepReference_; }
  void setKeepReference(bool keep) { keepReference_ = keep; }

  // Screen pixels per canvas unit on a safe area of that size. A reference side that is not
  // positive counts as matching the screen; match is taken within 0..1.
  float scaleFor(glm::vec2 screenSize) const;
  // The same for an interface drawn `interfaceScale` times larger (see keepReference).
  float scaleFor(glm::vec2 screenSize, float interfaceScale) const;
  // The same on the safe area of the world's UI system, times its interface scale: what the
  // canvas is drawn at.
  float scale() const;

 private:
  float referenceWidth_ = 1920.0f;
  float referenceHeight_ = 1080.0f;
  std::string scaleMode_ = kExpand;
  float match_ = 0.5f;
  int sortOrder_ = 0;
  bool keepReference_ = false;
  float workOutScale(glm::vec2 screenSize) const;
  // The last scale worked out and what it was worked out from, so that laying out a frame does
  // not raise to powers again for every element.
  struct Worked {
    glm::vec2 screen{-1.0f};
    float referenceWidth = 0, referenceHeight = 0, match = 0;
    bool matching = false;  // the scale mode is kMatch
    float scale = 1.0f;
  };
  mutable Worked worked_;
};

}  // namespace bs
