/*
 * Decides whether an element shows at the moment, and detaches a control from its pointers when it
 * deactivates.
 */
#include "engine/ui/Element.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace bs {

bool UiElement::visible() const {
  if (!object().activeInScene()) return false;
  const Placement p = placementOf(object());
  const ScreenRect r = p.pixels();
  return p.canvas && r.width() > 0 && r.height() > 0;
}

void Control::onDeactivate() {
  // Without a UI system only the control's own state is dropped.
  if (UiSystem* ui = world().system<UiSystem>()) ui->forget(*this);
  pointersLost();
}

}  // namespace bs
