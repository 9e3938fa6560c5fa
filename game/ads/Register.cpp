// Registers the behaviours of this folder and resets its process-wide values.
#include <array>

#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/ads/AD_Manager.h"
#include "game/ads/AdvertPlaceholders.h"

namespace bs::game {

namespace {
constexpr std::array kPlaceholderNames{"Interstitial_Script", "Rewarded", "gecis_reklam"};
}  // namespace

void registerAdsTypes(TypeRegistry& registry) {
  registry.add<AD_Manager>("AD_Manager");
  for (const char* name : kPlaceholderNames) registry.add<AdvertPlaceholder>(name);
}

void resetAdsStatics() { AD_Manager::Current.reset(); }

}  // namespace bs::game
