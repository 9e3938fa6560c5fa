// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/core/Reflection.h"
#include "game/Game.h"
#include "game/performance/Auto_Quality_FPS.h"
#include "game/performance/FPS.h"
#include "game/performance/Lowest_Quality_At_Start.h"

namespace bs::game {

void registerPerformanceTypes(TypeRegistry& registry) {
  registry.add<Auto_Quality_FPS>("Auto_Quality_FPS", TypeCategory::Behaviour);
  registry.add<FPS>("FPS", TypeCategory::Behaviour);
  registry.add<Lowest_Quality_At_Start>("Lowest_Quality_At_Start", TypeCategory::Behaviour);
}

// Nothing here outlives a scene.
void resetPerformanceStatics() {}

}  // namespace bs::game
