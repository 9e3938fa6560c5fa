#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace bs::game {

// Shows on the label of its own object how many frames were drawn in the last UpdateInterval
// seconds ("FPS: 58"): red below 30, yellow from 30 to 50, green above. Asks the platform to
// draw as fast as it can.
//
// The display comes by a repeating call on game time: while the stage is frozen it waits, the
// count goes on, and the next display shows every frame since the last one.
class FPS : public Behaviour {
 public:
  float UpdateInterval = 1;

  template <class R>
  static void reflect(R& r) {
    r.field("UpdateInterval", &FPS::UpdateInterval)
        .objectState("text", "Text", [](const FPS& f) { return f.text.object(); })
        .state("frames", "int", [](const FPS& f) { return f.frames; })
        .op("UpdateFPS", &FPS::UpdateFPS);
  }

  void onStart() override;
  void onUpdate() override;
  // Shows the frames counted since the last display and starts counting again.
  void UpdateFPS();

 private:
  ComponentRef<Text> text;
  int frames = 0;
};

}  // namespace bs::game
