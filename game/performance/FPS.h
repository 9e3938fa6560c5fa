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
// The three colours differ in brightness as well as in hue (a dark red, a bright yellow, a
// middling green), so the ranges stay apart for an eye that does not tell red from green; the
// colour-safe palette of the options takes orange, yellow and sky blue instead.
//
// The display comes by a repeating call on game time: while the stage is frozen it waits, the
// count goes on, and the next display shows every frame since the last one.
class FPS : public Behaviour {
 public:
  struct RangeColours {
    Color low, middle, high;  // below 30, 30 to 50, above 50
  };
  static constexpr RangeColours kStandardColours{
      {0.85f, 0.1f, 0.1f, 1}, {1, 0.95f, 0.35f, 1}, {0.2f, 0.75f, 0.4f, 1}};
  static constexpr RangeColours kColourSafeColours{
      {0.85f, 0.3f, 0, 1}, {1, 0.92f, 0.3f, 1}, {0.35f, 0.7f, 1, 1}};
  static Color rangeColour(int frames, const RangeColours& colours);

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
