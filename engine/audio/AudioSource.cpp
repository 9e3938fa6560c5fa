/*
 * Turns a component's fields and calls into voices of the world's AudioSystem. The source keeps
 * only the main sound's id; its one-shots are reached through `this`, passed as their owner.
 * Volume and loop go out when they differ from what was last sent, on an update or just before a
 * sound starts. Without an AudioSystem, playing only keeps counters and a flag.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/World.h"
#include "engine/services/Log.h"

namespace bs {

AudioSystem* AudioSource::audio() const { return world().system<AudioSystem>(); }

bool AudioSource::canPlay() const { return object().activeInScene(); }

void AudioSource::syncVoices(AudioSystem& audio) {
  if (volume != sentVolume_) audio.setOwnerVolume(this, volume);
  if (loop != sentLoop_) audio.setLooping(voice_, loop);
  sentVolume_ = volume;
  sentLoop_ = loop;
}

void AudioSource::play() {
  if (!canPlay()) return;
  if (!clip.empty()) ++plays_;
  AudioSystem* a = audio();
  if (!a) {
    playingSilently_ = !clip.empty();
    return;
  }
  // The old sound stops before the lookup, so an empty or unloadable clip leaves silence, not the
  // previous sound.
  a->stop(voice_);
  voice_ = 0;
  if (clip.empty()) {
    world().log().warning(object().path() + ": AudioSource has no clip to play");
    return;
  }
  auto played = a->clips().find(clip, world().log());
  if (!played) return;
  syncVoices(*a);
  voice_ = a->play(std::move(played), {.volume = volume, .loop = loop, .owner = this});
}

void AudioSource::playOneShot(const std::string& clipName) {
  if (!canPlay()) return;
  AudioSystem* a = audio();
  if (!a) {
    // With no clips to look up, the shot is counted here: the other overload ignores a null clip.
    ++oneShots_;
    return;
  }
  playOneShot(a->clips().find(clipName, world().log()));
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
  if (!canPlay() || !shot) return;
  ++oneShots_;
  AudioSystem* a = audio();
  if (!a) return;
  syncVoices(*a);
  a->play(std::move(shot), {.volume = volume, .scale = volumeScale, .owner = this});
}

void AudioSource::stop() {
  playingSilently_ = false;
  voice_ = 0;
  if (AudioSystem* a = audio()) a->stopOwner(this);
}

// A sound that ends by itself leaves its id in voice_; ids are not reused, so the id then finds no
// voice.
bool AudioSource::isPlaying() const {
  const AudioSystem* a = audio();
  return a ? a->isPlaying(voice_) : playingSilently_;
}

double AudioSource::time() const {
  const AudioSystem* a = audio();
  return a ? static_cast<double>(a->position(voice_)) / kAudioSampleRate : 0.0;
}

void AudioSource::setClip(const std::string& name) {
  if (name == clip) return;
  clip = name;
  playingSilently_ = false;
  if (AudioSystem* a = audio()) a->stop(voice_);
  voice_ = 0;
}

void AudioSource::onActivate() {
  if (!playOnActivation) return;
  if (delay > 0) {
    waiting_ = delay;
  } else {
    play();
  }
}

void AudioSource::onDeactivate() {
  // Drops a pending delayed play, which could otherwise fire on an update after the object is
  // active again.
  waiting_ = -1;
  stop();
}

void AudioSource::onUpdate() {
  // With a delay of 0.05 and steps of 0.02, waiting_ goes 0.03, 0.01, -0.01, and the third update
  // plays.
  if (waiting_ >= 0) {
    waiting_ -= world().time().deltaTime();
    if (waiting_ <= 0) {
      waiting_ = -1;
      play();
    }
  }
  if (AudioSystem* a = audio()) syncVoices(*a);
}

void AudioSource::onDestroy() { stop(); }

void playOneShot(World& world, const std::string& clipName, float volume) {
  AudioSystem* a = world.system<AudioSystem>();
  if (!a) return;
  a->play(a->clips().find(clipName, world.log()), {.volume = volume});
}

}  // namespace bs
