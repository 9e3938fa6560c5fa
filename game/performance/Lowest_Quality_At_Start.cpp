#include "game/performance/Lowest_Quality_At_Start.h"

#include <string_view>

#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {
namespace {

// The levels given their level-of-detail limits, in this order: the last is where the device is
// left, the lowest.
struct LodLimit {
  std::string_view level;
  int limit;
};
constexpr LodLimit kLodLimits[] = {
    {QualitySettings::kMedium, 0},
    {QualitySettings::kLow, 1},
    {QualitySettings::kVeryLow, 2},
};

}  // namespace

void Lowest_Quality_At_Start::onActivate() {
  QualitySettings& quality = world().quality();
  for (const LodLimit& row : kLodLimits) {
    const int level = quality.find(row.level);
    if (level < 0) continue;
    quality.setLevel(level, true);
    quality.setLodLimit(row.limit);
  }
  // The limits are set all the same; a level the player chose by hand is where the device stays.
  const int chosen = quality.find(PlayerOptions::read(world().settings()).quality);
  if (chosen >= 0) quality.setLevel(chosen);
}

}  // namespace bs::game
