#include "engine/physics/Physics.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/NavAgent.h"

namespace bs {

void registerPhysicsTypes(TypeRegistry& registry) {
  registry.add<Body>("Body", TypeCategory::Engine);
  registry.add<BoxVolume>("BoxVolume", TypeCategory::Engine);
  registry.add<SphereVolume>("SphereVolume", TypeCategory::Engine);
  registry.add<BoxVolume2D>("BoxVolume2D", TypeCategory::Engine);
  registry.add<CircleVolume2D>("CircleVolume2D", TypeCategory::Engine);
  registry.add<NavAgent>("NavAgent", TypeCategory::Engine);
}

void installPhysics(World& world) { world.addSystem<PhysicsWorld>(); }

}  // namespace bs
