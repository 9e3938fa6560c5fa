#include "game/stage/CharacterControl_Script.h"

namespace bs::game {

ComponentRef<BoxVolume> CharacterControl_Script::ColliderOFF;

}  // namespace bs::game
