#include "game/shop/Shop_Control_Script.h"

namespace bs::game {

ComponentRef<Shop_Control_Script> Shop_Control_Script::Shop_Control_Static;

void Shop_Control_Script::CannonsBuy_Refresh() {}

}  // namespace bs::game
