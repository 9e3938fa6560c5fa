#include "engine/replay/StateHash.h"

#include <iterator>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueHash.h"
#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiSystem.h"

namespace bs {

namespace {

// A component's type and fields, the member fields read where they lie.
void hashFields(const Component& c, const TypeInfo& type, ValueHash& h) {
  h.word(type.nameWord());
  const auto* base = reinterpret_cast<const char*>(&c);
  for (const TypeInfo::HashStep& step : type.hashSteps()) {
    if (step.offset < 0) {
      step.field->hash(c, h);
      continue;
    }
    const char* at = base + step.offset;
    switch (step.kind) {
      case FieldKind::Bool:
        h.boolean(*reinterpret_cast<const bool*>(at));
        break;
      case FieldKind::Int:
        h.integer(*reinterpret_cast<const int*>(at));
        break;
      case FieldKind::Float:
        h.number(*reinterpret_cast<const float*>(at));
        break;
      case FieldKind::String:
        h.text(*reinterpret_cast<const std::string*>(at));
        break;
      case FieldKind::Vec3:
        reflect_detail::FieldTraits<glm::vec3>::hash(*reinterpret_cast<const glm::vec3*>(at), h);
        break;
      case FieldKind::Color:
        reflect_detail::FieldTraits<Color>::hash(*reinterpret_cast<const Color*>(at), h);
        break;
      case FieldKind::Object:
      case FieldKind::Component:
        h.object(reinterpret_cast<const ObjectRef*>(at)->get());
        break;
      case FieldKind::Template:
      case FieldKind::Bindings:
        step.field->hash(c, h);
        break;
    }
  }
}

}  // namespace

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
    h.word(o.nameWord());
    h.word(o.tagWord());
    h.boolean(o.activeSelf());
    // The object's own transform, which with its parents' makes where it is and how it faces
    // (worked out, they would cost a walk up the tree for every object).
    const glm::vec3& p = o.localPosition();
    const glm::quat& q = o.localRotation();
    const glm::vec3& s = o.localScale();
    const float transform[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    h.numbers(transform, std::size(transform));
    for (const auto& c : o.components()) {
      if (const TypeInfo* type = c->type()) hashFields(*c, *type, h);
    }
    return false;
  });
  return h.value();
}

}  // namespace bs
