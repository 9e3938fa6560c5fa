// Registers the behaviours of this folder.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/score/Score_Script.h"

namespace bs::game {

void registerScoreTypes(TypeRegistry& registry) { BS_ADD_TYPE(registry, Score_Script); }

}  // namespace bs::game
