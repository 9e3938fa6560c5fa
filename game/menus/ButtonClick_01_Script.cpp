#include "game/menus/ButtonClick_01_Script.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace bs::game {

void ButtonClick_01_Script::onCreate() {
  auto added = std::make_unique<AudioSource>();
  added->clip = sound;
  added->playOnActivation = false;
  source_ = static_cast<AudioSource&>(object().addComponent(std::move(added)));
  if (Button* b = button()) {
    b->addClickListener([self = ComponentRef<ButtonClick_01_Script>(this)] {
      if (self) self->click();
    });
  }
}

void ButtonClick_01_Script::click() {
  // The mixer would hold a sound started under the pause and let it out once the pause ends:
  // a late click is worse than none.
  const auto* audio = world().system<AudioSystem>();
  if (!source_ || sound.empty() || (audio && audio->paused())) return;
  source_->playOneShot(sound);
}

}  // namespace bs::game
