#pragma once

#include "engine/core/Component.h"

namespace bs::game {

// Every time its object is activated: gives the quality levels Medium, Low and Very Low the
// level-of-detail limits 0, 1 and 2 and leaves the device at Very Low, the lowest, so a stage
// starts cheap and the automatic quality raises it only when the device keeps up. A level the
// player chose by hand in the options is where the device is left instead.
class Lowest_Quality_At_Start : public Behaviour {
 public:
  void onActivate() override;
};

}  // namespace bs::game
