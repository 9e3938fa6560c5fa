#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace bs {

// Plays clips from a scene object through the world's AudioSystem: one main sound (`clip`,
// started by play()) and any number of one-shots mixed on top of it.
//
// Only an active object makes sound: play() on an inactive one does nothing, and deactivating
// the object stops everything it plays. Changes to `volume` and `loop` reach the sounds already
// playing at the next frame. In a world without audio the source keeps its state (a sound that
// was played counts as playing until it is stopped) but makes no sound.
class AudioSource : public Component {
 public:
  std::string clip;  // clip name, resolved through the audio system's clips when played
  bool loop = false;
  float volume = 1;  // 0..1
  bool playOnActivation = false;
  // Seconds of game time between the activation and the play it brings (0: at once); counted
  // only while the game runs, so a sound set to greet the start of play waits out a frozen game.
  float delay = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnActivation", &AudioSource::playOnActivation)
        .field("delay", &AudioSource::delay)
        .state("playing", "bool", [](const AudioSource& a) { return a.isPlaying(); })
        .state("oneShots", "int", [](const AudioSource& a) { return a.oneShots(); })
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("playOneShot",
            static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::playOneShot))
        .op("setClip", &AudioSource::setClip);
  }

  // Starts `clip` from its beginning, replacing the main sound if one plays.
  void play();
  // Mixes a clip once on top of whatever this source plays; the main sound carries on. The clip
  // plays at `volume` × `volumeScale`.
  void playOneShot(const std::string& clipName);
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // Stops the main sound and every one-shot.
  void stop();
  // Whether the main sound plays (one-shots do not count).
  bool isPlaying() const;
  // Seconds into the main sound (within the current pass of a loop); 0 when it does not play.
  double time() const;
  // One-shots played since the source was made.
  int oneShots() const { return oneShots_; }
  // Main sounds started since the source was made (heard or not: a world without audio counts).
  int plays() const { return plays_; }
  // Names another clip; a main sound that plays stops, as it played the old clip.
  void setClip(const std::string& name);

  void onActivate() override;
  void onDeactivate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  AudioSystem* audio() const;
  // Whether the source may sound now.
  bool canPlay() const;
  void syncVoices(AudioSystem& audio);

  AudioSystem::VoiceId voice_ = 0;
  bool playingSilently_ = false;  // the main sound's state in a world without audio
  int oneShots_ = 0;
  int plays_ = 0;
  float sentVolume_ = 1;  // what the voices were last given
  bool sentLoop_ = false;
  float waiting_ = -1;  // game seconds until the delayed play; negative: none pending
};

// Plays a clip once on no source, so it outlives the object that asked for it (a pickup that is
// destroyed as it is collected). Does nothing in a world without audio.
void playOneShot(World& world, const std::string& clipName, float volume = 1);

}  // namespace bs
