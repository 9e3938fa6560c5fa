#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/render/Looks.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Layout.h"

namespace bs {

class Camera;
class Emitter;
class Font;
enum class FontFace : std::uint8_t;
class Sea;
class ModelLibrary;
struct Particle;
class Trail;
class Object;
class World;
struct QualityPreset;

// One copy of a primitive: its world matrix (size included), colour, how far it is flashed
// white (0..1: a thing struck glows, whatever the light), and whether it shows its colour as it
// is (1) or lit (0): its batch's `emissive`, carried by each copy so that the lit and the
// emissive batches of one mesh can share a draw call.
struct ShapeInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  float flash = 0;
  float emissive = 0;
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
// triangles drawn on top in order. Each interface element keeps a slot of that list with room
// to grow; what it leaves of its room is padding: triangles whose corners are all kUiPad, which
// cover nothing.
struct DrawList {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};  // towards the key light, world space
  glm::vec3 sunDirection{0.0f, 0.0f, 1.0f};    // towards the sun drawn in the sky
  float farPlane = 600;                        // things fade into the background towards it
  float fogDistance = 600;                     // where the fade is whole
  Color sunColor{1.0f, 0.85f, 0.55f, 1};       // the sun's (or moon's) glow
  Color lightColor{0.72f, 0.69f, 0.62f, 1};    // the key light
  float lightning = 0;                         // how bright a storm's flash is now, 0..1
  Color background;                            // the horizon's colour and the fog's
  Color zenith{0.16f, 0.38f, 0.72f, 1};        // the sky overhead
  double time = 0;                             // game time, for the waves
  // The screen it is laid out for, in pixels (the interface's vertices are on it). Drawn into an
  // output of another shape, it is fitted inside it whole, with bars outside (see fitScreen).
  glm::vec2 screen{0.0f};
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
  std::size_t uiPadding = 0;  // of `ui`'s corners, those of padding
  // Every corner of a padding triangle.
  static constexpr UiVertex kUiPad{glm::vec2(0.0f), glm::vec2(0.0f), glm::vec4(0.0f)};
  std::size_t shapeCount = 0;      // instances over all batches
  std::size_t particleCount = 0;   // of them, particles (bursts and trails)
  std::size_t skippedEffects = 0;  // fading shapes left out by the effect density
  std::size_t flashedShapes = 0;   // instances flashed by a hit
  std::size_t scoreGains = 0;      // score gains rising on screen
  bool shaken = false;             // the camera is thrown by a blow this frame

  // Whether two batches next to each other in `batches` are drawn by one call: the same mesh,
  // both opaque or both see-through (lit and emissive copies differ only per instance).
  static bool sharesDraw(const ShapeBatch& a, const ShapeBatch& b) {
    return a.model == b.model && a.transparent == b.transparent &&
           (a.model >= 0 || (a.kind == b.kind && a.lod == b.lod));
  }
  // One per run of batches that share a draw, plus one for the whole user interface.
  std::size_t drawCalls() const {
    std::size_t n = ui.size() > uiPadding ? 1 : 0;
    for (std::size_t i = 0; i < batches.size(); ++i)
      n += i == 0 || !sharesDraw(*batches[i - 1], *batches[i]) ? 1 : 0;
    return n;
  }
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
// most kMaxParticles a frame), and shadows and wakes lie on the sea unless the quality's detail
// limit is the coarsest (the foam over things under the surface always shows); the sea's waves
// follow the same limit. Canvases become rectangles, fills, sliders,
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
  // How deep under the surface a thing with a shadow still shows as foam on the water.
  static constexpr float kWaterMarkDepth = 3.0f;
  // Foam puffs of a wake behind the vessel.
  static constexpr int kWakePuffs = 10;

  explicit DrawListBuilder(const Font* font);
  ~DrawListBuilder();

  // `pixels`: the size of the picture the view is drawn into (its aspect ratio matters).
  const DrawList& build(World& world, glm::vec2 pixels, const QualityPreset& quality);
  const DrawList& last() const { return list_; }

 private:
  struct Walk;
  // The frame's jobs, in order: the model and icon libraries of the world's assets; the scene's
  // camera, sea and drawn objects (again only when its tree changed); the view and its light;
  // the sea; every drawn object into the batches; the non-empty batches into the list.
  void readLibraries(World& world);
  void findScene(World& world);
  void placeView(World& world, glm::vec2 pixels);
  void placeSea(const QualityPreset& quality);
  void walkScene(World& world, const QualityPreset& quality);
  void gatherBatches();
  void addShape(const Shape& shape, const glm::mat4& world, float flash, Walk& walk);
  int modelOf(const Shape& shape, Walk& walk);
  // Logs why `who` draws no model `model`: no such model (a warning) or its file's error.
  void reportMissingModel(World& world, const std::string& who, const std::string& model,
                          const std::string& instead);
  // The marks a shape lays on the sea: its shadow, or foam over it under the surface, and its
  // wake. `detailed`: the quality affords the shadow and the wake (not the coarsest level).
  void addWaterMarks(const Shape& shape, glm::vec3 at, bool detailed, double now);
  void addWaterDisc(glm::vec3 at, float radius, glm::vec4 color);
  ShapeBatch& particleBatch();
  void addParticle(const Particle& p, const glm::mat3& turn);
  void addBurst(const Emitter& emitter, Walk& walk);
  void addTrail(const Trail& trail, const glm::mat4& world, Walk& walk);
  ShapeBatch& slot(std::size_t mesh, bool emissive, bool transparent);
  // The interface (DrawListUi.cpp). Each element's triangles are kept from frame to frame in a
  // slot of their own in the list, with the look they were made from (UiLook: everything they
  // depend on, resolved) and what that look was resolved from: the element's revision (and its
  // button's), its place and its canvas's scale. Only an element where one of those moved on,
  // or whose look moves with time, has its look resolved again, and only one whose look then
  // differs is drawn again, into its slot; a slot that is too small grows, and only the slots
  // behind it move. Elements that come, go or change places lay the list out anew.
 public:
  // What one element draws. Fields by kind: Image — colour (faded, flashed, dimmed or darkened
  // as its button shows), `corner`, `ring` and `lip` in pixels (`held`: the face pressed onto
  // the lip), the fill (`fill`, `origin`, `clockwise`, `amount`); Icon — its tint and `data`,
  // the icon; Text — colour, `scale` (the line height in pixels), `align` and `face`; Slider —
  // `amount` its value, `held` whether it can be moved; TouchPad — `vector` the knob's, `held`;
  // UiModel — its tint, `data` the mesh, `turn` its rotation and `vector` (spin angle, tilt).
  struct UiLook {
    enum class Kind : std::uint8_t { Nothing, Image, Icon, Text, Slider, TouchPad, Model };
    Kind kind = Kind::Nothing;
    std::uint8_t fill = 0, origin = 0, align = 0, face = 0;
    bool clockwise = false, held = false;
    ScreenRect rect;  // where, in pixels: lifted or sunk with the button it lies on
    glm::vec4 color{0.0f};
    float corner = 0, ring = 0, lip = 0, amount = 0, scale = 0;
    glm::vec2 vector{0.0f};
    glm::vec3 turn{0.0f};
    const void* data = nullptr;
    bool operator==(const UiLook&) const = default;
  };

 private:
  // An element's slot in the list: its look (and text) when drawn, what that was resolved from,
  // and where its triangles lie (`count` corners, then padding up to `capacity`).
  struct UiPiece {
    const class UiElement* element = nullptr;  // null for the score gains, the first slot
    UiLook look;
    std::string text;
    std::size_t first = 0, count = 0, capacity = 0;
    std::uint64_t revision = 0, buttonRevision = 0;
    ScreenRect pixels;
    float scale = 0;
    bool live = false;    // its look moves with time (a fade, a spin, a flash)
    bool hidden = false;  // its element is not drawn now: the slot is kept, empty
  };
  // How far along the slots an element's is looked for, from the last one found.
  static constexpr std::size_t kUiSearch = 32;
  // Where an element is drawn this frame, as the UI system placed it: `scale` its canvas's,
  // `button` the nearest button at or above it.
  struct UiSpot {
    const class UiElement* element;
    ScreenRect pixels;
    float scale;
    const class Button* button;
  };
  void buildUi(World& world, glm::vec2 pixels);
  // Whether what the piece's look was resolved from moved on.
  bool stale(const UiPiece& piece, const UiSpot& spot) const;
  // Resolves the piece's look anew; whether it (or its text) changed.
  bool resolve(UiPiece& piece, const UiSpot& spot, World& world);
  // The piece's triangles now, written into its slot (grown if they do not fit).
  void fillSlot(std::size_t index, const std::vector<UiVertex>& vertices);
  static std::size_t roomFor(std::size_t vertices);
  // Empties a slot whose element is not drawn now.
  void hide(std::size_t index);
  // The list anew, for elements in another order than last frame's (spots_); fresh_ holds the
  // score gains.
  void relayUi(World& world);
  // `live`: set when the look moves with time.
  UiLook lookOf(const UiSpot& spot, World& world, bool& live);
  void draw(const UiLook& look, std::string_view text);
  void addScoreGains(const World& world, glm::vec2 pixels);
  void addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void addTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  void addRadial(glm::vec2 min, glm::vec2 max, float amount, float startAngle, bool clockwise,
                 glm::vec4 color);
  void addDisc(glm::vec2 centre, float radius, glm::vec4 color);
  void addText(const UiLook& look, std::string_view text);
  // One line of text from `x` along `baseline`, at `scale` times the font's baked size.
  void addLine(std::string_view line, float x, float baseline, float scale, glm::vec4 color,
               FontFace face);
  void addImage(const UiLook& look);
  void addIcon(const UiLook& look);
  void addUiModel(const UiLook& look);
  // A rectangle, rounded by `corner` or only a band of width `ring` inside its edge (pixels).
  void addFlat(const ScreenRect& r, float corner, float ring, glm::vec4 color);
  void addFlatTriangles(glm::vec4 color);

  // Meshes: the primitives at each level of detail, then the models.
  static constexpr std::size_t kPrimitiveMeshes = 5 * kLodLevels;
  const Font* font_;
  // The objects the walk visits, parents before children in scene order, as of a structure
  // revision: the active ones with something to draw at or below them, each with its looks.
  struct SceneNode {
    const Object* object;
    int parent;  // index in scene_, -1 for a root
    std::uint32_t firstPart, endPart;
  };
  struct ScenePart {
    enum class Kind : std::uint8_t { Shape, Emitter, Trail } kind;
    const void* component;
  };
  // Adds `o` and its branch to the walk if anything in it draws; `types`: Shape, Emitter, Trail.
  bool flattenScene(const Object& o, int parent, const TypeInfo* const types[3]);
  std::vector<SceneNode> scene_;
  std::vector<ScenePart> parts_;
  std::vector<glm::mat4> matrices_;  // per node this frame: its world matrix
  std::vector<float> flashes_;       // and how far it is flashed
  std::vector<ShapeBatch> slots_;    // four a mesh: emissive or not, transparent or not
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
  // What the walk looks up by search, and scene_, as of a structure revision of a world.
  struct Found {
    const World* world = nullptr;
    std::uint64_t revision = 0;
    bool hadRoot = false;
    ObjectRef root;  // the world's first root then
    const Camera* camera = nullptr;
    const Sea* sea = nullptr;
  } found_;
  // The interface: where its triangles go now, the elements drawn last frame (in order, with
  // where their triangles lie in list_.ui), and scratch for the next frame's.
  std::vector<UiVertex>* out_ = nullptr;
  struct {
    double realTime = 0;
    bool flashing = false;  // whether any feedback flash shows
  } uiNow_;
  std::vector<UiPiece> pieces_, nextPieces_;
  const void* uiModels_ = nullptr;  // the libraries the pieces' looks were resolved with
  const void* uiIcons_ = nullptr;
  std::vector<UiSpot> spots_;         // this frame's elements, in drawing order
  std::vector<std::size_t> matched_;  // per spot: its slot
  std::vector<UiVertex> fresh_, next_;
  DrawList list_;
};

// Where a picture laid out for `screen` is drawn in an output of `output` pixels: the largest
// box of the screen's shape that fits, centred, in whole pixels ({x, y, width, height} from the
// bottom-left), with bars outside it on the two sides left over (a replay recorded on a wider or
// narrower screen than the window). A screen of no size, or the output's own shape, fills it.
glm::ivec4 fitScreen(glm::vec2 screen, glm::ivec2 output);

}  // namespace bs
