/*
 * Holds the state a drawn rectangle is made from and keeps it usable whatever the data supplied.
 * Fill settings are stored as text and translated through two small tables on each read, while
 * numeric values are clamped in the setters and at creation. Changes that can move what lies on a
 * button also mark the button on the same object as changed, and each activation restarts the fade
 * clock.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"

namespace bs {

namespace {
// Names as views, so that reading a fill (every frame, for drawing) compares lengths first.
constexpr std::array<std::pair<FillMethod, std::string_view>, 4> kMethods{{
    {FillMethod::None, "none"},
    {FillMethod::Horizontal, "horizontal"},
    {FillMethod::Vertical, "vertical"},
    {FillMethod::Radial, "radial"},
}};
constexpr std::array<std::pair<FillOrigin, std::string_view>, 4> kOrigins{{
    {FillOrigin::Left, "left"},
    {FillOrigin::Right, "right"},
    {FillOrigin::Bottom, "bottom"},
    {FillOrigin::Top, "top"},
}};

// Returns a pointer into the table itself, which has static lifetime, or null for an unknown name;
// the callers choose the fallback.
template <class E, std::size_t N>
const std::pair<E, std::string_view>* byName(
    const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (name == entry.second) return &entry;
  }
  return nullptr;
}

template <class E, std::size_t N>
std::string nameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& entry : table) {
    if (entry.first == value) return std::string(entry.second);
  }
  return std::string(table.front().second);
}

// NaN is tested first because std::clamp would hand it back unchanged.
float saturate(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float Image::fillAmount() const { return saturate(fillAmount_); }
void Image::setFillAmount(float amount) { assign(fillAmount_, saturate(amount)); }

void Image::setDepth(float depth) {
  // Compares with the clamped value, so setting -1 on a depth of 0 marks nothing as changed.
  if (depth_ != std::max(depth, 0.0f)) touchWithButton();
  depth_ = std::max(depth, 0.0f);
}

void Image::touchWithButton() {
  touch();
  if (Button* button = object().get<Button>()) button->touch();
}

// The call does not say which field was written, so it is treated as if the depth had changed.
void Image::onFieldWritten() { touchWithButton(); }

void Image::onActivate() {
  shownAt_ = world().time().realTime();
  touch();
}

float Image::fadeLeft(double now) const {
  if (fadeOut_ <= 0) return 1.0f;
  // With a fadeOut of 2 seconds, half a second after activation leaves 1 - 0.5 / 2 = 0.75. The
  // clamp holds the result at 0 once the fade is over.
  return static_cast<float>(std::clamp(1.0 - (now - shownAt_) / fadeOut_, 0.0, 1.0));
}

FillMethod Image::fillMethod() const {
  const auto* entry = byName(kMethods, fillMethod_);
  // The stored text stays as written even when it is unknown, so the fallback is applied on every
  // read.
  return entry ? entry->first : FillMethod::None;
}
void Image::setFillMethod(FillMethod method) { assign(fillMethod_, nameOf(kMethods, method)); }

FillOrigin Image::fillOrigin() const {
  const auto* entry = byName(kOrigins, fillOrigin_);
  return entry ? entry->first : FillOrigin::Left;
}
void Image::setFillOrigin(FillOrigin origin) { assign(fillOrigin_, nameOf(kOrigins, origin)); }

void Image::onCreate() {
  fillAmount_ = saturate(fillAmount_);
  for (float* length : {&corner_, &ring_, &depth_, &fadeOut_}) {
    // The negated test catches NaN, which a plain "less than zero" would let through.
    if (!(*length >= 0)) *length = 0;  // negative or NaN from data
  }
  const std::string where = "\"" + object().path() + "\": Image ";
  if (!byName(kMethods, fillMethod_)) {
    // Only a warning: the name is left in place and the getter's fallback decides what is drawn.
    world().log().warning(where + "fillMethod \"" + fillMethod_ +
                          "\" is not none, horizontal, vertical or radial; drawn whole");
  }
  if (!byName(kOrigins, fillOrigin_)) {
    world().log().warning(where + "fillOrigin \"" + fillOrigin_ +
                          "\" is not left, right, bottom or top; filled from the left");
  }
  touchWithButton();  // a new face raises what lies on its button
}

}  // namespace bs
