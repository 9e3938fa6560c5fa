#pragma once

#include "apps/sim/Runner.h"

namespace bs {

// The engine's runner hooks plus the game's own values in dumps (the running score).
RunnerHooks gameRunnerHooks();

}  // namespace bs
