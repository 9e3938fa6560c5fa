/*
 * Resets the loading screen and hides its own panel at creation, until the button's operation
 * shows it.
 */
#include "game/menus/Promo_Panel_Script.h"

#include "engine/core/World.h"

namespace bs::game {

void Promo_Panel_Script::onCreate() {
  prepare(kPanelName);
  if (Promo_Panel) Promo_Panel->setActive(false);
}

void Promo_Panel_Script::Promo_Panel_Open() {
  if (Promo_Panel) Promo_Panel->setActive(true);
}

}  // namespace bs::game
