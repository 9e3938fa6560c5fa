#pragma once

#include "engine/replay/ReplayHooks.h"

namespace bs {

// What replays need to know of the game: its stages are recorded (the scenes the build list
// names as stages), a run starts from the running score, and ends when the
// stage-completed or the game-over panel shows.
ReplayHooks gameReplayHooks();

}  // namespace bs
