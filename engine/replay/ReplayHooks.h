#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Reflection.h"

namespace bs {

class World;

// What the game tells the replay machinery, which knows nothing of stages or scores itself.
struct ReplayHooks {
  // Whether a scene that has just been loaded is one to record (the stages, not the menus).
  std::function<bool(const World&)> records;
  // Whether a stored setting is one the game reads, and so goes into a recording's start (the
  // others, a file's leftovers or another program's, stay out of every recording). All of them
  // when not given.
  std::function<bool(const std::string&)> recordsSetting;
  // The game's own values a run starts from (the running score), and putting them back.
  std::function<Json(const World&)> captureGame;
  std::function<void(World&, const Json&)> restoreGame;
  // The game's own state for the state hash (the running score), as text.
  std::function<std::string(const World&)> hashExtra;
  // How the run has ended, once it has: {"outcome": "won"|"lost", "score": n, ...}; nullopt
  // while it goes on.
  std::function<std::optional<Json>(const World&)> ending;
};

}  // namespace bs
