#pragma once

#include "engine/core/Reflection.h"

namespace bs {

// Registers every component type the shipped data may name: the engine's and the game's.
void registerShippedTypes(TypeRegistry& registry);

// The types broadside-sim and broadside-check know: the shipped ones (ToolTypes.cpp). The tools'
// test builds link tests/apps/demo/DemoToolTypes.cpp instead, which adds the example types.
void registerToolTypes(TypeRegistry& registry);

}  // namespace bs
