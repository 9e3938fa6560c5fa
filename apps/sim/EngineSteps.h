#pragma once

#include "apps/sim/Runner.h"

namespace bs {

// The runner's hooks for the engine's systems: installs them in each world, adds the pointer,
// touch-pad and advert steps, and puts the audio pause and the adverts into dumps. The game
// builds its own hooks on top of these.
RunnerHooks engineRunnerHooks();

}  // namespace bs
