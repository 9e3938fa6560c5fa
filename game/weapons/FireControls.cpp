/*
 * Fire empties the gauge, hides the shot button and starts RefreshButton, while onUpdate refills
 * the gauge on its own. The two are not linked: they finish together only because kReloadSeconds
 * is 1 and the gauge gains 1 per second.
 */
#include "game/weapons/FireControls.h"

#include "engine/core/World.h"
#include "game/weapons/Shot.h"

namespace bs::game {

void FireControl::onStart() {
  // Only the general cannon's row names a sound field; for the others sound_ stays null and
  // fireShot skips it.
  if (!variant_.soundField.empty()) sound_ = object().get<AudioSource>();
  shotButton_ = world().findByName(variant_.buttonName);
  if (Object* gauge = world().findByName(kGauge)) gauge_ = gauge->get<Image>();
  if (gauge_) gauge_->setFillAmount(1);  // the cannon starts loaded
  showProps(true);
}

void FireControl::Fire() {
  fireShot(object(), Flash, sound_, Ball);
  if (shotButton_) shotButton_->setActive(false);
  if (gauge_) gauge_->setFillAmount(0);
  startRoutine(RefreshButton());
  showProps(false);
}

Routine FireControl::RefreshButton() {
  co_await WaitSeconds{kReloadSeconds};
  if (shotButton_) shotButton_->setActive(true);
}

void FireControl::onUpdate() {
  if (gauge_) gauge_->setFillAmount(gauge_->fillAmount() + world().time().deltaTime());
  showProps(true);
}

void FireControl::showProps(bool shown) {
  for (ObjectRef FireControl::*prop : propMembers()) {
    if (Object* o = (this->*prop).get()) o->setActive(shown);
  }
}

}  // namespace bs::game
