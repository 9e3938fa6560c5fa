#pragma once

namespace bs::game {

// Puts one process-wide value back to what a fresh start of the game has. Declared beside the
// value's definition, so that the value and its reset are written in one place:
//
//   ObjectRef Camera_DontDestroy_Script::instance;
//   const StaticReset instanceReset{[] { Camera_DontDestroy_Script::instance.reset(); }};
//
// resetGameStatics() runs every one of them.
class StaticReset {
 public:
  explicit StaticReset(void (*reset)());
};

}  // namespace bs::game
