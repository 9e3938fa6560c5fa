#pragma once

#include "engine/core/Reflection.h"

namespace bs {

// Registers every component type the shipped data may name: the engine's and the game's.
void registerShippedTypes(TypeRegistry& registry);

}  // namespace bs
