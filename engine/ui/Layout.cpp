/*
 * Works out where an object lies by climbing to its nearest canvas, or to the tree's root, and
 * laying out each Rect on the way back down. Nothing is cached, so each call repeats the climb and
 * sees current values.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiSystem.h"

namespace bs {

namespace {
ScreenRect divided(const ScreenRect& r, float scale) { return {r.min / scale, r.max / scale}; }

Placement place(const Object& o, glm::vec2 screen, const ScreenRect& safe, float interfaceScale);

// Where the children of an object placed at `p` lay out: its Rect's content room.
Placement contentOf(const Object& o, Placement p) {
  // With scale 2 and shrink 0.5, a screen 640 units wide becomes 1280 units at scale 1: still 1280
  // pixels. Screen and scale must change together for that.
  const Rect* rect = o.get<Rect>();
  if (!rect || !rect->limitsContent()) return p;
  float shrink = 1.0f;
  p.units = rect->contentIn(p.units, shrink);
  if (shrink != 1.0f) {
    p.screen = divided(p.screen, shrink);
    p.scale *= shrink;
  }
  return p;
}

Placement place(const Object& o, glm::vec2 screen, const ScreenRect& safe, float interfaceScale) {
  // Ends the climb: a nested canvas ignores its parents and any Rect on its own object.
  if (const Canvas* canvas = o.get<Canvas>()) {
    const float scale = canvas->scaleFor(safe.size(), interfaceScale);
    return {divided(safe, scale), {glm::vec2(0.0f), screen / scale}, scale, canvas};
  }
  Placement p = o.parent()
                    ? contentOf(*o.parent(), place(*o.parent(), screen, safe, interfaceScale))
                    : Placement{safe, {glm::vec2(0.0f), screen}};
  if (const Rect* rect = o.get<Rect>()) {
    // p.screen is already in the units of this level, so either choice works with p.scale.
    p.units = rect->layoutIn(rect->ignoresSafeArea() ? p.screen : p.units);
  }
  return p;
}
}  // namespace

Placement placementOf(const Object& object) {
  const World& world = object.world();
  return place(object, screenSizeOf(world), safeAreaOf(world), interfaceScaleOf(world));
}

float interfaceScaleOf(const World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  return ui ? ui->interfaceScale() : 1.0f;
}

glm::vec2 screenSizeOf(const World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  return ui ? ui->screenSize() : kHeadlessScreenSize;
}

ScreenRect safeAreaOf(const World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  return ui ? ui->safeArea() : ScreenRect{glm::vec2(0.0f), kHeadlessScreenSize};
}

}  // namespace bs
