/*
 * Lets values in separate files enrol their own reset at static initialisation, and gathers each
 * folder's type registration into one call.
 */
#include "game/Game.h"

#include <vector>

#include "game/StaticReset.h"

namespace bs::game {
namespace {
// A function-local static, so the list exists before the first StaticReset of whichever file
// initialises first.
std::vector<void (*)()>& staticResets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

StaticReset::StaticReset(void (*reset)()) { staticResets().push_back(reset); }

void registerGameTypes(TypeRegistry& registry) {
  registerScoreTypes(registry);
  registerStageTypes(registry);
  registerWeaponTypes(registry);
  registerEnemyTypes(registry);
  registerShopTypes(registry);
  registerMenuTypes(registry);
  registerAdsTypes(registry);
  registerPerformanceTypes(registry);
  registerPoolingTypes(registry);
  registerOptionsTypes(registry);
}

void resetGameStatics() {
  // Order across files is unspecified, so no reset may rely on another.
  for (void (*reset)() : staticResets()) reset();
}

}  // namespace bs::game
