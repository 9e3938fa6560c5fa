#pragma once

namespace bs {

class TypeRegistry;
class World;

// Registers this subsystem's component types.
void registerPhysicsTypes(TypeRegistry& registry);
// Adds this subsystem to a world.
void installPhysics(World& world);

}  // namespace bs
