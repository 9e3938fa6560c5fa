// Registers the behaviours of this folder.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/ads/AD_Manager.h"
#include "game/ads/AdvertPlaceholders.h"

namespace bs::game {

namespace {
// Scene data finds the class by these exact strings, so changing one breaks the scenes that use
// it.
constexpr std::array kPlaceholderNames{"Interstitial_Script", "Rewarded", "gecis_reklam"};
}  // namespace

void registerAdsTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, AD_Manager);
  // One class under several names, so each name is passed explicitly.
  for (const char* name : kPlaceholderNames) registry.add<AdvertPlaceholder>(name);
}

}  // namespace bs::game
