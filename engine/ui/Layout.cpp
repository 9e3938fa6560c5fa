/*
 * Climbs from an object to its nearest canvas, or to the top of its tree, then applies each Rect
 * as the recursion unwinds. The screen size and safe area are read once per query and handed up
 * unchanged.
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

Placement place(const Object& o, glm::vec2 screen, const ScreenRect& safe) {
  // A canvas ends the climb, so its own Rect is not read and a nested canvas starts afresh. At
  // scale 2, a safe area from 100 to 1500 pixels becomes 50 to 750 units.
  if (const Canvas* canvas = o.get<Canvas>()) {
    const float scale = canvas->scaleFor(safe.size());
    return {divided(safe, scale), {glm::vec2(0.0f), screen / scale}, scale, canvas};
  }
  Placement p =
      o.parent() ? place(*o.parent(), screen, safe) : Placement{safe, {glm::vec2(0.0f), screen}};
  if (const Rect* rect = o.get<Rect>()) {
    p.units = rect->layoutIn(rect->ignoresSafeArea() ? p.screen : p.units);
  }
  return p;
}
}  // namespace

Placement placementOf(const Object& object) {
  const World& world = object.world();
  return place(object, screenSizeOf(world), safeAreaOf(world));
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
