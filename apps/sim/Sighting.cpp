#include "apps/sim/Sighting.h"

#include <algorithm>
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/TriggerVolume.h"
#include "game/enemies/HealthEnemies.h"
#include "game/kinds/Kinds.h"

namespace bs::autoplay {
namespace {

struct Known {
  std::string_view tag;
  Role role;
  int value;
};

// What a player makes of a kind, as the game's table of kinds says; none for the kinds it
// passes by and for those it knows by their health behaviour.
std::optional<Role> roleOf(game::Seen seen) {
  switch (seen) {
    case game::Seen::Target:
      return Role::Target;
    case game::Seen::Bird:
      return Role::Bird;
    case game::Seen::Hazard:
      return Role::Hazard;
    case game::Seen::Pickup:
      return Role::Pickup;
    case game::Seen::Spared:
      return Role::Spared;
    case game::Seen::Ignored:
    case game::Seen::Boss:
    case game::Seen::BigShip:
      break;
  }
  return std::nullopt;
}

// The points a kind is worth to the pilot: what hitting it or collecting it scores.
int valueOf(const game::Kind& kind) { return (kind.hit ? kind.hit->score : 0) + kind.touchScore; }

constexpr int kBossValue = 1000;
constexpr int kBigShipValue = 500;

const TriggerVolume* volumeOf(const Object& o) {
  for (const auto& c : o.components()) {
    if (auto* v = c->as<TriggerVolume>(); v && v->enabled()) return v;
  }
  return nullptr;
}

// What the pilot makes of the registered types of health enemies that it knows by their
// behaviour (the bosses and the big ship), looked up once by name.
struct HealthTypes {
  std::vector<std::pair<const TypeInfo*, Role>> roles;

  explicit HealthTypes(const TypeRegistry& types) {
    for (const game::HealthEnemyVariant& v : game::healthEnemyVariants()) {
      const game::Seen seen = v.kind->seen;
      if (seen != game::Seen::Boss && seen != game::Seen::BigShip) continue;
      if (const TypeInfo* type = types.find(v.name)) {
        roles.emplace_back(type, seen == game::Seen::Boss ? Role::Boss : Role::Target);
      }
    }
  }
  std::optional<Role> find(const TypeInfo* type) const {
    for (const auto& [t, role] : roles) {
      if (t == type) return role;
    }
    return std::nullopt;
  }
};

std::optional<Known> classify(const Object& o, const HealthTypes& types) {
  // One look through the object's components for a boss's behaviour or the big ship's.
  bool bigShip = false;
  for (const auto& c : o.components()) {
    const TypeInfo* type = c->type();
    if (!type) continue;
    const std::optional<Role> role = types.find(type);
    if (role == Role::Boss) return Known{o.tag(), Role::Boss, kBossValue};
    bigShip = bigShip || role == Role::Target;
  }
  if (bigShip) return Known{o.tag(), Role::Target, kBigShipValue};
  if (const game::Kind* kind = game::findKind(o.tag())) {
    if (const std::optional<Role> role = roleOf(kind->seen)) {
      return Known{kind->tag, *role, valueOf(*kind)};
    }
  }
  return std::nullopt;
}

// The box around a volume in world space; a sphere's is a cube.
void shapeOf(const TriggerVolume& volume, Sighted& s) {
  const physics::Shape<3> shape = volume.worldShape();
  const physics::Aabb<3> box = physics::bounds(shape);
  s.center = (box.min + box.max) * 0.5f;
  s.half = (box.max - box.min) * 0.5f;
  s.round = shape.kind == physics::Shape<3>::Kind::Ball;
}

// Visits the active objects in scene order, passing inactive ones by with all below them.
template <class F>
void visitActive(Object& o, F& f) {
  if (!o.activeInScene()) return;
  f(o);
  for (const auto& child : o.children()) visitActive(*child, f);
}
template <class F>
void visitActive(World& world, F&& f) {
  for (const auto& root : world.roots()) visitActive(*root, f);
}

}  // namespace

bool isPlayerBall(std::string_view tag) { return game::ballIndex(tag).has_value(); }

glm::vec3 Sighting::velocityOf(Object& o, double now) {
  for (const Object* a = &o; a; a = a->parent()) {
    if (const Body* b = a->get<Body>(); b && !b->kinematic()) return b->velocity();
  }
  // Moved some other way: from where it was when last seen.
  glm::vec3 velocity(0.0f);
  Track& t = tracks_[&o];
  if (t.object.get() == &o && now > t.time)
    velocity = (o.position() - t.position) / float(now - t.time);
  t = {ObjectRef(o), o.position(), now};
  return velocity;
}

Sight Sighting::look(World& world, const std::function<void(Object&)>& alsoSee) {
  Sight sight;
  const double now = world.time().time();
  const HealthTypes types(world.types());
  visitActive(world, [&](Object& o) {
    if (alsoSee) alsoSee(o);
    if (o.destroyRequested()) return false;
    const TriggerVolume* volume = volumeOf(o);
    if (!volume) return false;
    if (o.compareTag("Character") && !sight.vessel) {
      sight.vessel = ObjectRef(&o);
      Sighted s;
      shapeOf(*volume, s);
      sight.vesselCenter = s.center;
      sight.vesselHalf = s.half;
      return false;
    }
    if (isPlayerBall(o.tag())) {
      Sighted s{ObjectRef(&o), Role::Target, 0};
      shapeOf(*volume, s);
      s.velocity = velocityOf(o, now);
      sight.balls.push_back(s);
      return false;
    }
    const std::optional<Known> known = classify(o, types);
    if (!known) return false;
    Sighted s{ObjectRef(&o), known->role, known->value};
    shapeOf(*volume, s);
    s.velocity = velocityOf(o, now);
    sight.things.push_back(s);
    return false;
  });
  // Forget what is gone.
  std::erase_if(tracks_,
                [](const auto& entry) { return entry.second.object.get() != entry.first; });
  return sight;
}

}  // namespace bs::autoplay
