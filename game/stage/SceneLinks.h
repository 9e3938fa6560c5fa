#pragma once

#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace bs {
class AudioSource;
class Text;
}  // namespace bs

namespace bs::game {

// Small steps the stage behaviours share. Each does nothing when the object or component it
// acts on is missing, so a scene without a panel or a label still plays.

// The T on the active object of that name, or empty.
template <class T>
ComponentRef<T> componentOn(World& world, std::string_view name) {
  Object* object = world.findByName(name);
  return ComponentRef<T>(object ? object->get<T>() : nullptr);
}

void setActive(const ObjectRef& object, bool active);
void setText(const ComponentRef<Text>& label, std::string text);
// Copies the label's text as last written, not the number it stood for.
void copyText(const ComponentRef<Text>& from, const ComponentRef<Text>& to);
void stopSound(const ComponentRef<AudioSource>& source);
// The global audio pause, which silences music and effects alike.
void setAudioPaused(World& world, bool paused);

}  // namespace bs::game
