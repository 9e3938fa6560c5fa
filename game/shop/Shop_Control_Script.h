#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace bs::game {

// The cannon shop that opens over a stage.
class Shop_Control_Script : public Behaviour {
 public:
  // The shop created last; reads empty once it is destroyed.
  static ComponentRef<Shop_Control_Script> Shop_Control_Static;

  // Recomputes the offer from the running score.
  void CannonsBuy_Refresh();
};

}  // namespace bs::game
