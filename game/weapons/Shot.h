#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace bs {
class AudioSource;
class Object;
}  // namespace bs

namespace bs::game {

// One shot of a cannon, shared by the fire controls and the rapid-fire control: a copy of the
// muzzle flash, the firing sound, then a copy of the cannonball, both copies placed at `muzzle`'s
// position and turned as it is. The cannonball aims itself from its own muzzle object, so this
// rotation only places it. Anything missing is skipped.
void fireShot(Object& muzzle, const TemplateRef& flash, const ComponentRef<AudioSource>& sound,
              const TemplateRef& ball);

}  // namespace bs::game
