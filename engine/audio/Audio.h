#pragma once

namespace bs {

class TypeRegistry;
class World;

// Registers this subsystem's component types.
void registerAudioTypes(TypeRegistry& registry);
// Adds this subsystem to a world.
void installAudio(World& world);

}  // namespace bs
