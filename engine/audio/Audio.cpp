#include "engine/audio/Audio.h"

namespace bs {

void registerAudioTypes(TypeRegistry&) {}
void installAudio(World&) {}

}  // namespace bs
