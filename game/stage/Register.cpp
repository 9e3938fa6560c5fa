// Registers the behaviours of this folder.
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/stage/CharacterControl_Script.h"
#include "game/stage/HighScore_Script.h"
#include "game/stage/NewBest_Script.h"
#include "game/stage/PanelScoreUpdate_Script.h"
#include "game/stage/PausePlay_Script.h"
#include "game/stage/StageMusicControl_Script.h"
#include "game/stage/TimeLineControl_Script.h"

namespace bs::game {

// Adds the nine stage behaviours to the caller's registry. A new behaviour in this folder needs
// both its header among the includes and its own line here.
void registerStageTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, NewBest_Script);
  BS_ADD_TYPE(registry, PanelScoreUpdate_Script);
  BS_ADD_TYPE(registry, HighScore_Script);
  BS_ADD_TYPE(registry, CharacterControl_Script);
  BS_ADD_TYPE(registry, TimeLineControl_Script);
  // The three TimeLineControl types are separate classes and each needs its own entry, though the
  // includes name just one TimeLineControl header.
  BS_ADD_TYPE(registry, TimeLineControl2_Script);
  BS_ADD_TYPE(registry, TimeLineControl3_Script);
  BS_ADD_TYPE(registry, PausePlay_Script);
  BS_ADD_TYPE(registry, StageMusicControl_Script);
}

}  // namespace bs::game
