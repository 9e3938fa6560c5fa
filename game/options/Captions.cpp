/*
 * Turns warning sounds into short-lived text. SoundCaption_Script compares its source's sound
 * count each frame and passes its caption to say, which finds the scene's line; the line then
 * counts itself down and clears.
 */
#include "game/options/Captions.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {

void CaptionLine_Script::say(World& world, const std::string& caption) {
  if (!PlayerOptions::read(world.settings()).captions) return;
  Object* line = world.findByName(kLineName);
  if (auto* script = line ? line->get<CaptionLine_Script>() : nullptr) script->show(caption);
}

void CaptionLine_Script::show(const std::string& caption) {
  if (Text* text = object().get<Text>()) text->setText(caption);
  if (Object* back = Back.get()) back->setActive(true);
  left_ = kSeconds;
}

void CaptionLine_Script::clear() {
  if (Text* text = object().get<Text>(); text && !text->text().empty()) text->setText("");
  if (Object* back = Back.get(); back && back->activeSelf()) back->setActive(false);
  left_ = 0;
}

void CaptionLine_Script::onUpdate() {
  if (left_ <= 0) return;
  left_ -= world().time().unscaledDeltaTime();
  if (left_ <= 0) clear();
}

namespace {
int soundsOf(const AudioSource& source) { return source.plays() + source.oneShots(); }
}  // namespace

void SoundCaption_Script::onStart() {
  source_ = object().get<AudioSource>();
  // Sounds already counted here are the baseline and bring no caption; a later change does.
  if (source_) sounds_ = soundsOf(*source_);
}

void SoundCaption_Script::onUpdate() {
  const AudioSource* source = source_.get();
  if (!source) return;
  const int sounds = soundsOf(*source);
  // Any change counts once: two sounds within a frame, say from 2 to 4, show one caption.
  if (sounds == sounds_) return;
  sounds_ = sounds;
  CaptionLine_Script::say(world(), Caption);
}

}  // namespace bs::game
