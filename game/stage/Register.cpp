// Registers the behaviours of this folder and resets its process-wide values.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/stage/CharacterControl_Script.h"
#include "game/stage/HighScore_Script.h"
#include "game/stage/PanelScoreUpdate_Script.h"
#include "game/stage/PausePlay_Script.h"
#include "game/stage/Score_Script.h"
#include "game/stage/StageMusicControl_Script.h"
#include "game/stage/TimeLineControl_Script.h"

namespace bs::game {

void registerStageTypes(TypeRegistry& registry) {
  registry.add<Score_Script>("Score_Script");
  registry.add<PanelScoreUpdate_Script>("PanelScoreUpdate_Script");
  registry.add<HighScore_Script>("HighScore_Script");
  registry.add<CharacterControl_Script>("CharacterControl_Script");
  registry.add<TimeLineControl_Script>("TimeLineControl_Script");
  registry.add<TimeLineControl2_Script>("TimeLineControl2_Script");
  registry.add<TimeLineControl3_Script>("TimeLineControl3_Script");
  registry.add<PausePlay_Script>("PausePlay_Script");
  registry.add<StageMusicControl_Script>("StageMusicControl_Script");
}

void resetStageStatics() {
  Score_Script::Reset();
  CharacterControl_Script::ColliderOFF.reset();
}

}  // namespace bs::game
