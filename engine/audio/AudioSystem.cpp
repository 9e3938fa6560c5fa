/*
 * Mixes the playing voices into one mono stream, moved on either by a device calling render() or
 * by lateUpdate() following the world's real time. Both go through mixAll(), which only advances
 * the voices when it has no output buffer. lateUpdate() copies voices, pause flag and bus volumes
 * before advancing, so that lastFrame() can mix that same frame later.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace bs {

namespace {
// The finite test comes first because std::clamp passes NaN through; an infinite volume also gives
// 0, not 1.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioSystem::AudioSystem(std::filesystem::path assetsDir) : clips_(std::move(assetsDir)) {}

void AudioSystem::setDevicePulls(bool pulls) {
  devicePulls_ = pulls;
  // Someone listens from now on: have every clip written ahead, so that no first play waits for
  // its synthesis.
  if (pulls) clips_.prefetch();
}

AudioSystem::VoiceId AudioSystem::play(std::shared_ptr<const AudioClip> clip,
                                       const VoiceStart& start) {
  if (!clip || clip->size() == 0) return 0;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  Voice v;
  // Ids only count up from 1, so an id kept after its voice has gone cannot reach a newer voice.
  v.id = nextId_++;
  v.clip = std::move(clip);
  // Has no upper limit: volume 0.5 with scale 3 gives gain 1.5. With 0.0f as first argument, a NaN
  // scale becomes 0.
  v.scale = std::max(0.0f, start.scale);
  v.gain = v.scale * clampVolume(start.volume);
  v.loop = start.loop;
  v.owner = start.owner;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

AudioSystem::Voice* AudioSystem::findVoice(VoiceId id) {
  for (Voice& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::findVoice(VoiceId id) const {
  return const_cast<AudioSystem*>(this)->findVoice(id);
}

void AudioSystem::stop(VoiceId voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::stopOwner(const void* owner) {
  // Null marks voices without an owner; going on would stop all of those together.
  if (!owner) return;
  std::erase_if(voices_, [&](const Voice& v) { return v.owner == owner; });
}

void AudioSystem::setOwnerVolume(const void* owner, float volume) {
  if (!owner) return;
  for (Voice& v : voices_) {
    // Worked out from scale, not from the old gain, so a voice turned down to 0 can come back.
    if (v.owner == owner) v.gain = v.scale * clampVolume(volume);
  }
}

void AudioSystem::setLooping(VoiceId voice, bool loop) {
  if (Voice* v = findVoice(voice)) v->loop = loop;
}

bool AudioSystem::isPlaying(VoiceId voice) const { return voice != 0 && findVoice(voice); }

std::size_t AudioSystem::position(VoiceId voice) const {
  const Voice* v = findVoice(voice);
  return v ? v->position : 0;
}

void AudioSystem::setBusVolume(Bus bus, float volume) {
  busVolume_[static_cast<int>(bus)] = clampVolume(volume);
}

bool AudioSystem::mix(Voice& voice, float level, float* out, std::size_t frames) {
  const AudioClip& clip = *voice.clip;
  const std::size_t length = clip.size();
  std::size_t done = 0;
  // One call may cross the loop point repeatedly: length 100, position 90 and 250 frames mix 10,
  // 100, 100 and 40, ending at position 40. A looping clip of length 0 would never leave this
  // loop; play() turns empty clips away.
  while (done < frames) {
    if (voice.position >= length) {
      if (!voice.loop) return false;
      voice.position = 0;
    }
    const std::size_t n = std::min(frames - done, length - voice.position);
    if (out) {
      // Must come before samples.data(): the first write sizes the vector, so a pointer taken
      // earlier could be invalid.
      clip.prepare(voice.position + n);
      const float* in = clip.samples.data() + voice.position;
      const float gain = voice.gain * level;
      for (std::size_t i = 0; i < n; ++i) out[done + i] += in[i] * gain;
    }
    voice.position += n;
    done += n;
  }
  // A clip mixed to its very end has ended, so isPlaying() turns false on the frame it finishes.
  return voice.loop || voice.position < length;
}

bool AudioSystem::skip(Voice& voice, std::uint64_t frames) {
  const std::uint64_t length = voice.clip->size();
  // Lands where mix() would: length 100, position 90 and 250 frames give 340, which a loop wraps
  // to 40.
  const std::uint64_t at = voice.position + frames;
  if (voice.loop) {
    voice.position = length == 0 ? 0 : static_cast<std::size_t>(at % length);
    return true;
  }
  voice.position = static_cast<std::size_t>(std::min(at, length));
  return voice.position < length;
}

void AudioSystem::mixAll(std::vector<Voice>& voices, bool paused, const float* buses,
                         Master& master, float* out, std::size_t frames) {
  if (out) std::fill(out, out + frames, 0.0f);
  if (paused) return;
  // Effects straight into the output, music beside them, so that each bus is metered alone.
  float* music = nullptr;
  if (out) {
    master.music.assign(frames, 0.0f);
    music = master.music.data();
  }
  // The predicate does the mixing and advances the voice, so it has to run exactly once per voice.
  std::erase_if(voices, [&](Voice& v) {
    const Bus bus = v.clip->music ? Bus::Music : Bus::Effects;
    return !mix(v, buses[static_cast<int>(bus)], bus == Bus::Music ? music : out, frames);
  });
  if (!out) return;
  Meter& meter = master.meter;
  // Metered before the music is added below, while `out` still holds the effects alone.
  meter.effects.add(out, frames);
  meter.music.add(music, frames);
  for (std::size_t i = 0; i < frames; ++i) out[i] += music[i];
  master.limiter.resetLowest();
  master.limiter.process(out, frames);
  meter.lowestLimiterGain = std::min(meter.lowestLimiterGain, master.limiter.lowestGain());
  meter.master.add(out, frames);
}

void AudioSystem::render(float* out, std::size_t frames) {
  mixAll(voices_, paused_, busVolume_, master_, out, frames);
}

const std::vector<float>& AudioSystem::lastFrame() const {
  if (!scratchMixed_) {
    // Works on a copy of the voices and a local Master, so asking for the frame neither advances
    // playback nor touches the live meter.
    std::vector<Voice> voices = lastVoices_;
    Master master;
    mixAll(voices, lastPaused_, lastBuses_, master, scratch_.data(), scratch_.size());
    scratchMixed_ = true;
  }
  return scratch_;
}

void AudioSystem::lateUpdate(World& world) {
  if (devicePulls_) return;
  // Count samples from the world's real time rather than adding up frame times, so that
  // rounding never drifts; the slack keeps 0.01 s × 4 from coming out a sample short.
  const Clock& clock = world.time();
  const auto sampleAt = [](double seconds) {
    return static_cast<std::int64_t>(std::floor(seconds * kAudioSampleRate + 1e-6));
  };
  const std::int64_t due = sampleAt(clock.realTime());
  // A clock put back (a replay starting in this world) counts on from there, as a new world's.
  if (rendered_ < 0 || due < rendered_) {
    // Starts one frame back, so the first frame renders its own duration and not all the time on
    // the clock.
    rendered_ = sampleAt(clock.realTime() - clock.unscaledDeltaTime());
  }
  const std::int64_t frames = std::max<std::int64_t>(0, due - rendered_);
  const auto mixed = static_cast<std::size_t>(std::min<std::int64_t>(frames, kMaxRenderedPerFrame));
  // The excess is skipped first, so a 2.5 s frame skips 1.5 s and renders its last second; voices
  // that end in the skipped part are gone before the copy below.
  if (frames > static_cast<std::int64_t>(mixed) && !paused_) {
    std::erase_if(voices_,
                  [&](Voice& v) { return !skip(v, static_cast<std::uint64_t>(frames) - mixed); });
  }
  // Moves on while paused too, so held time is not caught up after resuming.
  rendered_ = std::max(rendered_, due);
  lastVoices_ = voices_;
  lastPaused_ = paused_;
  std::copy(std::begin(busVolume_), std::end(busVolume_), std::begin(lastBuses_));
  scratch_.resize(mixed);
  scratchMixed_ = false;
  mixAll(voices_, paused_, busVolume_, master_, nullptr, mixed);
}

}  // namespace bs
