#pragma once

#include <glm/vec2.hpp>

namespace bs {

class Canvas;
class Object;
class World;

// An axis-aligned rectangle. On screen it is in pixels with the origin at the bottom-left
// corner and y up, like the rest of the engine; inside a canvas it is in canvas units.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges included; an empty rectangle contains nothing, so a zero-size element takes no pointer.
  bool contains(glm::vec2 p) const {
    return width() > 0 && height() > 0 && p.x >= min.x && p.x <= max.x && p.y >= min.y &&
           p.y <= max.y;
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// How far in from each edge of the screen the user interface keeps, in pixels: a phone's notch,
// rounded corners and system bars.
struct Insets {
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// Where an object's rectangle lies. Canvas units are the canvas's reference pixels; `scale`
// turns them into screen pixels.
struct Placement {
  ScreenRect units;
  ScreenRect screen;  // the whole screen, in the same units
  float scale = 1.0f;
  const Canvas* canvas = nullptr;  // null: the object is in no canvas and is not drawn

  ScreenRect pixels() const { return {units.min * scale, units.max * scale}; }
};

// Lays out an object: the nearest canvas at or above it covers the safe area (at its scale times
// the interface scale), each Rect on the way down lays out inside its parent's rectangle, or its
// parent's content room where that limits it (perhaps at a smaller scale), or the whole screen
// if it ignores the safe area; an object without a Rect takes its parent's rectangle whole.
// Outside any canvas the safe area is the root, at scale 1.
Placement placementOf(const Object& object);

// The screen of a world without a display (headless runs and tests), in pixels.
inline constexpr glm::vec2 kHeadlessScreenSize{1280.0f, 720.0f};

// The screen size of the world's UI system, or the headless default when it has none.
glm::vec2 screenSizeOf(const World& world);
// The part of that screen inside the UI system's insets, in pixels.
ScreenRect safeAreaOf(const World& world);
// How much larger than its canvas's own scale the interface is drawn (the UI system's
// interfaceScale, 1 without one).
float interfaceScaleOf(const World& world);

}  // namespace bs
