#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Icons.h"
#include "engine/render/Models.h"
#include "engine/render/Particles.h"
#include "engine/render/UiModel.h"
#include "engine/services/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

glm::vec4 vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// A stable share in 0..1 for an object, so that an effect the density keeps stays kept.
float shareOf(const void* object) {
  std::uint64_t x = std::hash<const void*>{}(object);
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

glm::mat4 localMatrix(const Object& o) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.localPosition());
  m *= glm::mat4_cast(o.localRotation());
  return glm::scale(m, o.localScale());
}

// How a button shows on its image: dimmed while it cannot be used, darker while held.
glm::vec4 buttonLook(const Button& button, glm::vec4 color) {
  const Button* b = &button;
  if (!b->interactable()) return {glm::vec3(color) * 0.5f, color.w * 0.6f};
  if (b->pressed()) return {glm::vec3(color) * 0.75f, color.w};
  return color;
}

// The look's own motion (spin, swing, bob) at game time `now`, in the object's space. The phase
// is the whole thing's (its root object's), so that a bird's two wings beat together.
glm::mat4 motionOf(const Shape& shape, double now) {
  const float t = static_cast<float>(now);
  const Object* root = &shape.object();
  while (root->parent()) root = root->parent();
  const float phase = 2 * std::numbers::pi_v<float> * shareOf(root);
  const float wave = std::sin(2 * std::numbers::pi_v<float> * shape.rate() * t + phase);
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, shape.bob() * wave, 0));
  const glm::vec3 turn = glm::radians(shape.spin() * t + shape.swing() * wave);
  m *= glm::mat4_cast(glm::angleAxis(turn.y, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(turn.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(turn.z, glm::vec3(0, 0, 1)));
  return m;
}

// How a struck thing flinches: tipped back and squashed, swinging back to rest.
glm::mat4 flinchOf(const Feedback::Flash& f) {
  const float squash = 0.12f * f.amount * f.amount;
  glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(9.0f * f.flinch), glm::vec3(1, 0, 0));
  return glm::scale(m, glm::vec3(1 + squash, 1 - squash, 1 + squash));
}

}  // namespace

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
      walk.world.log().warning("Shape on \"" + shape.object().name() + "\": no model \"" +
                               shape.model() + "\", drawn as its kind");
    }
  }
  return resolved.index;
}

const DrawList& DrawListBuilder::build(World& world, glm::vec2 pixels,
                                       const QualityPreset& quality) {
  for (ShapeBatch& b : slots_) b.instances.clear();
  if (world.assetsDir() != modelsDir_) {
    modelsDir_ = world.assetsDir();
    models_ = modelsDir_.empty() ? nullptr : ModelLibrary::shared(modelsDir_);
    icons_ = modelsDir_.empty() ? nullptr : IconLibrary::shared(modelsDir_);
    if (models_) {
      for (const std::string& e : models_->errors()) world.log().error("models: " + e);
      for (const std::string& e : icons_->errors()) world.log().error("icons: " + e);
    }
  }
  list_.models = models_.get();
  list_.batches.clear();
  list_.ui.clear();
  list_.shapeCount = 0;
  list_.skippedEffects = 0;

  const Camera* camera = world.findFirst<Camera>();
  const float aspect = pixels.y > 0 ? pixels.x / pixels.y : 1.0f;
  if (camera) {
    const Object& o = camera->object();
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
    list_.projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView()), aspect,
                                             camera->nearPlane(), camera->farPlane());
    list_.background = camera->background();
    list_.zenith = camera->zenith();
    list_.farPlane = camera->farPlane();
    list_.lightDirection = camera->light();
    list_.sunDirection = camera->sun();
  } else {
    const Camera fallback;
    list_.cameraPosition = {0, 4, -10};
    list_.view = glm::lookAtLH(list_.cameraPosition, glm::vec3(0, 1, 10), glm::vec3(0, 1, 0));
    list_.projection = glm::perspectiveLH_NO(glm::radians(fallback.fieldOfView()), aspect,
                                             fallback.nearPlane(), fallback.farPlane());
    list_.background = fallback.background();
    list_.zenith = fallback.zenith();
    list_.farPlane = fallback.farPlane();
    list_.lightDirection = fallback.light();
    list_.sunDirection = fallback.sun();
  }
  list_.lightDirection = glm::length(list_.lightDirection) > 1e-6f
                             ? glm::normalize(list_.lightDirection)
                             : glm::vec3(0, 1, 0);
  list_.sunDirection = glm::length(list_.sunDirection) > 1e-6f ? glm::normalize(list_.sunDirection)
                                                               : glm::vec3(0, 0, 1);
  list_.time = world.time().time();
  list_.sea = {};
  if (const Sea* sea = world.findFirst<Sea>()) {
    list_.sea = {true,
                 sea->object().position().y + sea->surface(),
                 sea->color(),
                 sea->deep(),
                 sea->waveHeight(),
                 std::clamp(quality.lodLimit, 0, kLodLevels - 1)};
  }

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
  const TypeInfo* shapeType = world.types().find("Shape");
  const TypeInfo* emitterType = world.types().find("Emitter");
  const TypeInfo* trailType = world.types().find("Trail");
  list_.particleCount = 0;
  // Depth first in scene order, each object's matrix composed with its parent's on the way.
  stack_.clear();
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) {
    stack_.push_back({it->get(), glm::mat4(1.0f), 0.0f});
  }
  while (!stack_.empty()) {
    const Visit visit = stack_.back();
    stack_.pop_back();
    const Object* o = visit.object;
    if (!o->activeSelf()) continue;
    glm::mat4 m = visit.parent * localMatrix(*o);
    float flash = visit.flash;
    if (walk.flashing) {
      const Feedback::Flash f = feedback.flashOf(*o);
      if (f.amount > 0) {
        m *= flinchOf(f);
        flash = std::max(flash, f.amount);
      }
    }
    for (const auto& c : o->components()) {
      // Components made from data know their registered type: a pointer compare, not a cast.
      const TypeInfo* type = c->type();
      if (!type || type == shapeType) {
        if (auto* shape = c->as<Shape>()) addShape(*shape, m, flash, walk);
      }
      if (!type || type == emitterType) {
        if (auto* emitter = c->as<Emitter>()) addBurst(*emitter, walk);
      }
      if (!type || type == trailType) {
        if (auto* trail = c->as<Trail>()) addTrail(*trail, m, walk);
      }
    }
    const auto& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack_.push_back({it->get(), m, flash});
  }
  for (bool transparent : {false, true}) {
    for (const ShapeBatch& b : slots_) {
      if (b.transparent == transparent && !b.instances.empty()) list_.batches.push_back(&b);
    }
  }
  list_.flashedShapes = 0;
  for (const ShapeBatch* b : list_.batches) {
    for (const ShapeInstance& i : b->instances) list_.flashedShapes += i.flash > 0 ? 1 : 0;
  }
  // Under the interface: panels and the pause layer hide them.
  addScoreGains(world, pixels);
  buildUi(world);
  return list_;
}

void DrawListBuilder::addShape(const Shape& shape, const glm::mat4& world, float flash,
                               Walk& walk) {
  if (shape.fades() && shareOf(&shape.object()) >= walk.effectDensity) {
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
    batch.instances.push_back({glm::scale(placed, shape.sizeAt(walk.now)), color, flash});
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
    batch.instances.push_back({glm::scale(placed, shape.sizeAt(walk.now)), color, flash});
  }
  ++list_.shapeCount;
  // Shadows are a detail the coarsest levels leave out.
  if (shape.shadow() > 0 && list_.sea.shown && walk.lodLimit < kLodLevels - 1)
    addShadow(glm::vec3(world[3]), shape.shadow());
}

ShapeBatch& DrawListBuilder::particleBatch() {
  ShapeBatch& batch = slot(static_cast<std::size_t>(ShapeKind::Box) * kLodLevels, true, true);
  batch.kind = ShapeKind::Box;
  batch.lod = 0;
  batch.model = -1;
  return batch;
}

void DrawListBuilder::addParticle(const Particle& p, float turn) {
  if (list_.particleCount >= kMaxParticles) return;
  glm::mat4 m = glm::translate(glm::mat4(1), p.position);
  m *= glm::mat4_cast(glm::angleAxis(turn, glm::normalize(glm::vec3(1, 1, 0.3f))));
  particleBatch().instances.push_back({glm::scale(m, glm::vec3(p.size)), p.color});
  ++list_.particleCount;
  ++list_.shapeCount;
}

void DrawListBuilder::addBurst(const Emitter& emitter, Walk& walk) {
  const int n = emitter.countAt(walk.particleDensity);
  Particle p;
  for (int i = 0; i < n; ++i) {
    if (emitter.particle(i, walk.now, p)) addParticle(p, static_cast<float>(i) * 2.4f);
  }
}

void DrawListBuilder::addTrail(const Trail& trail, const glm::mat4& world, Walk& walk) {
  std::array<Particle, Trail::kMaxLength> puffs;
  const int n = trail.puffs(glm::vec3(world[3]), walk.now, puffs);
  // The density thins a trail too, keeping its newest puffs.
  const int kept =
      static_cast<int>(std::ceil(static_cast<float>(n) * walk.particleDensity - 1e-4f));
  for (int i = 0; i < kept; ++i)
    addParticle(puffs[static_cast<std::size_t>(i)], static_cast<float>(i));
}

// A dark disc on the water under a thing, fainter the higher the thing is.
void DrawListBuilder::addShadow(glm::vec3 at, float radius) {
  constexpr float kFadeHeight = 14;
  const float height = at.y - list_.sea.level;
  const float alpha = 0.32f * std::clamp(1 - height / kFadeHeight, 0.0f, 1.0f);
  if (alpha <= 0 || height < -1) return;
  ShapeBatch& batch =
      slot(static_cast<std::size_t>(ShapeKind::Cylinder) * kLodLevels + 1, true, true);
  batch.kind = ShapeKind::Cylinder;
  batch.lod = 1;
  batch.model = -1;
  const float r = radius * (1 + 0.4f * std::max(height, 0.0f) / kFadeHeight);
  glm::mat4 m = glm::translate(glm::mat4(1),
                               {at.x, list_.sea.level + list_.sea.waveHeight * 0.5f + 0.04f, at.z});
  batch.instances.push_back({glm::scale(m, {2 * r, 0.02f, 2 * r}), {0.01f, 0.05f, 0.1f, alpha}});
  ++list_.shapeCount;
}

// Round edges of the interface are cut into pieces about this many pixels long.
constexpr float kUiChord = 5.0f;

// How the button an element lies on moves what is drawn on it: a raised button's face and what
// is on it sit half its depth up while it is free and half its depth down while it is held.
struct DrawListBuilder::OnButton {
  const Button* button = nullptr;
  float depth = 0;  // pixels
  bool held = false;
  float scale = 1;  // of the canvas it is drawn in
  float lift() const { return held ? -0.5f * depth : 0.5f * depth; }
};

namespace {
// The nearest button at or above an element's object, and the scale of its canvas.
DrawListBuilder::OnButton onButton(const Object& o) {
  DrawListBuilder::OnButton on;
  for (const Object* at = &o; at; at = at->parent()) {
    if (const Canvas* canvas = at->get<Canvas>()) {
      on.scale = canvas->scale();
      break;
    }
    if (on.button) continue;
    if (const Button* b = at->get<Button>()) {
      on.button = b;
      const Image* image = at->get<Image>();
      on.depth = image ? image->depth() : 0;
      on.held = b->pressed() && b->interactable();
    }
  }
  on.depth *= on.scale;
  return on;
}

ScreenRect lifted(ScreenRect r, float dy) {
  return {r.min + glm::vec2(0, dy), r.max + glm::vec2(0, dy)};
}
}  // namespace

void DrawListBuilder::buildUi(World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  if (!ui) return;
  const Feedback& feedback = world.feedback();
  const bool flashing = feedback.flashing();
  for (const UiSystem::Drawn& drawn : ui->placedDrawList()) {
    const UiElement* e = drawn.element;
    ScreenRect r = drawn.pixels;
    const OnButton on = onButton(e->object());
    if (const auto* image = e->as<Image>()) {
      addImage(*image, r, on, world.time().realTime(),
               flashing ? feedback.flashOf(image->object()).amount : 0.0f);
      continue;
    }
    r = lifted(r, on.lift());
    if (const auto* shown = e->as<UiModel>()) {
      addUiModel(*shown, r, world);
    } else if (const auto* icon = e->as<Icon>()) {
      if (!icon->onlyWhenDisabled() || (on.button && !on.button->interactable())) {
        addIcon(*icon, r, world);
      }
    } else if (const auto* text = e->as<Text>()) {
      addText(*text, r, on.scale);
    } else if (const auto* slider = e->as<Slider>()) {
      const float round = 0.5f * r.height();
      addFlat(r, round, 0, {0.06f, 0.07f, 0.1f, 0.85f});
      const float x = r.min.x + r.width() * slider->normalizedValue();
      const float inset = std::min(2.0f, 0.2f * r.height());
      if (x > r.min.x + inset) {
        addFlat({r.min + glm::vec2(inset), {x - inset, r.max.y - inset}}, round - inset, 0,
                {0.98f, 0.78f, 0.18f, 1.0f});
      }
      if (slider->interactable()) {
        const float half = std::max(r.height() * 0.35f, 4.0f);
        addFlat({{x - half, r.min.y - half * 0.3f}, {x + half, r.max.y + half * 0.3f}}, half, 0,
                {1, 1, 1, 1});
      }
    } else if (const auto* pad = e->as<TouchPad>()) {
      const float radius = pad->radius();
      addDisc(pad->center(), radius, {1, 1, 1, 0.22f});
      addDisc(pad->center() + pad->vector() * radius * 0.55f, radius * 0.42f,
              {1, 1, 1, pad->held() ? 0.75f : 0.5f});
    }
  }
}

void DrawListBuilder::addImage(const Image& image, ScreenRect r, const OnButton& on, double now,
                               float flash) {
  glm::vec4 color = vec(image.color());
  color.w *= image.fadeLeft(now);
  color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.8f * flash), color.w);
  if (on.button && &on.button->object() == &image.object()) color = buttonLook(*on.button, color);
  const float corner = image.corner() * on.scale, ring = image.ring() * on.scale;
  if (on.button && &on.button->object() == &image.object() && on.depth > 0) {
    // The lip below the face, and the face up on it or pressed down onto it.
    const float d = std::min(on.depth, 0.5f * r.height());
    addFlat({r.min, {r.max.x, r.max.y - d}}, corner, ring, {glm::vec3(color) * 0.55f, color.w});
    r = on.held ? ScreenRect{r.min, {r.max.x, r.max.y - d}}
                : ScreenRect{{r.min.x, r.min.y + d}, r.max};
  }
  const float amount = image.fillAmount();
  switch (image.fillMethod()) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      if (image.fillOrigin() == FillOrigin::Right) {
        r.min.x = r.max.x - r.width() * amount;
      } else {
        r.max.x = r.min.x + r.width() * amount;
      }
      break;
    case FillMethod::Vertical:
      if (image.fillOrigin() == FillOrigin::Top) {
        r.min.y = r.max.y - r.height() * amount;
      } else {
        r.max.y = r.min.y + r.height() * amount;
      }
      break;
    case FillMethod::Radial: {
      // Directions of the origins, anticlockwise from +x: left, right, bottom, top.
      static constexpr float kStart[] = {180, 0, 270, 90};
      const float start = glm::radians(kStart[static_cast<int>(image.fillOrigin())]);
      if (ring > 0) {
        // A ring's band swept as an arc of the circle that fits the rectangle.
        if (amount <= 0 || color.w <= 0) return;
        const float outer = 0.5f * std::min(r.width(), r.height());
        const float sweep = 2 * std::numbers::pi_v<float> * amount;
        flat_.clear();
        flat::arc(r.center(), outer, std::max(outer - ring, 0.0f), start,
                  start + (image.fillClockwise() ? -sweep : sweep), kUiChord, flat_);
        addFlatTriangles(color);
      } else {
        addRadial(r.min, r.max, amount, start, image.fillClockwise(), color);
      }
      return;
    }
  }
  addFlat(r, corner, ring, color);
}

void DrawListBuilder::addFlat(const ScreenRect& r, float corner, float ring, glm::vec4 color) {
  if (r.max.x <= r.min.x || r.max.y <= r.min.y || color.w <= 0) return;
  if (corner <= 0 && ring <= 0) {
    addRect(r.min, r.max, color);
    return;
  }
  flat_.clear();
  const float half = 0.5f * std::min(r.width(), r.height());
  if (ring <= 0) {
    flat::roundedBox(r.min, r.max, corner, kUiChord, flat_);
  } else if (corner >= half && std::abs(r.width() - r.height()) < 1.0f) {
    // A round ring: the band inside the circle's edge.
    flat::arc(r.center(), half, std::max(half - ring, 0.0f), 0, 2 * std::numbers::pi_v<float>,
              kUiChord, flat_);
  } else {
    // A frame of four bands (square corners).
    const float t = std::min(ring, half);
    flat::roundedBox(r.min, {r.max.x, r.min.y + t}, 0, kUiChord, flat_);
    flat::roundedBox({r.min.x, r.max.y - t}, r.max, 0, kUiChord, flat_);
    flat::roundedBox({r.min.x, r.min.y + t}, {r.min.x + t, r.max.y - t}, 0, kUiChord, flat_);
    flat::roundedBox({r.max.x - t, r.min.y + t}, {r.max.x, r.max.y - t}, 0, kUiChord, flat_);
  }
  addFlatTriangles(color);
}

void DrawListBuilder::addFlatTriangles(glm::vec4 color) {
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  const std::size_t at = list_.ui.size(), n = flat_.size() / 3 * 3;
  list_.ui.resize(at + n);
  for (std::size_t i = 0; i < n; ++i) list_.ui[at + i] = {flat_[i], uv, color};
}

void DrawListBuilder::addUiModel(const UiModel& shown, const ScreenRect& r, World& world) {
  UiModel::Slot& slot = shown.slot();
  if (slot.library != models_.get() || slot.name != shown.model()) {
    slot.library = models_.get();
    slot.name = shown.model();
    slot.index = models_ ? models_->find(shown.model()) : -1;
    if (slot.index < 0) {
      world.log().warning("UiModel on \"" + shown.object().path() + "\": no model \"" +
                          shown.model() + "\"");
    }
  }
  if (slot.index < 0) return;
  const MeshData& mesh = models_->models()[static_cast<std::size_t>(slot.index)].mesh;
  const std::vector<float>& v = mesh.vertices;
  const std::size_t count = v.size() / kVertexFloats;
  if (count < 3) return;
  // Turned as the data says, spun about the vertical, seen from above; x right, y up, z away.
  const glm::vec3 rad = glm::radians(shown.rotation());
  const float spin = glm::radians(shown.spin() * static_cast<float>(world.time().realTime()));
  const glm::mat3 turn = glm::mat3_cast(
      glm::angleAxis(glm::radians(shown.tilt()), glm::vec3(1, 0, 0)) *
      glm::angleAxis(spin, glm::vec3(0, 1, 0)) * glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) *
      glm::angleAxis(rad.x, glm::vec3(1, 0, 0)) * glm::angleAxis(rad.z, glm::vec3(0, 0, 1)));
  float reach = 0;  // the model's radius about its origin, so that any turn fits
  for (std::size_t i = 0; i < count; ++i) {
    reach = std::max(reach, glm::length(glm::vec3(v[i * kVertexFloats], v[i * kVertexFloats + 1],
                                                  v[i * kVertexFloats + 2])));
  }
  if (reach <= 0) return;
  const float k = 0.5f * std::min(r.width(), r.height()) / reach;
  const glm::vec2 centre = r.center();
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.7f, -0.6f));
  const glm::vec4 tint = vec(shown.color());
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  // Faces towards the eye, far ones first: a flat picture needs no depth buffer.
  faces_.clear();
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Face f;
    float depth = 0;
    for (int c = 0; c < 3; ++c) {
      const float* p = &v[mesh.indices[t + static_cast<std::size_t>(c)] * kVertexFloats];
      const glm::vec3 at = turn * glm::vec3(p[0], p[1], p[2]);
      f.corners[c] = centre + glm::vec2(at.x, at.y) * k;
      depth += at.z;
    }
    const float* first = &v[mesh.indices[t] * kVertexFloats];
    const glm::vec3 normal = turn * glm::vec3(first[3], first[4], first[5]);
    if (normal.z > 0) continue;  // facing away
    const glm::vec3 own(first[6], first[7], first[8]);
    const glm::vec3 colour = glm::mix(own, own * glm::vec3(tint), first[9]);
    const float lit = 0.45f + 0.55f * std::max(glm::dot(normal, light), 0.0f);
    f.color = {colour * lit, tint.w};
    f.depth = depth;
    faces_.push_back(f);
  }
  std::sort(faces_.begin(), faces_.end(),
            [](const Face& a, const Face& b) { return a.depth > b.depth; });
  for (const Face& f : faces_) {
    list_.ui.insert(
        list_.ui.end(),
        {{f.corners[0], uv, f.color}, {f.corners[1], uv, f.color}, {f.corners[2], uv, f.color}});
  }
}

void DrawListBuilder::addIcon(const Icon& icon, const ScreenRect& r, World& world) {
  if (!icons_) return;
  Icon::Slot& slot = icon.slot();
  if (slot.library != icons_.get() || slot.name != icon.icon()) {
    slot.library = icons_.get();
    slot.name = icon.icon();
    slot.icon = icons_->find(icon.icon());
    if (!slot.icon) {
      world.log().warning("Icon on \"" + icon.object().path() + "\": no icon \"" + icon.icon() +
                          "\"");
    }
  }
  const auto* data = static_cast<const IconData*>(slot.icon);
  const glm::vec4 tint = vec(icon.color());
  if (!data || tint.w <= 0) return;
  const float half = 0.5f * std::min(r.width(), r.height());
  const glm::vec2 centre = r.center();
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  const IconMesh& mesh = data->mesh;
  const std::size_t at = list_.ui.size();
  list_.ui.resize(at + mesh.points.size());
  for (std::size_t i = 0; i < mesh.points.size(); ++i) {
    list_.ui[at + i] = {centre + mesh.points[i] * half, uv, mesh.colors[i] * tint};
  }
}

void DrawListBuilder::addTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
  const glm::vec2 uv = font_ ? font_->solidUv() : glm::vec2(0.0f);
  list_.ui.push_back({a, uv, color});
  list_.ui.push_back({b, uv, color});
  list_.ui.push_back({c, uv, color});
}

void DrawListBuilder::addRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  if (max.x <= min.x || max.y <= min.y || color.w <= 0) return;
  addTriangle(min, {max.x, min.y}, max, color);
  addTriangle(min, max, {min.x, max.y}, color);
}

void DrawListBuilder::addRadial(glm::vec2 min, glm::vec2 max, float amount, float startAngle,
                                bool clockwise, glm::vec4 color) {
  if (amount <= 0 || color.w <= 0) return;
  const glm::vec2 centre = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f;
  // Where a ray from the centre leaves the rectangle.
  auto edge = [&](float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
  };
  const float turn = 2 * std::numbers::pi_v<float>;
  const float sweep = turn * amount;
  // Steps along the sweep (0..sweep), fine enough for a round edge, plus the rectangle's corners
  // so that a thin gauge keeps its shape.
  std::vector<float> steps;
  const int n = std::max(4, static_cast<int>(std::ceil(64 * amount)));
  for (int i = 0; i <= n; ++i)
    steps.push_back(sweep * static_cast<float>(i) / static_cast<float>(n));
  for (glm::vec2 corner : {half, glm::vec2(-half.x, half.y), -half, glm::vec2(half.x, -half.y)}) {
    float along = std::atan2(corner.y, corner.x) - startAngle;
    if (clockwise) along = -along;
    along = std::fmod(std::fmod(along, turn) + turn, turn);
    if (along < sweep) steps.push_back(along);
  }
  std::sort(steps.begin(), steps.end());
  const float direction = clockwise ? -1.0f : 1.0f;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    addTriangle(centre, edge(startAngle + direction * steps[i - 1]),
                edge(startAngle + direction * steps[i]), color);
  }
}

void DrawListBuilder::addDisc(glm::vec2 centre, float radius, glm::vec4 color) {
  constexpr int kSegments = 40;
  const float step = 2 * std::numbers::pi_v<float> / kSegments;
  for (int i = 0; i < kSegments; ++i) {
    const float a = step * static_cast<float>(i), b = a + step;
    addTriangle(centre, centre + radius * glm::vec2(std::cos(a), std::sin(a)),
                centre + radius * glm::vec2(std::cos(b), std::sin(b)), color);
  }
}

void DrawListBuilder::addText(const Text& text, const ScreenRect& r, float scale) {
  if (!font_ || text.text().empty()) return;
  const float k = text.size() * scale / Font::kBakedSize;
  const float lineHeight = (font_->ascent() + font_->descent()) * k;
  std::vector<std::string_view> lines;
  const std::string_view all = text.text();
  for (std::size_t start = 0;;) {
    const std::size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const glm::vec4 color = vec(text.color());
  float baseline =
      r.center().y + lineHeight * static_cast<float>(lines.size()) * 0.5f - font_->ascent() * k;
  for (std::string_view line : lines) {
    const float width = font_->measure(line) * k;
    float x = r.min.x;
    if (text.alignment() == TextAlign::Center) x = r.center().x - width * 0.5f;
    if (text.alignment() == TextAlign::Right) x = r.max.x - width;
    addLine(line, x, baseline, k, color);
    baseline -= lineHeight;
  }
}

void DrawListBuilder::addLine(std::string_view line, float x, float baseline, float k,
                              glm::vec4 color) {
  for (std::size_t i = 0; i < line.size();) {
    const Font::Glyph& g = font_->glyph(nextCodePoint(line, i));
    const glm::vec2 a = glm::vec2(x, baseline) + g.min * k;
    const glm::vec2 b = glm::vec2(x, baseline) + g.max * k;
    if (b.x > a.x && b.y > a.y) {
      const UiVertex bl{a, {g.uvMin.x, g.uvMax.y}, color}, br{{b.x, a.y}, g.uvMax, color},
          tr{b, {g.uvMax.x, g.uvMin.y}, color}, tl{{a.x, b.y}, g.uvMin, color};
      list_.ui.insert(list_.ui.end(), {bl, br, tr, bl, tr, tl});
    }
    x += g.advance * k;
  }
}

// A score gain rises from where it was earned, a little bigger at first, and fades out: gold for
// points won, red for points lost. Sized by the screen's height, so it reads on any screen.
void DrawListBuilder::addScoreGains(const World& world, glm::vec2 pixels) {
  list_.scoreGains = 0;
  const glm::mat4 viewProjection = list_.projection * list_.view;
  world.feedback().forEachScoreGain([&](const Feedback::ScoreGain& g) {
    constexpr float kRise = 2.5f;  // world units over its life
    const glm::vec4 clip = viewProjection * glm::vec4(g.at + glm::vec3(0, kRise * g.age, 0), 1);
    if (clip.w <= 1e-4f) return;  // behind the camera
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    if (std::abs(ndc.x) > 1.1f || std::abs(ndc.y) > 1.1f) return;
    ++list_.scoreGains;
    if (!font_) return;
    const std::string label = (g.amount > 0 ? "+" : "") + std::to_string(g.amount);
    const float pop = 1 + 0.35f * std::max(0.0f, 1 - g.age * 6);
    const float k = pixels.y / 16 / Font::kBakedSize * pop;
    const float alpha = g.age < 0.6f ? 1 : 1 - (g.age - 0.6f) / 0.4f;
    const glm::vec2 at = (ndc * 0.5f + 0.5f) * pixels;
    const float x = at.x - font_->measure(label) * k * 0.5f;
    const float shadow = std::max(1.0f, pixels.y / 400);
    addLine(label, x + shadow, at.y - shadow, k, {0.05f, 0.04f, 0.02f, 0.7f * alpha});
    addLine(label, x, at.y, k,
            g.amount > 0 ? glm::vec4(1, 0.86f, 0.22f, alpha) : glm::vec4(1, 0.32f, 0.25f, alpha));
  });
}

}  // namespace bs
