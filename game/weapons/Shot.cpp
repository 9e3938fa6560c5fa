/*
 * Reads the muzzle's position and rotation once, before creating anything, so the flash and the
 * ball get the same placement whatever the first copy does.
 */
#include "game/weapons/Shot.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace bs::game {

void fireShot(Object& muzzle, const TemplateRef& flash, const ComponentRef<AudioSource>& sound,
              const TemplateRef& ball) {
  World& world = muzzle.world();
  const glm::vec3 position = muzzle.position();
  const glm::quat rotation = muzzle.rotation();
  world.instantiate(flash, position, rotation);
  if (sound) sound->play();
  world.instantiate(ball, position, rotation);
}

}  // namespace bs::game
