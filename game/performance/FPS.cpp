/*
 * Counts update calls and shows the total on a text label at a steady interval. onStart caches the
 * label and schedules UpdateFPS, onUpdate adds one per frame, and UpdateFPS turns the count into
 * text and colour.
 */
#include "game/performance/FPS.h"

#include <string>

#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/ui/Text.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {
namespace {
constexpr int kAsFastAsPossible = 1000;  // frames per second
}  // namespace

Color FPS::rangeColour(int frames, const RangeColours& colours) {
  // Both edges of the middle range belong to it: 29 gives low, 30 and 50 give middle, 51 gives
  // high.
  if (frames < 30) return colours.low;
  if (frames <= 50) return colours.middle;
  return colours.high;
}

void FPS::onStart() {
  world().quality().setTargetFrameRate(kAsFastAsPossible);
  text = ComponentRef<Text>(object().get<Text>());
  repeat([this] { UpdateFPS(); }, UpdateInterval, UpdateInterval);
}

void FPS::onUpdate() { ++frames; }

void FPS::UpdateFPS() {
  if (Text* label = text.get()) {
    // Read anew for each display, so a changed palette option shows at the next one.
    const bool safe = PlayerOptions::read(world().settings()).colourSafe;
    label->setColor(rangeColour(frames, safe ? kColourSafeColours : kStandardColours));
    label->setText("FPS: " + std::to_string(frames));
  }
  // Outside the if, so the count does not pile up while there is no label.
  frames = 0;
}

}  // namespace bs::game
