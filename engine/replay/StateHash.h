#pragma once

#include <cstdint>
#include <string_view>

namespace bs {

class World;

// A hash of the state of the game in play: the time scale, the game time, and every object of
// the scene (objects kept across loads are left out, since a replay starts without the menus'
// keepers) with its name, tag, active flag, position and every behaviour's reflected fields, in
// scene order. Two runs that hash alike at a second of game time are, as far as anything
// reflected shows, the same game. `extra` is the game's own state (the running score).
std::uint64_t stateHash(const World& world, std::string_view extra = {});

}  // namespace bs
