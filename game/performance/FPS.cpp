#include "game/performance/FPS.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace bs::game {
namespace {
constexpr int kAsFastAsPossible = 1000;  // frames per second
constexpr double kTimeSlack = 1e-6;      // the sum of frame times may read 0.9999999 for 1 s

Color rangeColor(int frames) {
  if (frames < 30) return {1, 0, 0, 1};
  if (frames <= 50) return {1, 1, 0, 1};
  return {0, 1, 0, 1};
}
}  // namespace

void FPS::onStart() {
  world().quality().setTargetFrameRate(kAsFastAsPossible);
  text = ComponentRef<Text>(object().get<Text>());
  sinceDisplay_ = 0;
}

void FPS::onUpdate() {
  ++frames;
  sinceDisplay_ += world().time().unscaledDeltaTime();
  if (sinceDisplay_ + kTimeSlack < UpdateInterval) return;
  // One display per frame at most; a long stall does not queue up displays behind it.
  sinceDisplay_ = UpdateInterval > 0 ? std::fmod(sinceDisplay_ + kTimeSlack, UpdateInterval) : 0;
  UpdateFPS();
}

void FPS::UpdateFPS() {
  if (Text* label = text.get()) {
    label->setColor(rangeColor(frames));
    label->setText("FPS: " + std::to_string(frames));
  }
  frames = 0;
}

}  // namespace bs::game
