/*
 * Hooks physics into the engine: one function enters its component types in a registry, the other
 * gives a world its stepping system.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/NavAgent.h"

namespace bs {

void registerPhysicsTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Body, TypeCategory::Engine);
  // Only concrete volumes are listed; their shared bases are abstract, since form() is pure
  // virtual there.
  BS_ADD_TYPE(registry, BoxVolume, TypeCategory::Engine);
  BS_ADD_TYPE(registry, SphereVolume, TypeCategory::Engine);
  BS_ADD_TYPE(registry, BoxVolume2D, TypeCategory::Engine);
  BS_ADD_TYPE(registry, CircleVolume2D, TypeCategory::Engine);
  BS_ADD_TYPE(registry, NavAgent, TypeCategory::Engine);
}

void installPhysics(World& world) { world.addSystem<PhysicsWorld>(); }

}  // namespace bs
