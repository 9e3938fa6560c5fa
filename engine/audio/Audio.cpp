/*
 * Hooks audio into the engine: one function adds AudioSource to the type registry, the other gives
 * a world an AudioSystem built on its assets folder.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace bs {

void registerAudioTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, AudioSource, TypeCategory::Engine);
}

void installAudio(World& world) { world.addSystem<AudioSystem>(world.assetsDir()); }

}  // namespace bs
