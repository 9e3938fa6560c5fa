#pragma once

namespace bs {

class World;

// What every front end adds to the world makeWorld() made, for the game: the player's options
// put into effect, the replay recorder, so that every stage played is recorded the same way in
// the window, headless and on the web, and the replay watch, which plays a recording in the game
// (the panels' "Watch replay").
void installGameSystems(World& world);

}  // namespace bs
