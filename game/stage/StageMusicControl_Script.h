#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace bs::game {

// The stage's sound switch: a pair of buttons that set and clear the global audio pause. The
// pause outlasts the stage, but a new stage's switch always starts showing MusicOffButton.
//
// The buttons are found by tag when the stage starts, so both must be active then.
class StageMusicControl_Script : public Behaviour {
 public:
  ObjectRef MusicOffButton;  // "StageMusicOffButtonTag": shown while sound is on
  ObjectRef MusicOnButton;   // "StageMusicOnButtonTag": shown while sound is off

  template <class R>
  static void reflect(R& r) {
    using C = StageMusicControl_Script;
    r.field("MusicOffButton", &C::MusicOffButton)
        .field("MusicOnButton", &C::MusicOnButton)
        .op("MusicOff", &C::MusicOff)
        .op("MusicOn", &C::MusicOn);
  }

  void onStart() override;

  void MusicOff();
  void MusicOn();
};

}  // namespace bs::game
