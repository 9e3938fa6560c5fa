#pragma once

#include <cstdint>
#include <string_view>

namespace bs {

class World;

// What a state hash covers. Play: the game in play, as a replay checks it (objects kept across
// loads are left out, since a replay starts without the menus' keepers). Whole: everything the
// runner's dump shows of the world: also the kept objects, the stored settings, the scene, the
// frame and the quality level.
enum class StateHashScope { Play, Whole };

// A hash of the state of the game: the time scale, the game time, and every object of the scene
// with its name, tag, active flag, transform (its own, beside its parent's: position, rotation,
// scale) and every behaviour's reflected fields, in scene order, hashed as the values lie in
// memory, a word at a time (nothing is formatted). Two runs that hash
// alike at a second of game time are, as far as anything reflected shows, the same game.
// `extra` is the game's own state (the running score).
std::uint64_t stateHash(const World& world, std::string_view extra = {},
                        StateHashScope scope = StateHashScope::Play);

}  // namespace bs
