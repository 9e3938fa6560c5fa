#pragma once

namespace bs {

class TypeRegistry;
class World;

// The user interface: Canvas, Rect, Text, Image, Icon, Slider, Button, TouchPad and GridLayout (one
// header each under engine/ui) and the UiSystem that routes pointers (UiSystem.h).

// Registers this subsystem's component types.
void registerUiTypes(TypeRegistry& registry);
// Adds this subsystem (the UiSystem) to a world.
void installUi(World& world);

}  // namespace bs
