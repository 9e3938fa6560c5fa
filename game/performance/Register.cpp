// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/data/Reflection.h"
#include "game/Game.h"

namespace bs::game {

void registerPerformanceTypes(TypeRegistry&) {}
void resetPerformanceStatics() {}

}  // namespace bs::game
