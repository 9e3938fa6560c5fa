#include "game/menus/LookButton_Script.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "game/score/Score_Script.h"

namespace bs::game {

void LookButton_Script::onStart() {
  const std::string& name = object().name();
  int stageNo = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), stageNo);
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return;
  // 64 bits, so that a stored progress at the top of its range still opens everything.
  const std::int64_t completed = world().settings().get(Score_Script::kStageSetting);
  if (completed + 1 >= stageNo) return;
  if (auto* button = object().get<Button>()) button->setInteractable(false);
}

}  // namespace bs::game
