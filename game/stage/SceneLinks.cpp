/*
 * Wraps engine calls in a test of the handle, or of the audio system looked up, so callers can
 * pass on the result of a failed lookup unchecked.
 */
#include "game/stage/SceneLinks.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"

namespace bs::game {

void setActive(const ObjectRef& object, bool active) {
  if (object) object->setActive(active);
}

void setText(const ComponentRef<Text>& label, std::string text) {
  if (label) label->setText(std::move(text));
}

void copyText(const ComponentRef<Text>& from, const ComponentRef<Text>& to) {
  // With no source label the target keeps its old text instead of being blanked.
  if (from && to) to->setText(from->text());
}

void stopSound(const ComponentRef<AudioSource>& source) {
  if (source) source->stop();
}

void setAudioPaused(World& world, bool paused) {
  if (AudioSystem* audio = world.system<AudioSystem>()) audio->setPaused(paused);
}

}  // namespace bs::game
