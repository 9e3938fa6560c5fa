#include "engine/Engine.h"

#include "engine/adverts/Adverts.h"
#include "engine/audio/Audio.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Looks.h"
#include "engine/ui/Ui.h"

namespace bs {

void registerEngineTypes(TypeRegistry& registry) {
  registerPhysicsTypes(registry);
  registerUiTypes(registry);
  registerAudioTypes(registry);
  registerLookTypes(registry);
}

void installEngineSystems(World& world) {
  installUi(world);       // step 1: pointer routing
  installAdverts(world);  // step 2: service events
  installPhysics(world);  // step 4: bodies and contacts
  installAudio(world);    // after the frame's logic: mixing
}

}  // namespace bs
