#pragma once

// ShopLockLabels_Script, beside the shop's Shop_Control_Script: what cannot be afforded yet says
// how much more it needs ("500 MORE"), from the shop's own prices and the running score,
// rather than a bare "LOCKED". For the eye only: which markers show is the shop's.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs::game {

class ShopLockLabels_Script : public Behaviour {
 public:
  template <class R>
  static void reflect(R&) {}

  void onUpdate() override;
};

}  // namespace bs::game
