/*
 * Answers what a shape looks like at a given game time and puts the look components in the type
 * registry. Activation stamps the time that fadeProgress() counts from, and both the drawn size
 * and the drawn colour follow from that one progress value. Kind names are checked and resolved
 * against the same table, so the two cannot disagree.
 */
#include "engine/render/Looks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Particles.h"
#include "engine/render/UiModel.h"
#include "engine/services/Log.h"

namespace bs {

namespace {

// Views, so that reading a kind (for every shape drawn) compares lengths first.
constexpr std::array<std::pair<std::string_view, ShapeKind>, 5> kKinds{
    {{"box", ShapeKind::Box},
     {"sphere", ShapeKind::Sphere},
     {"cylinder", ShapeKind::Cylinder},
     {"cone", ShapeKind::Cone},
     {"plane", ShapeKind::Plane}}};

}  // namespace

bool Shape::isKind(std::string_view name) {
  return std::any_of(kKinds.begin(), kKinds.end(),
                     [name](const auto& entry) { return name == entry.first; });
}

ShapeKind Shape::kind() const {
  for (const auto& [name, kind] : kKinds) {
    if (kind_ == name) return kind;
  }
  return ShapeKind::Box;
}

float Shape::fadeProgress(double now) const {
  if (fade_ <= 0) return 0;
  // With a fade of 2 begun at 10, time 11 gives 0.5. The clamp holds 1 once the fade is done.
  return static_cast<float>(std::clamp((now - shownAt_) / fade_, 0.0, 1.0));
}

glm::vec3 Shape::sizeAt(double now) const { return size_ * (1 + (grow_ - 1) * fadeProgress(now)); }

Color Shape::colorAt(double now) const {
  Color c = color_;
  c.a *= 1 - fadeProgress(now);
  return c;
}

void Shape::onCreate() {
  // This only warns: kind_ keeps the unknown name, and kind() falls back to a box at each call.
  if (!isKind(kind_))
    world().log().warning("Shape on \"" + object().name() + "\": unknown kind \"" + kind_ +
                          "\", drawn as a box");
}

// Becoming active again restarts the fade from here.
void Shape::onActivate() { shownAt_ = world().time().time(); }

void registerLookTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Animator, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Shape, TypeCategory::Engine);
  BS_ADD_TYPE(registry, UiModel, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Camera, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Sea, TypeCategory::Engine);
  registerParticleTypes(registry);
}

}  // namespace bs
