#include "engine/ui/Element.h"

#include <atomic>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace bs {

std::uint64_t UiElement::nextRevision() {
  // Shared by every world (worlds may live on several threads, as in the tests).
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool UiElement::visible() const {
  if (!object().activeInScene()) return false;
  const Placement p = placementOf(object());
  const ScreenRect r = p.pixels();
  return p.canvas && r.width() > 0 && r.height() > 0;
}

void Control::onDeactivate() {
  if (UiSystem* ui = world().system<UiSystem>()) ui->forget(*this);
  pointersLost();
  touch();
}

}  // namespace bs
