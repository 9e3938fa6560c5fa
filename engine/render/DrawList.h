#pragma once

#include <array>
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/Looks.h"
#include "engine/render/Meshes.h"

namespace bs {

class Font;
class Object;
class World;
struct QualityPreset;

// One copy of a primitive: its world matrix (size included) and colour.
struct ShapeInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// Every shape drawn with one mesh in one way: one instanced draw call.
struct ShapeBatch {
  ShapeKind kind = ShapeKind::Box;
  int lod = 0;
  bool emissive = false;
  bool transparent = false;
  std::vector<ShapeInstance> instances;
};

// A corner of a user-interface triangle: screen pixels (origin bottom-left), atlas coordinates
// (the font's solid texel for plain colour) and colour.
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

// What one frame draws, built without any graphics API: the view, the shapes grouped into
// batches (opaque ones first, then the transparent ones), and the user interface as one list of
// triangles drawn on top in order.
struct DrawList {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};  // towards the light, world space
  float farPlane = 600;                        // things fade into the background towards it
  Color background;
  std::vector<const ShapeBatch*> batches;  // non-empty ones, in drawing order
  std::vector<UiVertex> ui;
  std::size_t shapeCount = 0;      // instances over all batches
  std::size_t skippedEffects = 0;  // fading shapes left out by the effect density

  // One per batch, plus one for the whole user interface.
  std::size_t drawCalls() const { return batches.size() + (ui.empty() ? 0 : 1); }
};

// Walks the world into a DrawList. Reuses its storage from frame to frame, so a steady scene's
// batches and triangles are not allocated again.
//
// The camera is the first active Camera in scene order; without one the view is from behind
// and above the origin (0, 4, -10), looking along +z. Shapes of active objects are drawn at
// their world transform with their Shape's size; fading shapes (effects) are transparent, and
// only the effect density's share of them is kept, chosen per object so that a kept burst stays
// kept. The level of detail of round shapes coarsens with distance from the camera and is never
// finer than the quality's limit. Canvases become rectangles, fills, sliders, the touch pad,
// and text in the font.
class DrawListBuilder {
 public:
  // Distances from the camera beyond which round shapes drop to the next level of detail.
  static constexpr float kLodDistances[kLodLevels - 1] = {30.0f, 80.0f};

  explicit DrawListBuilder(const Font* font) : font_(font) {}

  // `pixels`: the size of the picture the view is drawn into (its aspect ratio matters).
  const DrawList& build(World& world, glm::vec2 pixels, const QualityPreset& quality);
  const DrawList& last() const { return list_; }

 private:
  struct Walk;
  void addShape(const Shape& shape, const glm::mat4& world, Walk& walk);
  void buildUi(World& world);
  void addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void addTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  void addRadial(glm::vec2 min, glm::vec2 max, float amount, float startAngle, bool clockwise,
                 glm::vec4 color);
  void addDisc(glm::vec2 centre, float radius, glm::vec4 color);
  void addText(const class Text& text);

  static constexpr std::size_t kSlots = 5 * kLodLevels * 2 * 2;
  const Font* font_;
  std::vector<std::pair<const Object*, glm::mat4>> stack_;  // the walk's objects to visit
  std::array<ShapeBatch, kSlots> slots_;
  DrawList list_;
};

}  // namespace bs
