#include "apps/sim/Sighting.h"

#include <algorithm>
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/TriggerVolume.h"
#include "game/weapons/Cannonballs.h"

namespace bs::autoplay {
namespace {

struct Known {
  std::string_view tag;
  Role role;
  int value;
};

using T = game::Cannonball::HitTag;

// What a player learns about each kind of thing on the water, by its tag.
constexpr std::array kKnown{
    Known{T::Monster01, Role::Target, 10},
    Known{T::Monster01Right, Role::Target, 10},
    Known{T::Monster02, Role::Target, 100},
    Known{T::Monster03Left, Role::Target, 100},
    Known{T::MonsterRock, Role::Hazard, 100},
    Known{T::Monster04, Role::Hazard, 100},
    Known{T::Monster05, Role::Hazard, 100},
    Known{T::Monster06, Role::Hazard, 100},
    Known{T::Monster11, Role::Target, 100},
    Known{T::GhostShipCannon01, Role::Target, 500},
    Known{T::GhostShipCannon02, Role::Target, 500},
    Known{T::GhostShip2Cannon, Role::Target, 100},
    Known{T::CastleTower, Role::Target, 100},
    Known{T::EnemyBall, Role::Hazard, 0},
    Known{T::Bird01, Role::Bird, -50},
    Known{T::Bird02, Role::Bird, -50},
    Known{T::Bird03, Role::Bird, -50},
    Known{T::Bird04, Role::Bird, -50},
    Known{"Gold_01_Tag", Role::Pickup, 10},
    Known{T::HeartPlus, Role::Spared, 0},
};

// Behaviours whose object is a stage's boss, or a big ship worth wearing down.
constexpr std::array<std::string_view, 3> kBossTypes{"Monster9_Heart_Script", "DragonHeart_Script",
                                                     "WichHeart_Script"};
constexpr std::string_view kBigShipType = "GhostShipEnemy_Heart_Script";
constexpr int kBossValue = 1000;
constexpr int kBigShipValue = 500;

constexpr std::array<std::string_view, 4> kBallTags{"Player_Ball_01", "Ball_Cannon_01",
                                                    "Ball_Cannon_02", "Ball_Cannon_03"};

const TriggerVolume* volumeOf(const Object& o) {
  for (const auto& c : o.components()) {
    if (auto* v = c->as<TriggerVolume>(); v && v->enabled()) return v;
  }
  return nullptr;
}

// The registered types of the bosses and the big ship, looked up once by name.
struct BossTypes {
  std::array<const TypeInfo*, kBossTypes.size()> bosses{};
  const TypeInfo* bigShip = nullptr;

  explicit BossTypes(const TypeRegistry& types) : bigShip(types.find(kBigShipType)) {
    for (std::size_t i = 0; i < kBossTypes.size(); ++i) bosses[i] = types.find(kBossTypes[i]);
  }
};

std::optional<Known> classify(const Object& o, const BossTypes& types) {
  // One look through the object's components for a boss's behaviour or the big ship's.
  bool bigShip = false;
  for (const auto& c : o.components()) {
    const TypeInfo* type = c->type();
    if (!type) continue;
    if (std::find(types.bosses.begin(), types.bosses.end(), type) != types.bosses.end()) {
      return Known{o.tag(), Role::Boss, kBossValue};
    }
    bigShip = bigShip || type == types.bigShip;
  }
  if (bigShip) return Known{o.tag(), Role::Target, kBigShipValue};
  for (const Known& k : kKnown) {
    if (o.compareTag(k.tag)) return k;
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

bool isPlayerBall(std::string_view tag) {
  return std::find(kBallTags.begin(), kBallTags.end(), tag) != kBallTags.end();
}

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
  const BossTypes types(world.types());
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
