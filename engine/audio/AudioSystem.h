#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/Levels.h"
#include "engine/audio/Limiter.h"
#include "engine/core/System.h"

namespace bs {

// The mixer: every playing sound is a voice that it owns; sources start, stop and adjust their
// voices by id and never hold one themselves.
//
// Voices advance only when render() mixes them. Headless, each frame renders the frame's real
// time (audio runs while the game is frozen at time scale 0), so a clip ends after as many
// frames as it lasts; as no one listens, the frame only moves the voices on and keeps what they
// were, and lastFrame() mixes them when it is asked (its limiter starting afresh, as nothing
// before it was mixed). Once an output device pulls render()
// itself, it calls setDevicePulls(true) and frames stop rendering.
//
// The global pause silences and holds every voice where it is, including those started while
// paused; clearing it resumes them from there.
//
// The two buses add up on a master bus that goes through a soft limiter (Limiter), so the output
// never goes past -1 dBFS however many voices play; below -6 dBFS nothing is changed.
class AudioSystem : public System {
 public:
  using VoiceId = std::uint64_t;  // 0 is no voice
  // When this many voices play, a new one replaces the oldest.
  static constexpr std::size_t kMaxVoices = 64;

  explicit AudioSystem(std::filesystem::path assetsDir);

  AudioClips& clips() { return clips_; }

  // How a voice starts. `owner` groups the voices of one source so that they stop and change
  // volume together (null for none); `scale` is the voice's own share of the owner's volume.
  struct VoiceStart {
    float volume = 1;  // 0..1
    float scale = 1;
    bool loop = false;
    const void* owner = nullptr;
  };
  // Starts `clip` from its beginning. Nothing plays for a null or empty clip (0 is returned).
  VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceStart& start);
  void stop(VoiceId voice);
  void stopOwner(const void* owner);
  // Sets the volume (0..1) of every voice of `owner`, each times its own scale.
  void setOwnerVolume(const void* owner, float volume);
  void setLooping(VoiceId voice, bool loop);
  // A voice plays until it is stopped or, unless it loops, until its clip has been mixed to the
  // end. A held voice (global pause) is still playing.
  bool isPlaying(VoiceId voice) const;
  // Samples of the clip mixed so far (within the current pass for a loop); 0 when not playing.
  std::size_t position(VoiceId voice) const;
  std::size_t voiceCount() const { return voices_.size(); }

  // Two buses with a volume each (0..1, 1 at first), which the player sets apart: music (clips
  // whose description puts them there) and effects (every other clip).
  enum class Bus { Effects, Music };
  void setBusVolume(Bus bus, float volume);
  float busVolume(Bus bus) const { return busVolume_[static_cast<int>(bus)]; }

  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Mixes every playing voice into `out` (replacing its contents) and advances them by
  // `frames` samples; silence while paused. The sum goes through the master bus's limiter.
  void render(float* out, std::size_t frames);

  // What render() has put out since the meter was last reset (paused stretches are not counted):
  // each bus before the limiter, at its bus volume, and the master bus after it.
  struct Meter {
    Levels effects;
    Levels music;
    Levels master;
    float lowestLimiterGain = 1;  // how far the limiter had to turn the mix down at most
  };
  const Meter& meter() const { return master_.meter; }
  void resetMeter() { master_.meter = {}; }

  // Also has the clips synthesised ahead of their play once a device pulls.
  void setDevicePulls(bool pulls);
  // What a headless frame renders at most: one second. A longer frame (a runner's frame time
  // from a file) moves the voices on by the rest without mixing it.
  static constexpr std::size_t kMaxRenderedPerFrame = kAudioSampleRate;
  // What the last headless frame rendered.
  const std::vector<float>& lastFrame() const;

  void lateUpdate(World& world) override;

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    std::size_t position = 0;
    float scale = 1;  // the voice's own share of its owner's volume
    float gain = 1;   // scale × owner volume
    bool loop = false;
    const void* owner = nullptr;
  };
  Voice* findVoice(VoiceId id);
  const Voice* findVoice(VoiceId id) const;
  // Mixes up to `frames` samples of the voice into `out` at `level` (only moves it on, for a
  // null `out`); false once it has ended.
  static bool mix(Voice& voice, float level, float* out, std::size_t frames);
  // The master bus: the limiter's state, the meter and a buffer for the music bus.
  struct Master {
    Limiter limiter;
    Meter meter;
    std::vector<float> music;
  };
  // Mixes every voice at its bus's volume (`buses`: effects, music) and limits the sum; only
  // moves them on for a null `out`.
  static void mixAll(std::vector<Voice>& voices, bool paused, const float* buses, Master& master,
                     float* out, std::size_t frames);
  // Moves a voice on by `frames` samples without mixing it; false once it has ended.
  static bool skip(Voice& voice, std::uint64_t frames);

  AudioClips clips_;
  std::vector<Voice> voices_;  // oldest first
  VoiceId nextId_ = 1;
  bool paused_ = false;
  float busVolume_[2] = {1, 1};
  Master master_;
  bool devicePulls_ = false;
  std::int64_t rendered_ = -1;  // samples of the world's real time rendered; -1 before the first
  // The last headless frame: the voices as it found them, mixed into scratch_ when asked for.
  std::vector<Voice> lastVoices_;
  bool lastPaused_ = false;
  float lastBuses_[2] = {1, 1};
  mutable std::vector<float> scratch_;
  mutable bool scratchMixed_ = true;
};

}  // namespace bs
