#pragma once

#include "engine/core/Component.h"

namespace bs::game {

// A stage button of the stage panel. Its object is named by its stage number; stages beyond the
// one after the highest completed stage (the stored "stage") cannot be pressed yet.
class LookButton_Script : public Behaviour {
 public:
  // Checked once, before the first frame; a name that is not a whole decimal number leaves the
  // button as the data set it.
  void onStart() override;
};

}  // namespace bs::game
