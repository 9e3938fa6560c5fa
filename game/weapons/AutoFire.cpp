/*
 * Looks the shot buttons up once at start, then each frame presses at most one of them: the first
 * in the list's order that is shown, interactable and reachable.
 */
#include "game/weapons/AutoFire.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {

void AutoFire_Script::onStart() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = ObjectRef(object().find(kShotButtonsToPress[i]));
  }
}

void AutoFire_Script::onUpdate() {
  const float dt = world().time().deltaTime();
  sinceRapid_ += dt;
  if (dt <= 0 || !PlayerOptions::read(world().settings()).autoFire) return;
  const UiSystem* ui = world().system<UiSystem>();
  if (!ui) return;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Object* shown = buttons_[i].get();
    Button* button = shown && shown->activeInScene() ? shown->get<Button>() : nullptr;
    if (!button || !button->interactable() || !ui->reachable(*shown)) continue;
    if (kShotButtonsToPress[i] == BombFx_Speed_Script::kShotButton) {
      // Returning, not continuing, keeps the buttons later in the list unpressed while this one
      // waits.
      if (sinceRapid_ < kRapidInterval) return;
      sinceRapid_ = 0;
    }
    // Runs over a copy, so a binding that changes the button's list does not disturb the loop.
    for (const Binding& b : Bindings(button->onPress())) b.invoke();
    return;
  }
}

}  // namespace bs::game
