#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/core/Feedback.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Icons.h"
#include "engine/render/Models.h"
#include "engine/render/Particles.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"

namespace bs {
namespace {

glm::vec4 vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// A stable share in 0..1 for an object, so that an effect the density keeps stays kept: from its
// serial, so that two runs of the same game keep the same effects and phase them alike.
float shareOf(const Object& object) {
  std::uint64_t x = object.serial();
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

// Moved to `at`, turned by `turn` and scaled by `size` (in that order from the outside in): the
// rotation's columns scaled, with `at` beside them, as the product of the three comes out.
glm::mat4 placedAt(glm::vec3 at, const glm::quat& turn, glm::vec3 size) {
  glm::mat4 m = glm::mat4_cast(turn);
  m[0] *= size.x;
  m[1] *= size.y;
  m[2] *= size.z;
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

// A particle's turn about a tilted axis, by its index: `step` radians more for each. Tables of
// them, made once: a sine and a cosine a particle would be a fifth of its cost.
template <int Count>
struct Turns {
  explicit Turns(float step) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1, 1, 0.3f));
    for (int i = 0; i < Count; ++i)
      at[static_cast<std::size_t>(i)] =
          glm::mat3_cast(glm::angleAxis(static_cast<float>(i) * step, axis));
  }
  std::array<glm::mat3, Count> at;
};
const Turns<Emitter::kMaxCount> kBurstTurns(2.4f);
const Turns<Trail::kMaxLength> kTrailTurns(1.0f);

glm::mat4 localMatrix(const Object& o) {
  return placedAt(o.localPosition(), o.localRotation(), o.localScale());
}

// The look's own motion (spin, swing, bob) at game time `now`, in the object's space. The phase
// is the whole thing's (its root object's), so that a bird's two wings beat together.
glm::mat4 motionOf(const Shape& shape, double now) {
  const float t = static_cast<float>(now);
  const Object* root = &shape.object();
  while (root->parent()) root = root->parent();
  const float phase = 2 * std::numbers::pi_v<float> * shareOf(*root);
  const float wave = std::sin(2 * std::numbers::pi_v<float> * shape.rate() * t + phase);
  const glm::vec3 turn = glm::radians(shape.spin() * t + shape.swing() * wave);
  return placedAt(glm::vec3(0, shape.bob() * wave, 0),
                  glm::angleAxis(turn.y, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(turn.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(turn.z, glm::vec3(0, 0, 1)),
                  glm::vec3(1.0f));
}

// A storm's flash at game time `now`, 0..1, with `perMinute` flashes a minute on average: the
// time is cut into 3 s slots, each with its own chance of one flash (a bright flicker, then a
// fainter one) at its own moment.
float lightningAt(double now, float perMinute) {
  if (perMinute <= 0) return 0;
  constexpr double kSlot = 3;
  const double slot = std::floor(now / kSlot);
  const auto draw = [&](std::uint64_t salt) {
    std::uint64_t x =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(slot)) * 0x9E3779B97F4A7C15ull + salt;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<float>((x ^ (x >> 31)) >> 40) / static_cast<float>(1ull << 24);
  };
  if (draw(1) >= perMinute * static_cast<float>(kSlot) / 60) return 0;
  const float t = static_cast<float>(now - slot * kSlot) - 2.4f * draw(2);
  if (t < 0 || t > 0.5f) return 0;
  return t < 0.08f ? 1.0f : t < 0.2f ? 0.15f : 0.55f * (1 - (t - 0.2f) / 0.3f);
}

// How a struck thing flinches: tipped back and squashed, swinging back to rest.
glm::mat4 flinchOf(const Feedback::Flash& f) {
  // Squared, so the squash dies away faster than the flash: an amount of 1 makes the thing 12%
  // wider and lower, 0.5 only 3%.
  const float squash = 0.12f * f.amount * f.amount;
  glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(9.0f * f.flinch), glm::vec3(1, 0, 0));
  return glm::scale(m, glm::vec3(1 + squash, 1 - squash, 1 + squash));
}

}  // namespace

// What stays the same for a whole frame's walk, gathered once in build() and handed to the add
// methods.
struct DrawListBuilder::Walk {
  double now;
  glm::vec3 eye;
  int lodLimit;
  float effectDensity;
  float particleDensity;  // the effect density less what reduced motion leaves out
  World& world;
  const Feedback& feedback;
  bool flashing;  // whether any flash is showing: none, nothing is looked up
};

DrawListBuilder::DrawListBuilder(const Font* font) : font_(font) {}
DrawListBuilder::~DrawListBuilder() = default;

ShapeBatch& DrawListBuilder::slot(std::size_t mesh, bool emissive, bool transparent) {
  // Four batches per mesh: mesh 3, emissive and transparent, is 3 * 4 + 2 + 1 = 15. The caller
  // fills in kind, lod and model.
  const std::size_t index = mesh * 4 + (emissive ? 2 : 0) + (transparent ? 1 : 0);
  if (index >= slots_.size()) slots_.resize(index + 1);
  ShapeBatch& batch = slots_[index];
  batch.emissive = emissive;
  batch.transparent = transparent;
  return batch;
}

int DrawListBuilder::modelOf(const Shape& shape, Walk& walk) {
  Shape::ModelSlot& resolved = shape.modelSlot();
  if (resolved.library != models_.get()) {
    resolved.library = models_.get();
    resolved.index = models_ ? models_->find(shape.model()) : -1;
    if (resolved.index < 0) {
      reportMissingModel(walk.world, "Shape on \"" + shape.object().name() + "\"", shape.model(),
                         ", drawn as its kind");
    }
  }
  return resolved.index;
}

void DrawListBuilder::reportMissingModel(World& world, const std::string& who,
                                         const std::string& model, const std::string& instead) {
  // A model is built when first drawn: a bad file's own error (its file and place) is told here,
  // where the game's log sees it.
  const std::string failure = models_ ? models_->failure(model) : "";
  if (failure.empty()) {
    world.log().warning(who + ": no model \"" + model + "\"" + instead);
  } else {
    world.log().error(who + ": model \"" + model + "\" cannot be built: " + failure + instead);
  }
}

bool DrawListBuilder::flattenScene(const Object& o, int parent, const TypeInfo* const types[3]) {
  if (!o.activeSelf()) return false;
  const std::size_t index = scene_.size();
  // The node's index comes before those of its children, so build() finds a parent's matrix ready
  // when it reaches a child.
  SceneNode node{&o, parent, static_cast<std::uint32_t>(parts_.size()), 0};
  for (const auto& c : o.components()) {
    // Components made from data know their registered type: a pointer compare, not a cast.
    const TypeInfo* type = c->type();
    if (!type || type == types[0]) {
      if (auto* shape = c->as<Shape>()) parts_.push_back({ScenePart::Kind::Shape, shape});
    }
    if (!type || type == types[1]) {
      if (auto* emitter = c->as<Emitter>()) parts_.push_back({ScenePart::Kind::Emitter, emitter});
    }
    if (!type || type == types[2]) {
      if (auto* trail = c->as<Trail>()) parts_.push_back({ScenePart::Kind::Trail, trail});
    }
  }
  // Closed before the children add their own parts, so firstPart to endPart covers this object's
  // parts alone.
  node.endPart = static_cast<std::uint32_t>(parts_.size());
  scene_.push_back(node);
  bool drawn = node.endPart > node.firstPart;
  // The call stands left of the || so that it runs for each child, even once drawn is true.
  // Children with nothing to draw have removed themselves, so the last node is this one when it is
  // popped.
  for (const auto& child : o.children())
    drawn = flattenScene(*child, static_cast<int>(index), types) || drawn;
  // A branch with nothing to draw (the interface's objects) is left out of the walk.
  if (!drawn) scene_.pop_back();
  return drawn;
}

const DrawList& DrawListBuilder::build(World& world, glm::vec2 pixels,
                                       const QualityPreset& quality) {
  for (ShapeBatch& b : slots_) b.instances.clear();
  readLibraries(world);
  list_.models = models_.get();
  list_.batches.clear();
  list_.shapeCount = 0;
  list_.skippedEffects = 0;
  list_.screen = pixels;
  findScene(world);
  placeView(world, pixels);
  placeSea(quality);
  walkScene(world, quality);
  gatherBatches();
  // The interface, with the score gains under it (panels and the pause layer hide them).
  buildUi(world, pixels);
  return list_;
}

void DrawListBuilder::readLibraries(World& world) {
  if (world.assetsDir() == modelsDir_) return;
  modelsDir_ = world.assetsDir();
  models_ = modelsDir_.empty() ? nullptr : ModelLibrary::shared(modelsDir_);
  icons_ = modelsDir_.empty() ? nullptr : IconLibrary::shared(modelsDir_);
  if (models_) {
    for (const std::string& e : models_->errors()) world.log().error("models: " + e);
    for (const std::string& e : icons_->errors()) world.log().error("icons: " + e);
  }
}

void DrawListBuilder::findScene(World& world) {
  // The camera and the sea are the first active ones in scene order: found again only when the
  // tree changes. A world made where another one was holds other objects: its first root (none,
  // or a live object) tells them apart.
  Object* firstRoot = world.roots().empty() ? nullptr : world.roots().front().get();
  if (found_.world == &world && found_.revision == world.structureRevision() &&
      found_.hadRoot == (firstRoot != nullptr) && found_.root.get() == firstRoot) {
    return;
  }
  found_ = {&world,    world.structureRevision(), firstRoot != nullptr,
            firstRoot, world.findFirst<Camera>(), world.findFirst<Sea>()};
  const TypeInfo* types[] = {world.types().find("Shape"), world.types().find("Emitter"),
                             world.types().find("Trail")};
  scene_.clear();
  parts_.clear();
  for (const auto& root : world.roots()) flattenScene(*root, -1, types);
}

void DrawListBuilder::placeView(World& world, glm::vec2 pixels) {
  static const Camera fallback;  // the lens and the sky without a camera
  const Camera& camera = found_.camera ? *found_.camera : fallback;
  const float aspect = pixels.y > 0 ? pixels.x / pixels.y : 1.0f;
  list_.shaken = false;
  if (found_.camera) {
    const Object& o = camera.object();
    list_.cameraPosition = o.position();
    list_.view = glm::lookAtLH(list_.cameraPosition, list_.cameraPosition + o.forward(), o.up());
    const Feedback::Shake shake = world.feedback().shakeNow();
    list_.shaken = shake.offset != glm::vec3(0.0f) || shake.roll != 0;
    if (list_.shaken) {
      // Thrown in the camera's own axes (the view's x is the camera's right, y its up).
      list_.view = glm::rotate(glm::mat4(1.0f), glm::radians(shake.roll), glm::vec3(0, 0, 1)) *
                   glm::translate(glm::mat4(1.0f), -shake.offset) * list_.view;
      list_.cameraPosition += o.right() * shake.offset.x + o.up() * shake.offset.y;
    }
  } else {
    list_.cameraPosition = {0, 4, -10};
    list_.view = glm::lookAtLH(list_.cameraPosition, glm::vec3(0, 1, 10), glm::vec3(0, 1, 0));
  }
  list_.projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView()), aspect,
                                           camera.nearPlane(), camera.farPlane());
  list_.background = camera.background();
  list_.zenith = camera.zenith();
  list_.farPlane = camera.farPlane();
  list_.fogDistance = camera.farPlane() * std::clamp(camera.fog(), 0.01f, 1.0f);
  list_.lightDirection = camera.light();
  list_.sunDirection = camera.sun();
  list_.sunColor = camera.sunColor();
  list_.lightColor = camera.lightColor();
  list_.lightning = world.feedback().reducedMotion()
                        ? 0.0f
                        : lightningAt(world.time().time(), camera.lightning());
  list_.lightDirection = glm::length(list_.lightDirection) > 1e-6f
                             ? glm::normalize(list_.lightDirection)
                             : glm::vec3(0, 1, 0);
  list_.sunDirection = glm::length(list_.sunDirection) > 1e-6f ? glm::normalize(list_.sunDirection)
                                                               : glm::vec3(0, 0, 1);
  list_.time = world.time().time();
}

void DrawListBuilder::placeSea(const QualityPreset& quality) {
  list_.sea = {};
  if (const Sea* sea = found_.sea) {
    list_.sea = {true,
                 sea->object().position().y + sea->surface(),
                 sea->color(),
                 sea->deep(),
                 sea->waveHeight(),
                 std::clamp(quality.lodLimit, 0, kLodLevels - 1)};
  }
}

void DrawListBuilder::walkScene(World& world, const QualityPreset& quality) {
  const Feedback& feedback = world.feedback();
  const float density = std::clamp(quality.effectDensity, 0.0f, 1.0f);
  Walk walk{world.time().time(),
            list_.cameraPosition,
            std::max(quality.lodLimit, 0),
            density,
            density * feedback.particleShare(),
            world,
            feedback,
            feedback.flashing()};
  list_.particleCount = 0;
  // Depth first in scene order, each object's matrix composed with its parent's on the way.
  matrices_.resize(scene_.size());
  flashes_.resize(scene_.size());
  for (std::size_t i = 0; i < scene_.size(); ++i) {
    const SceneNode& n = scene_[i];
    const bool root = n.parent < 0;
    const std::size_t parent = root ? 0 : static_cast<std::size_t>(n.parent);
    glm::mat4 m = root ? localMatrix(*n.object) : matrices_[parent] * localMatrix(*n.object);
    float flash = root ? 0.0f : flashes_[parent];
    if (walk.flashing) {
      const Feedback::Flash f = feedback.flashOf(*n.object);
      if (f.amount > 0) {
        m *= flinchOf(f);
        flash = std::max(flash, f.amount);
      }
    }
    matrices_[i] = m;
    flashes_[i] = flash;
    for (std::uint32_t k = n.firstPart; k < n.endPart; ++k) {
      const ScenePart& part = parts_[k];
      switch (part.kind) {
        case ScenePart::Kind::Shape:
          addShape(*static_cast<const Shape*>(part.component), m, flash, walk);
          break;
        case ScenePart::Kind::Emitter:
          addBurst(*static_cast<const Emitter*>(part.component), walk);
          break;
        case ScenePart::Kind::Trail:
          addTrail(*static_cast<const Trail*>(part.component), m, walk);
          break;
      }
    }
  }
}

void DrawListBuilder::gatherBatches() {
  for (bool transparent : {false, true}) {
    for (const ShapeBatch& b : slots_) {
      if (b.transparent == transparent && !b.instances.empty()) list_.batches.push_back(&b);
    }
  }
  list_.flashedShapes = 0;
  for (const ShapeBatch* b : list_.batches) {
    for (const ShapeInstance& i : b->instances) list_.flashedShapes += i.flash > 0 ? 1 : 0;
  }
}

void DrawListBuilder::addShape(const Shape& shape, const glm::mat4& world, float flash,
                               Walk& walk) {
  if (shape.fades() && shareOf(shape.object()) >= walk.effectDensity) {
    ++list_.skippedEffects;
    return;
  }
  const glm::vec4 color = vec(shape.colorAt(walk.now));
  if (color.w <= 0) return;  // an effect that has faded out
  const glm::mat4 placed = shape.moves() ? world * motionOf(shape, walk.now) : world;
  const bool transparent = shape.fades() || color.w < 1;
  const int model = shape.model().empty() ? -1 : modelOf(shape, walk);
  if (model >= 0) {
    ShapeBatch& batch =
        slot(kPrimitiveMeshes + static_cast<std::size_t>(model), shape.emissive(), transparent);
    batch.model = model;
    batch.instances.push_back(
        {glm::scale(placed, shape.sizeAt(walk.now)), color, flash, batch.emissive ? 1.0f : 0.0f});
  } else {
    const ShapeKind kind = shape.kind();
    int lod = 0;
    if (lodCount(kind) > 1) {
      const float distance = glm::length(glm::vec3(world[3]) - walk.eye);
      while (lod < kLodLevels - 1 && distance > kLodDistances[lod]) ++lod;
      lod = std::min(std::max(lod, walk.lodLimit), kLodLevels - 1);
    }
    ShapeBatch& batch =
        slot(static_cast<std::size_t>(kind) * kLodLevels + static_cast<std::size_t>(lod),
             shape.emissive(), transparent);
    batch.kind = kind;
    batch.lod = lod;
    batch.model = -1;
    batch.instances.push_back(
        {glm::scale(placed, shape.sizeAt(walk.now)), color, flash, batch.emissive ? 1.0f : 0.0f});
  }
  ++list_.shapeCount;
  if ((shape.shadow() > 0 || shape.wake() > 0) && list_.sea.shown)
    addWaterMarks(shape, glm::vec3(world[3]), walk.lodLimit < kLodLevels - 1, walk.now);
}

ShapeBatch& DrawListBuilder::particleBatch() {
  ShapeBatch& batch = slot(static_cast<std::size_t>(ShapeKind::Box) * kLodLevels, true, true);
  batch.kind = ShapeKind::Box;
  batch.lod = 0;
  batch.model = -1;
  return batch;
}

void DrawListBuilder::addParticle(const Particle& p, const glm::mat3& turn) {
  if (list_.particleCount >= kMaxParticles) return;
  glm::mat4 m(turn * p.size);
  m[3] = glm::vec4(p.position, 1.0f);
  particleBatch().instances.push_back({m, p.color, 0, 1});
  ++list_.particleCount;
  ++list_.shapeCount;
}

void DrawListBuilder::addBurst(const Emitter& emitter, Walk& walk) {
  if (emitter.over(walk.now)) return;
  const int n = emitter.countAt(walk.particleDensity);
  Particle p;
  for (int i = 0; i < n; ++i) {
    if (emitter.particle(i, walk.now, p))
      addParticle(p, kBurstTurns.at[static_cast<std::size_t>(i)]);
  }
}

void DrawListBuilder::addTrail(const Trail& trail, const glm::mat4& world, Walk& walk) {
  std::array<Particle, Trail::kMaxLength> puffs;
  const int n = trail.puffs(glm::vec3(world[3]), walk.now, puffs);
  // The density thins a trail too, keeping its newest puffs.
  const int kept =
      static_cast<int>(std::ceil(static_cast<float>(n) * walk.particleDensity - 1e-4f));
  for (int i = 0; i < kept; ++i)
    addParticle(puffs[static_cast<std::size_t>(i)], kTrailTurns.at[static_cast<std::size_t>(i)]);
}

// What a thing lays on the water: under the surface, a boil of foam over it (pulsing, wider as it
// nears the top); above, a dark disc fainter the higher it is; the vessel's wake behind it while
// it sits on the water, and a ring of ripples under it once it rises.
void DrawListBuilder::addWaterMarks(const Shape& shape, glm::vec3 at, bool detailed, double now) {
  constexpr float kFadeHeight = 14;
  constexpr glm::vec3 kFoam{0.86f, 0.95f, 1.0f};
  const float height = at.y - list_.sea.level;
  const float t = static_cast<float>(std::fmod(now, 3600.0));
  const float radius = shape.shadow();
  if (radius > 0 && height < 0) {
    if (height < -kWaterMarkDepth) return;
    const float depth = -height / kWaterMarkDepth;
    const float pulse = 0.5f + 0.5f * std::sin(5.0f * t + at.x);
    addWaterDisc(at, radius * (1.25f - 0.35f * depth),
                 glm::vec4(kFoam, (0.55f - 0.25f * depth) * (0.75f + 0.25f * pulse)));
    return;
  }
  if (!detailed) return;
  const float rise = std::clamp(1 - height / kFadeHeight, 0.0f, 1.0f);
  if (const float width = shape.wake(); width > 0) {
    if (height < 1.2f) {
      // Two lines of puffs spreading back from the stern, widening and fading as they go.
      constexpr float kSpeed = 5, kLength = 8;
      for (int i = 0; i < kWakePuffs; ++i) {
        const float along =
            std::fmod(t * kSpeed + kLength * static_cast<float>(i) / kWakePuffs, kLength) / kLength;
        const float spread = width * (0.35f + 1.3f * along);
        const glm::vec4 foam(kFoam, 0.26f * (1 - along) * (1 - along));
        for (float side : {-1.0f, 1.0f}) {
          addWaterDisc({at.x + side * spread, at.y, at.z - 1.4f - along * kLength},
                       width * (0.28f + 0.35f * along), foam);
        }
      }
    } else {
      // Risen: ripples spread on the water under it, so its place stays plain.
      const float ripple = std::fmod(t * 0.8f, 1.0f);
      addWaterDisc(at, width * (1.2f + 1.4f * ripple) * (1 + 0.4f * (1 - rise)),
                   glm::vec4(kFoam, 0.3f * rise * (1 - ripple)));
    }
  }
  if (radius > 0 && rise > 0) {
    const float r = radius * (1 + 0.4f * std::max(height, 0.0f) / kFadeHeight);
    addWaterDisc(at, r, {0.01f, 0.05f, 0.1f, 0.32f * rise});
  }
}

// A flat disc lying on the water under `at`, drawn over the waves' mean height.
void DrawListBuilder::addWaterDisc(glm::vec3 at, float radius, glm::vec4 color) {
  if (color.w <= 0) return;
  ShapeBatch& batch =
      slot(static_cast<std::size_t>(ShapeKind::Cylinder) * kLodLevels + 1, true, true);
  batch.kind = ShapeKind::Cylinder;
  batch.lod = 1;
  batch.model = -1;
  glm::mat4 m = glm::translate(glm::mat4(1),
                               {at.x, list_.sea.level + list_.sea.waveHeight * 0.5f + 0.04f, at.z});
  batch.instances.push_back({glm::scale(m, {2 * radius, 0.02f, 2 * radius}), color, 0, 1});
  ++list_.shapeCount;
}

glm::ivec4 fitScreen(glm::vec2 screen, glm::ivec2 output) {
  output = glm::max(output, glm::ivec2(1));
  const glm::ivec4 whole(0, 0, output.x, output.y);
  if (!(screen.x >= 1.0f && screen.y >= 1.0f)) return whole;
  const float scale = std::min(output.x / screen.x, output.y / screen.y);
  const glm::ivec2 size = glm::clamp(glm::ivec2(glm::round(screen * scale)), glm::ivec2(1), output);
  // Within a pixel of the output's shape: no bars of a pixel's width.
  if (glm::all(glm::lessThanEqual(glm::abs(size - output), glm::ivec2(1)))) return whole;
  const glm::ivec2 at = (output - size) / 2;
  return {at.x, at.y, size.x, size.y};
}

}  // namespace bs
