#pragma once

namespace bs {
class TypeRegistry;
}

namespace bs::game {

// Registers every behaviour of the game under the name scene data uses.
void registerGameTypes(TypeRegistry& registry);

// Puts the game's process-wide values (the running score, the current ad manager, the last
// shop, ...) back to what a fresh start of the game has: every StaticReset (StaticReset.h),
// each declared beside its value. Tests and the headless runner call it between runs.
void resetGameStatics();

// Each folder's part of registerGameTypes, in its Register.cpp.
void registerScoreTypes(TypeRegistry&);
void registerStageTypes(TypeRegistry&);
void registerWeaponTypes(TypeRegistry&);
void registerEnemyTypes(TypeRegistry&);
void registerShopTypes(TypeRegistry&);
void registerMenuTypes(TypeRegistry&);
void registerAdsTypes(TypeRegistry&);
void registerPerformanceTypes(TypeRegistry&);
void registerPoolingTypes(TypeRegistry&);
void registerOptionsTypes(TypeRegistry&);

}  // namespace bs::game
