#include "game/Game.h"

namespace bs::game {

void registerGameTypes(TypeRegistry& registry) {
  registerStageTypes(registry);
  registerWeaponTypes(registry);
  registerEnemyTypes(registry);
  registerShopTypes(registry);
  registerMenuTypes(registry);
  registerAdsTypes(registry);
  registerPerformanceTypes(registry);
  registerPoolingTypes(registry);
}

void resetGameStatics() {
  resetStageStatics();
  resetWeaponStatics();
  resetEnemyStatics();
  resetShopStatics();
  resetMenuStatics();
  resetAdsStatics();
  resetPerformanceStatics();
  resetPoolingStatics();
}

}  // namespace bs::game
