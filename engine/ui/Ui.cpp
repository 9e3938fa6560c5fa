/*
 * Connects the interface to the engine in two separate steps: one enters its component types in a
 * type registry, the other gives a world the system that routes pointers and orders drawing.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"

namespace bs {

void registerUiTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Canvas, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Rect, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Text, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Image, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Icon, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Slider, TypeCategory::Engine);
  BS_ADD_TYPE(registry, Button, TypeCategory::Engine);
  BS_ADD_TYPE(registry, TouchPad, TypeCategory::Engine);
  BS_ADD_TYPE(registry, GridLayout, TypeCategory::Engine);
}

// The world is also the system's constructor argument: UiSystem keeps a reference to it, so it
// must not outlive it.
void installUi(World& world) { world.addSystem<UiSystem>(world); }

}  // namespace bs
