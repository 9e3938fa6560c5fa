#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bs {

using Json = nlohmann::json;

// Every clip and the mixer run at this rate: mono float samples, -1..1.
inline constexpr int kAudioSampleRate = 44100;

// The game ships no recorded sound: each clip is a short description in data
// (assets/sounds/NAME.json) that is synthesised when first played.
//
//   {
//     "gain": 0.8,                                   optional, scales the whole clip
//     "bus": "music",                                optional: "music" or "effects" (the
//                                                    default), whose volume the player sets
//     "parts": [                                     layered, summed
//       {"wave": "square", "frequency": [660, 110], "duration": 0.3,
//        "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.4, "release": 0.1}},
//       {"wave": "noise", "frequency": 2000, "duration": 0.5, "start": 0.05, "gain": 0.5},
//       {"wave": "triangle", "tempo": 120, "notes": [["C4", 1], ["rest", 0.5], ["G4", 0.5]]}
//     ]
//   }
//
// A part is a tone or a tune. A tone has a `duration` in seconds and a `frequency` in Hz, or
// [from, to] for a sweep (exponential, so it sounds even). A tune has a `tempo` in beats per
// minute and `notes`, each [pitch, beats], where the pitch is a name ("A4" is 440 Hz, "C#5",
// "Eb3"), a frequency in Hz or "rest"; every note is a tone with the tune's wave, gain and
// envelope; `repeat` plays the notes that many times. Noise changes value `frequency` times a
// second (a low rate rumbles; without a frequency it changes every sample). `start` (seconds)
// delays a part, `gain` scales it.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

// The level of a tone over its life: up from 0 to 1 over `attack`, down to `sustain` over
// `decay`, held, and faded out to 0 over the last `release` seconds of the tone. The release
// scales the rest of the shape rather than following it, so short notes stay click-free
// whatever their length.
struct Envelope {
  float attack = 0;
  float decay = 0;
  float sustain = 1;
  float release = 0;

  // The level `t` seconds into a tone lasting `length` seconds.
  float level(float t, float length) const;
};

// One tone of a clip, after tunes are spread into their notes.
struct SoundPart {
  Wave wave = Wave::Sine;
  float from = 440;  // frequency at the start, Hz
  float to = 440;    // frequency at the end; a sweep when it differs
  float start = 0;   // seconds into the clip
  float duration = 0;
  float gain = 1;
  Envelope envelope;
};

struct SoundDesc {
  float gain = 1;
  bool music = false;  // on the music bus, else on the effects bus
  std::vector<SoundPart> parts;
  float tunesEnd = 0;  // where the last tune ends, closing rests included
  // Seconds from the clip's start to the end of its last part or tune, so that a looping tune
  // keeps its closing rest.
  float length() const;
};

// The longest clip a description may make, to keep a typo from filling memory.
inline constexpr float kMaxSoundSeconds = 60;
// What one description may ask to be synthesised: its tones' lengths added up (layered parts each
// cost their own samples), and the tones once tunes are spread into their notes.
inline constexpr float kMaxSynthesisSeconds = 4 * kMaxSoundSeconds;
inline constexpr std::size_t kMaxTones = 4096;

// Checks a sound description. Throws LoadError naming `file` and the JSON path.
SoundDesc parseSound(const Json& j, const std::string& file);
// The clip's samples at kAudioSampleRate, at least one. Noise is seeded per part, so the same
// description always gives the same samples.
std::vector<float> synthesise(const SoundDesc& sound);

// Synthesises a clip from its start onwards a stretch at a time, so that a long clip can be
// made as it plays rather than all at once; the samples are those synthesise() gives, however
// the clip is cut into stretches.
class SoundWriter {
 public:
  explicit SoundWriter(SoundDesc sound);

  // Samples in the whole clip, at least one.
  std::size_t size() const { return size_; }
  // Samples written so far.
  std::size_t written() const { return written_; }
  // Writes samples from written() up to `end` (at most size()) into `clip`, the whole clip's
  // buffer, which holds zeros where nothing has been written yet.
  void write(std::size_t end, float* clip);

 private:
  // Where a part's tone has got to.
  struct PartState {
    std::size_t first = 0;  // the part's first sample in the clip
    std::size_t count = 0;  // its samples
    std::size_t done = 0;   // of them written
    double step = 1;        // the sweep's factor a sample
    double hz = 0;
    double phase = 0;
    std::uint32_t noise = 0;  // the noise generator's state
    float held = 0;           // the noise value held until the phase wraps
  };

  SoundDesc sound_;
  std::vector<PartState> states_;
  std::size_t size_ = 1;
  std::size_t written_ = 0;
};

}  // namespace bs
