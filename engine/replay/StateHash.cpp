#include "engine/replay/StateHash.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueHash.h"
#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {

std::uint64_t stateHash(const World& world, std::string_view extra, StateHashScope scope) {
  const bool whole = scope == StateHashScope::Whole;
  ValueHash h;
  h.number(world.time().timeScale());
  h.number(world.time().time());
  h.text(extra);
  // The screen the interface is laid out on, for the rectangles' places on it (see Rect).
  if (const UiSystem* ui = world.system<UiSystem>()) {
    const glm::vec2 screen = ui->screenSize();
    const Insets& in = ui->insets();
    for (float v : {screen.x, screen.y, in.left, in.right, in.bottom, in.top}) h.number(v);
  }
  if (whole) {
    h.integer(static_cast<std::int64_t>(world.time().frameCount()));
    h.text(world.sceneName());
    h.integer(world.buildIndex());
    h.integer(world.quality().level());
    for (const auto& [name, value] : world.settings().all()) {
      h.text(name);
      h.integer(value);
    }
  }
  world.visit([&](Object& o) {
    if (!whole && o.keptAcrossLoads()) return false;
    h.text(o.name());
    h.text(o.tag());
    h.boolean(o.activeSelf());
    // The object's own transform, which with its parents' makes where it is and how it faces
    // (worked out, they would cost a walk up the tree for every object).
    const glm::vec3& p = o.localPosition();
    h.number(p.x);
    h.number(p.y);
    h.number(p.z);
    const glm::quat& q = o.localRotation();
    h.number(q.w);
    h.number(q.x);
    h.number(q.y);
    h.number(q.z);
    const glm::vec3& s = o.localScale();
    h.number(s.x);
    h.number(s.y);
    h.number(s.z);
    for (const auto& c : o.components()) {
      if (!c->type()) continue;
      h.text(c->type()->name());
      for (const FieldInfo& field : c->type()->fields()) {
        if (field.hash) {
          field.hash(*c, h);
        } else {
          h.json(field.get(*c));
        }
      }
    }
    return false;
  });
  return h.value();
}

}  // namespace bs
