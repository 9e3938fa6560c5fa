#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/Looks.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Layout.h"

namespace bs {

class Emitter;
class Font;
class ModelLibrary;
struct Particle;
class Trail;
class Object;
class World;
struct QualityPreset;

// One copy of a primitive: its world matrix (size included), colour, and how far it is flashed
// white (0..1: a thing struck glows, whatever the light).
struct ShapeInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  float flash = 0;
};

// Every shape drawn with one mesh in one way: one instanced draw call. The mesh is a primitive
// (kind and level of detail) or, with `model` >= 0, that model of the DrawList's library.
struct ShapeBatch {
  ShapeKind kind = ShapeKind::Box;
  int lod = 0;
  int model = -1;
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
  glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};  // towards the key light, world space
  glm::vec3 sunDirection{0.0f, 0.0f, 1.0f};    // towards the sun drawn in the sky
  float farPlane = 600;                        // things fade into the background towards it
  Color background;                            // the horizon's colour and the fog's
  Color zenith{0.16f, 0.38f, 0.72f, 1};        // the sky overhead
  double time = 0;                             // game time, for the waves
  struct Water {
    bool shown = false;
    float level = 0;
    Color color, deep;
    float waveHeight = 0;
    int detail = 0;  // the quality's level-of-detail limit: 0 is the finest waves
  } sea;
  const ModelLibrary* models = nullptr;    // the meshes batches with a model use
  std::vector<const ShapeBatch*> batches;  // non-empty ones, in drawing order
  std::vector<UiVertex> ui;
  std::size_t shapeCount = 0;      // instances over all batches
  std::size_t particleCount = 0;   // of them, particles (bursts and trails)
  std::size_t skippedEffects = 0;  // fading shapes left out by the effect density
  std::size_t flashedShapes = 0;   // instances flashed by a hit
  std::size_t scoreGains = 0;      // score gains rising on screen
  bool shaken = false;             // the camera is thrown by a blow this frame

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
// finer than the quality's limit. Models are drawn as one instance each, looks move as their
// Shape says (game time), bursts and trails become particles (thinned by the effect density, at
// most kMaxParticles a frame), and shadows lie on the sea unless the quality's detail limit is
// the coarsest; the sea's waves follow the same limit. Canvases become rectangles, fills, sliders,
// the touch pad, and text in the font.
//
// The world's feedback cues show too: a struck thing's shapes (its children's too) flash white
// and flinch, a flashed UI image brightens, a blow shakes the view, and score gains rise as
// "+10" from where they were earned and fade, under the user interface. With reduced motion the
// view stays still and half the particles are drawn.
class DrawListBuilder {
 public:
  // Distances from the camera beyond which round shapes drop to the next level of detail.
  static constexpr float kLodDistances[kLodLevels - 1] = {30.0f, 80.0f};
  // Particles drawn in a frame at most, whatever the bursts ask for.
  static constexpr std::size_t kMaxParticles = 1200;

  explicit DrawListBuilder(const Font* font);
  ~DrawListBuilder();

  // `pixels`: the size of the picture the view is drawn into (its aspect ratio matters).
  const DrawList& build(World& world, glm::vec2 pixels, const QualityPreset& quality);
  const DrawList& last() const { return list_; }

 private:
  struct Walk;
  void addShape(const Shape& shape, const glm::mat4& world, float flash, Walk& walk);
  int modelOf(const Shape& shape, Walk& walk);
  void addShadow(glm::vec3 at, float radius);
  ShapeBatch& particleBatch();
  void addParticle(const Particle& p, float turn);
  void addBurst(const Emitter& emitter, Walk& walk);
  void addTrail(const Trail& trail, const glm::mat4& world, Walk& walk);
  ShapeBatch& slot(std::size_t mesh, bool emissive, bool transparent);
  void buildUi(World& world);
  void addScoreGains(const World& world, glm::vec2 pixels);
  void addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void addTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  void addRadial(glm::vec2 min, glm::vec2 max, float amount, float startAngle, bool clockwise,
                 glm::vec4 color);
  void addDisc(glm::vec2 centre, float radius, glm::vec4 color);
  // `r`: where it is drawn, in pixels; `scale`: its canvas's.
  void addText(const class Text& text, const ScreenRect& r, float scale);
  // One line of text from `x` along `baseline`, at `scale` times the font's baked size.
  void addLine(std::string_view line, float x, float baseline, float scale, glm::vec4 color);
  // Each frame's UI elements by kind; see OnButton in the source.
 public:
  struct OnButton;

 private:
  // `flash`: how far a feedback flash brightens it towards white, 0..1.
  void addImage(const class Image& image, ScreenRect r, const OnButton& on, double now,
                float flash);
  void addIcon(const class Icon& icon, const ScreenRect& r, World& world);
  void addUiModel(const class UiModel& shown, const ScreenRect& r, World& world);
  // A rectangle, rounded by `corner` or only a band of width `ring` inside its edge (pixels).
  void addFlat(const ScreenRect& r, float corner, float ring, glm::vec4 color);
  void addFlatTriangles(glm::vec4 color);

  // Meshes: the primitives at each level of detail, then the models.
  static constexpr std::size_t kPrimitiveMeshes = 5 * kLodLevels;
  const Font* font_;
  struct Visit {
    const Object* object;
    glm::mat4 parent;  // the parent's world matrix
    float flash;       // how far the parent is flashed
  };
  std::vector<Visit> stack_;       // the walk's objects to visit
  std::vector<ShapeBatch> slots_;  // four a mesh: emissive or not, transparent or not
  std::shared_ptr<const ModelLibrary> models_;
  std::shared_ptr<const class IconLibrary> icons_;
  std::vector<glm::vec2> flat_;  // scratch triangles of flat shapes
  struct Face {
    glm::vec2 corners[3];
    glm::vec4 color;
    float depth;
  };
  std::vector<Face> faces_;  // scratch: a model's faces in the interface
  std::filesystem::path modelsDir_;
  DrawList list_;
};

}  // namespace bs
