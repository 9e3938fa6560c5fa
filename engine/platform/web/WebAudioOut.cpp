#include "engine/platform/web/WebAudioOut.h"

#include <emscripten.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Sound.h"

// clang-format off
EM_JS(int, bs_audio_open, (int rate), {
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return 0;
  const audio = {context: null, next: 0};
  Module.broadsideAudio = audio;
  // Sound may start only from a gesture, so the context is made by the first tap, click or key
  // (making one takes a good part of a second in some browsers: not before the first frame), and
  // resumed by a later one if the browser has suspended it.
  const gesture = function() {
    if (!audio.context) {
      try {
        audio.context = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
      } catch (e) {
        audio.stop();
        console.warn('Broadside: no sound in this browser (' + e + ')');
        return;
      }
    }
    if (audio.context.state === 'suspended') audio.context.resume();
  };
  const types = ['touchend', 'mouseup', 'keydown', 'pointerup'];
  for (const type of types) document.addEventListener(type, gesture, {capture: true});
  audio.stop = function() {
    for (const type of types) document.removeEventListener(type, gesture, {capture: true});
    if (audio.context) audio.context.close();
    audio.context = null;
  };
  return 1;
});

EM_JS(int, bs_audio_running, (), {
  const audio = Module.broadsideAudio;
  return audio && audio.context && audio.context.state === 'running' ? 1 : 0;
});

// Samples the speakers still have scheduled (-1 while sound is not let out yet).
EM_JS(int, bs_audio_queued, (), {
  const audio = Module.broadsideAudio;
  if (!audio || !audio.context || audio.context.state !== 'running') return -1;
  const ahead = audio.next - audio.context.currentTime;
  return ahead > 0 ? Math.floor(ahead * audio.context.sampleRate) : 0;
});

EM_JS(void, bs_audio_schedule, (const float* samples, int count), {
  const audio = Module.broadsideAudio;
  const context = audio.context;
  const buffer = context.createBuffer(1, count, context.sampleRate);
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  // After a gap (a hidden page, a long frame), start again a little ahead of now.
  const start = Math.max(audio.next, context.currentTime + 0.01);
  source.start(start);
  audio.next = start + buffer.duration;
});

EM_JS(void, bs_audio_close, (), {
  const audio = Module.broadsideAudio;
  if (!audio) return;
  audio.stop();
  delete Module.broadsideAudio;
});
// clang-format on

namespace bs {

WebAudioOut::WebAudioOut(AudioSystem& mixer) : mixer_(mixer) {
  open_ = bs_audio_open(kAudioSampleRate) != 0;
}

WebAudioOut::~WebAudioOut() {
  if (!open_) return;
  bs_audio_close();
  if (pulling_) mixer_.setDevicePulls(false);
}

bool WebAudioOut::running() const { return open_ && bs_audio_running() != 0; }

void WebAudioOut::pump() {
  if (!open_) return;
  const int queued = bs_audio_queued();
  if (queued < 0) return;  // not let out (yet), or suspended by the browser: voices wait
  // Until the first gesture the mixer advances with the frames, as it does headless, so the
  // sounds started meanwhile end on time rather than all sounding at the first tap.
  if (!pulling_) {
    pulling_ = true;
    mixer_.setDevicePulls(true);
  }
  const int wanted = static_cast<int>(kLead * kAudioSampleRate) - queued;
  if (wanted <= 0) return;
  buffer_.resize(static_cast<std::size_t>(wanted));
  mixer_.render(buffer_.data(), buffer_.size());
  bs_audio_schedule(buffer_.data(), wanted);
}

}  // namespace bs
