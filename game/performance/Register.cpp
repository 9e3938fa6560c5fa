// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/performance/Auto_Quality_FPS.h"
#include "game/performance/FPS.h"
#include "game/performance/Lowest_Quality_At_Start.h"

namespace bs::game {

// A behaviour added to this folder needs its own line here and its header included above, or this
// function leaves it unregistered.
void registerPerformanceTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, Auto_Quality_FPS);
  BS_ADD_TYPE(registry, FPS);
  BS_ADD_TYPE(registry, Lowest_Quality_At_Start);
}

}  // namespace bs::game
