#pragma once

// The physics subsystem: bodies, trigger volumes (3D and 2D) and their contacts.

#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerVolume.h"

namespace bs {

class TypeRegistry;
class World;

// Registers this subsystem's component types: "Body", "BoxVolume", "SphereVolume",
// "BoxVolume2D", "CircleVolume2D" and "NavAgent".
void registerPhysicsTypes(TypeRegistry& registry);
// Adds this subsystem to a world.
void installPhysics(World& world);

}  // namespace bs
