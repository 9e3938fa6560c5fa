#pragma once

#include "engine/replay/ReplayHooks.h"

namespace bs {

class World;

// What replays need to know of the game: its stages are recorded (the scenes named by their
// build index, from 2 on), a run starts from the running score, and ends when the
// stage-completed or the game-over panel shows.
ReplayHooks gameReplayHooks();

// What every front end adds to the world makeWorld() made, for the game: the player's options
// put into effect, and the replay recorder, so that every stage played is recorded the same way
// in the window, headless and on the web.
void installGameSystems(World& world);

}  // namespace bs
