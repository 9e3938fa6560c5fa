#pragma once

#include <optional>

#include "engine/core/Handle.h"

namespace bs {
class AudioSource;
class Text;
class World;
}  // namespace bs

namespace bs::game {

// How a stage ends, won or lost, by whatever ends it (the vessel, a completion marker, a boss,
// the witch). What differs between the endings is written out by the caller; the steps always
// run in this order, each skipped when its part is missing:
//   the loss pulse, the interstitial advert, the panel shown, the music stopped, the score
//   label's text copied onto the panel, the vessel's contacts off, time frozen, the stored
//   progress raised.
struct StageEnding {
  ObjectRef panel{};                  // the stage-completed or game-over panel
  ComponentRef<Text> scoreLabel{};    // its text as last written is copied ...
  ComponentRef<Text> scoreOnPanel{};  // ... onto the panel's label
  ComponentRef<AudioSource> music{};  // stopped; empty: the music plays on
  bool lossPulse = false;             // the long vibration of a lost vessel
  bool interstitial = false;          // the ad manager's interstitial advert
  bool vesselOff = false;             // the vessel hears of no more contacts
  bool freeze = false;                // the time scale set to 0
  std::optional<int> progress{};      // the stage number the stored progress rises to
};

void endStage(World& world, const StageEnding& ending);

}  // namespace bs::game
