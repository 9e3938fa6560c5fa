#include "engine/ui/Layout.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiSystem.h"

namespace bs {

namespace {
Placement place(const Object& o, glm::vec2 screen) {
  if (const Canvas* canvas = o.get<Canvas>()) {
    const float scale = canvas->scaleFor(screen);
    return {{glm::vec2(0.0f), screen / scale}, scale, canvas};
  }
  Placement p = o.parent() ? place(*o.parent(), screen) : Placement{{glm::vec2(0.0f), screen}};
  if (const Rect* rect = o.get<Rect>()) p.units = rect->layoutIn(p.units);
  return p;
}
}  // namespace

Placement placementOf(const Object& object) { return place(object, screenSizeOf(object.world())); }

glm::vec2 screenSizeOf(const World& world) {
  const UiSystem* ui = world.system<UiSystem>();
  return ui ? ui->screenSize() : kHeadlessScreenSize;
}

}  // namespace bs
