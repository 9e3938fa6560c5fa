#pragma once

#include "engine/data/Reflection.h"

namespace bs {

// Registers every component type the shipped data may name: the engine's and the game's.
void registerShippedTypes(TypeRegistry& registry);

}  // namespace bs
