#pragma once

namespace bs {

class TypeRegistry;
class World;

// Registers this subsystem's component types.
void registerUiTypes(TypeRegistry& registry);
// Adds this subsystem to a world.
void installUi(World& world);

}  // namespace bs
