#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Layout.h"

namespace bs {

// A rectangle laid out inside its parent's rectangle (the object tree gives the nesting), in
// canvas units.
//
// Anchors are fractions of the parent (0,0 its bottom-left, 1,1 its top-right). Each side is as
// long as the anchors' span of the parent plus width or height, so with both anchors at one
// point width and height are the size, and with anchors 0..1 they are how much larger than the
// parent it is (-20: 10 units in from each side). The pivot (a fraction of the rectangle itself)
// sits at the anchor box's matching point moved by `position`.
//
// A Rect that ignores the safe area lays out inside the whole screen instead of its parent's
// rectangle: for backdrops that cover the notch and rounded corners too. What lies on it lays
// out inside it, so keep its controls away from its edges.
//
// Limits on the room its children lay out in, each 0 for none, for panels that keep their
// proportions on any screen while their backdrop covers all of the rectangle. The children's
// room is the rectangle itself cut to contentMaxWidth and contentMaxHeight about its centre (a
// panel stretched over a tall screen keeps its content grouped in the middle); where that room
// is short of contentMinWidth or contentMinHeight, it is laid out at that size and drawn
// smaller, uniformly, until it fits (a panel that needs so much room, on a larger interface).
// contentIn() says by how much in `shrink`.
//
// A size that comes out negative draws as zero, but width() and height() read back what was
// set. Data writes anchors, pivot and position as [x, y, 0]; z is unused. The object's transform
// plays no part in the layout.
class Rect : public Component {
 public:
  static void reflect(TypeBuilder<Rect>& r);

  glm::vec2 anchorMin() const { return {anchorMin_.x, anchorMin_.y}; }
  glm::vec2 anchorMax() const { return {anchorMax_.x, anchorMax_.y}; }
  void setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = {min, 0.0f};
    anchorMax_ = {max, 0.0f};
  }
  glm::vec2 pivot() const { return {pivot_.x, pivot_.y}; }
  void setPivot(glm::vec2 pivot) { pivot_ = {pivot, 0.0f}; }
  glm::vec2 position() const { return {position_.x, position_.y}; }
  void setPosition(glm::vec2 position) { position_ = {position, 0.0f}; }

  float width() const { return width_; }
  float height() const { return height_; }
  void setWidth(float width) { width_ = width; }
  void setHeight(float height) { height_ = height; }
  void setSize(float width, float height) {
    width_ = width;
    height_ = height;
  }

  glm::vec2 contentMinSize() const { return {contentMinWidth_, contentMinHeight_}; }
  glm::vec2 contentMaxSize() const { return {contentMaxWidth_, contentMaxHeight_}; }
  void setContentMinSize(glm::vec2 size) {
    contentMinWidth_ = size.x;
    contentMinHeight_ = size.y;
  }
  void setContentMaxSize(glm::vec2 size) {
    contentMaxWidth_ = size.x;
    contentMaxHeight_ = size.y;
  }
  bool limitsContent() const {
    return contentMinWidth_ > 0 || contentMinHeight_ > 0 || contentMaxWidth_ > 0 ||
           contentMaxHeight_ > 0;
  }

  bool ignoresSafeArea() const { return ignoreSafeArea_; }
  void setIgnoreSafeArea(bool ignore) { ignoreSafeArea_ = ignore; }
  // Part of the player's controls (a pad, a button, a gauge), which a replay being watched does
  // not draw, with all that lies on it: nobody plays them then. They are still there for the
  // replay's own recorded taps.
  bool hiddenInReplay() const { return hiddenInReplay_; }
  void setHiddenInReplay(bool hidden) { hiddenInReplay_ = hidden; }

  // This rectangle as drawn inside `parent`, both in canvas units.
  ScreenRect layoutIn(const ScreenRect& parent) const;
  // The room its children lay out in when it is laid out at `own`: `shrink` is the factor, at
  // most 1, by which they are drawn smaller, and the room returned is in those smaller units
  // (everything divided by it).
  ScreenRect contentIn(const ScreenRect& own, float& shrink) const;
  // Where it is drawn on screen, in pixels.
  ScreenRect screenRect() const;

  // [x, y, width, height], as dumps show a rectangle.
  static Json dumpRect(const ScreenRect& rect);
  // The same values for a state hash.
  static void hashRect(const ScreenRect& rect, ValueHash& h);

 private:
  glm::vec3 anchorMin_{0.5f, 0.5f, 0.0f};
  glm::vec3 anchorMax_{0.5f, 0.5f, 0.0f};
  glm::vec3 pivot_{0.5f, 0.5f, 0.0f};
  glm::vec3 position_{0.0f};
  float width_ = 100.0f;
  float height_ = 100.0f;
  float contentMinWidth_ = 0.0f, contentMinHeight_ = 0.0f;
  float contentMaxWidth_ = 0.0f, contentMaxHeight_ = 0.0f;
  bool ignoreSafeArea_ = false;
  bool hiddenInReplay_ = false;
};

}  // namespace bs
