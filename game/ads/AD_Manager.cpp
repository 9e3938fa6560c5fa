#include "game/ads/AD_Manager.h"

namespace bs::game {

ComponentRef<AD_Manager> AD_Manager::Current;

}  // namespace bs::game
