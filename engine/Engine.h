#pragma once

namespace bs {

class TypeRegistry;
class World;

// Registers every engine component type (bodies, trigger volumes, UI elements, audio sources,
// ...) so that scene data can name them.
void registerEngineTypes(TypeRegistry& registry);

// Adds the engine's subsystems to a world, in the order they take part in the frame.
void installEngineSystems(World& world);

}  // namespace bs
