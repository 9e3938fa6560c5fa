#include "game/performance/FPS.h"

#include <string>

#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/ui/Text.h"

namespace bs::game {
namespace {
constexpr int kAsFastAsPossible = 1000;  // frames per second

Color rangeColor(int frames) {
  if (frames < 30) return {1, 0, 0, 1};
  if (frames <= 50) return {1, 1, 0, 1};
  return {0, 1, 0, 1};
}
}  // namespace

void FPS::onStart() {
  world().quality().setTargetFrameRate(kAsFastAsPossible);
  text = ComponentRef<Text>(object().get<Text>());
  repeat([this] { UpdateFPS(); }, UpdateInterval, UpdateInterval);
}

void FPS::onUpdate() { ++frames; }

void FPS::UpdateFPS() {
  if (Text* label = text.get()) {
    label->setColor(rangeColor(frames));
    label->setText("FPS: " + std::to_string(frames));
  }
  frames = 0;
}

}  // namespace bs::game
