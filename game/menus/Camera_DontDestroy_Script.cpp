#include "game/menus/Camera_DontDestroy_Script.h"

#include "engine/core/World.h"
#include "game/StaticReset.h"

namespace bs::game {

ObjectRef Camera_DontDestroy_Script::instance;
const StaticReset instanceReset{[] { Camera_DontDestroy_Script::instance.reset(); }};

void Camera_DontDestroy_Script::onCreate() {
  // A second copy on the kept object itself is no reason to lose the object.
  if (instance && instance != &object()) {
    world().destroy(object());
    return;
  }
  instance = object();
  world().keepAcrossLoads(object());
}

}  // namespace bs::game
