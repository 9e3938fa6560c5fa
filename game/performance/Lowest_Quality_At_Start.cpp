#include "game/performance/Lowest_Quality_At_Start.h"

#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {

void Lowest_Quality_At_Start::onActivate() {
  QualitySettings& quality = world().quality();
  // Level 0 comes last: it is where the device is left.
  for (int levelIndex = 2; levelIndex >= 0; --levelIndex) {
    quality.setLevel(levelIndex, true);
    quality.setLodLimit(2 - levelIndex);
  }
  // The limits are set all the same; a level the player chose by hand is where the device stays.
  if (qualityChosenByHand(world()))
    quality.setLevel(PlayerOptions::read(world().settings()).quality);
}

}  // namespace bs::game
