/*
 * Each frame matches a face to the reload gauge and the clock, and switches four turn buttons
 * together, passing over missing objects.
 */
#include "game/weapons/HudCues.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace bs::game {

void ReloadFace_Script::onUpdate() {
  Object* face = Face.get();
  const Image* gauge = object().get<Image>();
  if (!face || !gauge) return;
  const bool reloading = gauge->fillAmount() < 1.0f;
  const bool running = world().time().timeScale() > 0;
  // Acts only on a change, so a full gauge leaves a hidden face alone.
  if (face->activeSelf() != (reloading && running)) face->setActive(reloading && running);
}

void TurnButtons_Script::show(bool shown) {
  for (const ObjectRef& button : {Left, Right, Up, Down}) {
    if (Object* b = button.get()) b->setActive(shown);
  }
}

}  // namespace bs::game
