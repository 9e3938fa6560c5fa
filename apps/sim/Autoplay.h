#pragma once

// broadside-sim --autoplay: plays the game headless as a player would, through the same pointer
// routing a finger goes through, and prints what came of it, one JSON object a line.
//
// A stage: it waits for the shop, watches the rewarded advert when the reward would buy a better
// cannon, buys the best cannon it can afford, sets sail, then steers with the touch pad and
// fires (see StagePilot) until the stage-completed or the game-over panel shows. Interstitial
// adverts are closed with their close button. The stage's line:
//
//   {"scene": "2", "stage": 1, "outcome": "won", "how": "completion marker", "seconds": 75.1,
//    "score": 430, "shots": 60, "hits": 22, "birdHits": 0, "health": 116, "cannon": "general",
//    "settings": {"HighScoreBoard": 430, "stage": 1}}
//
// "outcome" is "won", "lost" or "stuck"; "how" says what ended it ("completion marker", "boss
// destroyed", "next-stage cube"; "vessel destroyed", "witch reached the cube"; or why the pilot
// gave up). "seconds" is game time from setting sail, "health" the health bar's width at the end.
//
// From the main menu (no scene given, or the main menu's): past the cover and the story, Play,
// the stage panel's first stage, then each won stage's Next, until a stage is lost or the closing
// scene hands back to the main menu. One line per stage played, then a summary:
//
//   {"summary": true, "played": 5, "won": 5, "finished": true, "seconds": 512.3, "score": 9000,
//    "settings": {...}}
//
// "finished": every stage was won and the closing scene returned to the main menu.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace bs {

class Runner;

// How the player at the helm plays a stage.
struct AutoplayOptions {
  // Sets sail with the free general cannon and then does nothing at all: no steering, no shots.
  // The line is the pilot's, so a stage that a player who does nothing would win shows as won.
  bool passive = false;
  // The cannon to buy ("Cannon_01" to "Cannon_03", "general"); empty: the best the score affords.
  // For a cannon beyond the score the shop's rewarded advert is watched until it is affordable.
  std::string cannon;
  // Plays as a player new to the game would (see NovicePilot): late, wandering, missing.
  bool novice = false;
  // Plays with the auto-fire option on, as chosen in the options: the cannon fires by itself as
  // soon as it is loaded and the player only steers. "shots" then counts the cannon's shots.
  bool autoFire = false;
  // Seeds the novice's mistakes (the run's seed).
  std::uint64_t seed = 0;
};

// Plays `scene` (a stage), or from the main menu when it is empty or the main menu. The runner
// must not have a world yet. Returns the exit status: 0 when the play came to an end, won or
// lost; 1 when the pilot got stuck; 2 when the scene is no stage or cannot be loaded;
// kUnsavedStatus when the play came to an end but a stage's settings or recording could not be
// saved (its line says "saved": false and why).
inline constexpr int kUnsavedStatus = 3;
int runAutoplay(Runner& runner, const std::string& scene, std::ostream& out, std::ostream& err,
                const AutoplayOptions& options = {});
// Whether `cannon` names a cannon the pilot can buy (see AutoplayOptions::cannon).
bool isAutoplayCannon(const std::string& cannon);

// broadside-sim --scene STAGE --sail: loads the stage, waits for its cannon shop and taps SET
// SAIL with the cannon the shop gives free (the general cannon), as a player would; then runs
// `seconds` of play and prints the dump if asked. The exit status as runAutoplay's: 1 when the
// shop never offers its set-sail button.
int runSailing(Runner& runner, const std::string& scene, double seconds, bool dump,
               std::ostream& out, std::ostream& err);

}  // namespace bs
