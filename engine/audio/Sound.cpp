/*
 * Turns a JSON sound description into samples in two stages. Parsing checks the description,
 * spreads tunes into one tone per note and yields a flat list of parts with a bounded clip length,
 * tone count and total tone time. Synthesis then keeps a running state for each part and adds the
 * parts into a buffer, either in one go or stretch by stretch. Both ways run the same writer, and
 * its states carry phase, pitch and noise across the cuts, so stretches have to be written in
 * order into the same buffer.
 */
#include "engine/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "engine/data/Assets.h"

namespace bs {

float Envelope::level(float t, float length) const {
  float shape = sustain;
  if (t < attack) {
    shape = t / attack;
  } else if (t - attack < decay) {
    shape = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  }
  // A release longer than the tone starts the fade below 1: a 0.1 s tone with a release of 0.2
  // begins at half level. A release of 0 skips the division and cuts the tone off unfaded.
  const float fade = release > 0 ? std::clamp((length - t) / release, 0.0f, 1.0f) : 1.0f;
  return shape * fade;
}

float SoundDesc::length() const {
  float end = tunesEnd;
  // A part may end before or after the tunes do, so the furthest end of either kind counts; with
  // no parts and no tunes the result is 0.
  for (const SoundPart& p : parts) end = std::max(end, p.start + p.duration);
  return end;
}

namespace {

// Half the sample rate, the highest frequency that samples at this rate can represent.
constexpr float kMaxToneHz = kAudioSampleRate / 2.0f;
// At this rate the phase advances by a whole period each sample, so noise already changes as often
// as it can.
constexpr float kMaxNoiseHz = kAudioSampleRate;
constexpr float kMaxGain = 10;
constexpr float kMaxTempo = 1000;
constexpr float kMaxBeats = 64;
constexpr int kMaxRepeat = 64;

std::string at(const std::string& path, std::string_view key) {
  return path + "/" + std::string(key);
}
std::string at(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

// A note name such as "A4", "C#5" or "Eb3" as a frequency in equal temperament (A4 = 440 Hz).
std::optional<float> noteFrequency(std::string_view name) {
  // Indexed by letter - 'A' and counted from C, because octave numbers step up at C and not at A.
  static constexpr int kSemitoneInOctave[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitoneInOctave[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one octave digit must remain, so "A10" is refused. The length test comes first: for
  // "A#" the index is already past the end and name[i] must not be read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  const int octave = name[i] - '0';
  // A lies 9 semitones above C, hence the -9. "Eb3" gives (3 - 4) * 12 + 3 - 9 = -18, about 155.6
  // Hz; "Cb4" has semitone -1 and correctly lands on B3.
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

// Checks one description and builds its SoundDesc. The total of tone seconds builds up in the
// object, so each description needs a parser of its own.
class SoundParser {
 public:
  explicit SoundParser(std::string file) : file_(std::move(file)) {}

  SoundDesc sound(const Json& j) {
    expectKeys(j, "", {"gain", "bus", "parts"});
    SoundDesc d;
    // Indexing a const Json requires the key to exist, so optional keys are tested with contains
    // first; an absent one leaves the default in the struct.
    if (j.contains("gain")) d.gain = number(j["gain"], "/gain", 0, kMaxGain);
    if (j.contains("bus")) {
      const Json& bus = j["bus"];
      if (!bus.is_string() || (bus != "music" && bus != "effects"))
        fail("/bus", "expected \"music\" or \"effects\"");
      d.music = bus == "music";
    }
    if (!j.contains("parts")) fail("", "a sound needs \"parts\"");
    const Json& parts = j["parts"];
    if (!parts.is_array() || parts.empty()) fail("/parts", "expected a non-empty array of parts");
    for (std::size_t i = 0; i < parts.size(); ++i) part(parts[i], at("/parts", i), d);
    // Start and duration are each limited to the longest clip, yet together they could reach twice
    // that, so the finished length is checked again here.
    if (d.length() > kMaxSoundSeconds) {
      fail("/parts", "the sound lasts " + shortNumber(d.length()) + " s; at most " +
                         shortNumber(kMaxSoundSeconds) + " s");
    }
    return d;
  }

 private:
  // Being noreturn, it lets the checks below stand as plain guards: code after a failed one is not
  // reached, and wave() can end without a return.
  [[noreturn]] void fail(const std::string& jsonPath, const std::string& message) const {
    throw LoadError(file_, jsonPath, message);
  }

  // Refuses unknown keys so that a misspelt optional one is reported instead of silently leaving
  // its default. It also makes sure that j is an object before the callers look up keys in it.
  void expectKeys(const Json& j, const std::string& jp, std::initializer_list<const char*> keys) {
    if (!j.is_object()) fail(jp, "expected a JSON object");
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end()) {
        fail(at(jp, key), "unknown key \"" + key + "\"");
      }
    }
  }

  float number(const Json& v, const std::string& jp, float min, float max) {
    if (!v.is_number()) fail(jp, "expected a number");
    const double d = v.get<double>();
    // Both bounds are allowed. The negated form refuses NaN too, since NaN fails every comparison.
    if (!(d >= min && d <= max)) {
      fail(jp, "expected a number from " + shortNumber(min) + " to " + shortNumber(max));
    }
    return static_cast<float>(d);
  }
  // Durations and frequencies: above 0.
  float positive(const Json& v, const std::string& jp, float max) {
    // The test against 0 is made on the float, so a tiny double such as 1e-60, which narrows to 0,
    // is refused as well. Callers divide by the tempo and by a sweep's starting frequency.
    const float f = number(v, jp, 0, max);
    if (f <= 0) fail(jp, "expected a number above 0");
    return f;
  }

  // std::to_string gives six decimals, so 0.5 turns from "0.500000" into "0.5". For 60 the
  // stripping stops at the point, which is then dropped, leaving "60" with its own zero intact.
  static std::string shortNumber(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }

  Wave wave(const Json& v, const std::string& jp) {
    static constexpr std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                              {"square", Wave::Square},
                                                              {"triangle", Wave::Triangle},
                                                              {"saw", Wave::Saw},
                                                              {"noise", Wave::Noise}};
    if (v.is_string()) {
      for (const auto& [name, w] : kWaves) {
        if (v.get<std::string>() == name) return w;
      }
    }
    fail(jp, "expected a wave: \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"");
  }

  // The times are not compared with the tone's duration, as level() copes with an envelope longer
  // than its tone. Keys left out keep the defaults, which make a flat level of 1.
  Envelope envelope(const Json& j, const std::string& jp) {
    expectKeys(j, jp, {"attack", "decay", "sustain", "release"});
    Envelope e;
    if (j.contains("attack")) e.attack = number(j["attack"], at(jp, "attack"), 0, kMaxSoundSeconds);
    if (j.contains("decay")) e.decay = number(j["decay"], at(jp, "decay"), 0, kMaxSoundSeconds);
    if (j.contains("sustain")) e.sustain = number(j["sustain"], at(jp, "sustain"), 0, 1);
    if (j.contains("release")) {
      e.release = number(j["release"], at(jp, "release"), 0, kMaxSoundSeconds);
    }
    return e;
  }

  // A frequency, or [from, to] for a sweep.
  void frequency(const Json& v, const std::string& jp, float max, SoundPart& p) {
    if (v.is_array()) {
      if (v.size() != 2) fail(jp, "expected a frequency or [from, to]");
      p.from = positive(v[0], at(jp, 0), max);
      p.to = positive(v[1], at(jp, 1), max);
    } else {
      p.from = p.to = positive(v, jp, max);
    }
  }

  void part(const Json& j, const std::string& jp, SoundDesc& sound) {
    std::vector<SoundPart>& out = sound.parts;
    // The list covers tones and tunes together; the two branches below refuse the keys that don't
    // belong to their kind.
    expectKeys(
        j, jp,
        {"wave", "frequency", "duration", "start", "gain", "envelope", "tempo", "notes", "repeat"});
    if (!j.contains("wave")) fail(jp, "a part needs a \"wave\"");
    SoundPart p;
    p.wave = wave(j["wave"], at(jp, "wave"));
    const float maxHz = p.wave == Wave::Noise ? kMaxNoiseHz : kMaxToneHz;
    if (j.contains("start")) p.start = number(j["start"], at(jp, "start"), 0, kMaxSoundSeconds);
    if (j.contains("gain")) p.gain = number(j["gain"], at(jp, "gain"), 0, kMaxGain);
    if (j.contains("envelope")) p.envelope = envelope(j["envelope"], at(jp, "envelope"));

    if (j.contains("notes")) {
      for (const char* key : {"frequency", "duration"}) {
        if (j.contains(key)) fail(at(jp, key), "a tune's notes give their own pitch and length");
      }
      if (!j.contains("tempo")) fail(jp, "a tune needs a \"tempo\" in beats per minute");
      // Seconds per beat: a tempo of 120 gives 0.5.
      const float beatSeconds = 60.0f / positive(j["tempo"], at(jp, "tempo"), kMaxTempo);
      int repeat = 1;
      if (j.contains("repeat")) {
        const Json& r = j["repeat"];
        // The range is tested on the 64-bit value, before narrowing to int; otherwise 4294967297
        // could pass as 1.
        if (!r.is_number_integer() || r.get<std::int64_t>() < 1 ||
            r.get<std::int64_t>() > kMaxRepeat) {
          fail(at(jp, "repeat"), "expected a whole number from 1 to " + std::to_string(kMaxRepeat));
        }
        repeat = r.get<int>();
      }
      for (int i = 0; i < repeat; ++i) {
        // Each pass starts where the last one ended, so p.start moves along: a 1 s tune starting
        // at 2 with repeat 3 leaves it at 5. The notes are checked and added anew on every pass,
        // so repeats count towards the limits.
        p.start = notes(j["notes"], at(jp, "notes"), beatSeconds, maxHz, p, out);
      }
      // p.start is now the tune's end, closing rests included, which the parts alone would not
      // show. The tune itself is only a template and is not added as a part.
      sound.tunesEnd = std::max(sound.tunesEnd, p.start);
      return;
    }
    for (const char* key : {"tempo", "repeat"}) {
      if (j.contains(key))
        fail(at(jp, key), "only a tune (with \"notes\") has a " + std::string(key));
    }
    if (!j.contains("duration")) fail(jp, "a part needs a \"duration\" in seconds");
    p.duration = positive(j["duration"], at(jp, "duration"), kMaxSoundSeconds);
    if (j.contains("frequency")) {
      frequency(j["frequency"], at(jp, "frequency"), maxHz, p);
    } else if (p.wave == Wave::Noise) {
      p.from = p.to = kMaxNoiseHz;
    } else {
      fail(jp, "a tone needs a \"frequency\" in Hz");
    }
    take(p, jp, out);
  }

  // Adds a tone, within what a whole sound may ask to be synthesised: every tone costs its
  // samples, however the tones overlap, so layering many long parts is bounded too.
  void take(const SoundPart& tone, const std::string& jp, std::vector<SoundPart>& out) {
    // Counted across the whole description: four tones of 60 s reach the 240 s limit exactly and
    // pass, and anything more fails.
    synthesised_ += tone.duration;
    if (synthesised_ > kMaxSynthesisSeconds) {
      fail(jp,
           "the sound's tones last more than " + shortNumber(kMaxSynthesisSeconds) + " s added up");
    }
    if (out.size() >= kMaxTones) {
      fail(jp, "the sound has more than " + std::to_string(kMaxTones) + " tones");
    }
    out.push_back(tone);
  }

  // Spreads a tune into one part per sounding note, each starting where the last one ended;
  // returns where the tune ends.
  float notes(const Json& j, const std::string& jp, float beatSeconds, float maxHz,
              const SoundPart& tune, std::vector<SoundPart>& out) {
    if (!j.is_array() || j.empty()) fail(jp, "expected a non-empty array of [pitch, beats]");
    float t = tune.start;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string np = at(jp, i);
      const Json& n = j[i];
      if (!n.is_array() || n.size() != 2) fail(np, "expected [pitch, beats]");
      const float seconds = positive(n[1], at(np, 1), kMaxBeats) * beatSeconds;
      const Json& pitch = n[0];
      if (!(pitch.is_string() && pitch.get<std::string>() == "rest")) {
        // The copy brings the tune's wave, gain and envelope, so the envelope starts afresh on
        // each note.
        SoundPart note = tune;
        note.start = t;
        note.duration = seconds;
        if (pitch.is_string()) {
          const auto hz = noteFrequency(pitch.get<std::string>());
          if (!hz || *hz > maxHz) {
            fail(at(np, 0), "expected a note name such as \"A4\", \"C#5\" or \"Eb3\", or \"rest\"");
          }
          note.from = note.to = *hz;
        } else {
          note.from = note.to = positive(pitch, at(np, 0), maxHz);
        }
        take(note, np, out);
      }
      // A rest adds no part and only moves the time on. The limit below is tested after every
      // entry, so rests count towards it too.
      t += seconds;
      if (t > kMaxSoundSeconds) {
        fail(np, "the tune runs past " + shortNumber(kMaxSoundSeconds) + " s");
      }
    }
    return t;
  }

  std::string file_;
  float synthesised_ = 0;  // seconds of the tones taken so far, added up
};

// One period of a wave at phase 0..1. All but the square start at 0 and rise.
float waveAt(Wave wave, double phase) {
  const float p = static_cast<float>(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0f * std::numbers::pi_v<float> * p);
    case Wave::Square:
      return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Triangle:
      // Rises to 1 at a quarter, falls through 0 at a half to -1 at three quarters, then climbs
      // back to 0.
      return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
    case Wave::Saw:
      return p < 0.5f ? 2.0f * p : 2.0f * p - 2.0f;
    // Noise has no shape over the phase; SoundWriter::write takes its held value instead of
    // calling this.
    case Wave::Noise:
      break;
  }
  return 0;
}

// A small deterministic xorshift generator, so clips never depend on the game's random source.
std::uint32_t noiseSeed(std::uint32_t seed) { return seed * 2654435761u + 1u; }
// The state must not be 0, because the shifts and xors would keep it there. Dividing by 2^31 gives
// 0 to 2, which the -1 moves to -1 to 1.
float nextNoise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

}  // namespace

SoundDesc parseSound(const Json& j, const std::string& file) { return SoundParser(file).sound(j); }

std::vector<float> synthesise(const SoundDesc& sound) {
  SoundWriter writer(sound);
  // The writer adds into the buffer, so it has to start as zeros.
  std::vector<float> samples(writer.size(), 0.0f);
  writer.write(samples.size(), samples.data());
  return samples;
}

SoundWriter::SoundWriter(SoundDesc sound) : sound_(std::move(sound)) {
  const auto total = static_cast<std::size_t>(std::lround(sound_.length() * kAudioSampleRate));
  // Keeps the clip from being empty when the length rounds to no samples.
  size_ = std::max<std::size_t>(total, 1);
  states_.reserve(sound_.parts.size());
  for (std::size_t i = 0; i < sound_.parts.size(); ++i) {
    const SoundPart& part = sound_.parts[i];
    PartState s;
    s.first = static_cast<std::size_t>(std::lround(part.start * kAudioSampleRate));
    // Start and duration are rounded separately from the total, so a part can end a sample past
    // the clip: 0.6 samples of each round to 1 + 1, while the total of 1.2 rounds to 1. write()
    // stops at size_ for this reason.
    s.count = static_cast<std::size_t>(std::lround(part.duration * kAudioSampleRate));
    // An exponential sweep multiplies the frequency by the same step every sample.
    if (s.count > 0) s.step = std::pow(static_cast<double>(part.to) / part.from, 1.0 / s.count);
    s.hz = part.from;
    // The seed comes from the part's place in the list, so layered noises differ from each other,
    // and reordering parts changes how they sound.
    s.noise = noiseSeed(static_cast<std::uint32_t>(i + 1));  // seeded per part
    s.held = nextNoise(s.noise);
    states_.push_back(s);
  }
}

void SoundWriter::write(std::size_t end, float* clip) {
  end = std::min(end, size_);
  // Asking again for samples already written does nothing; otherwise the clip's gain would be
  // applied to them twice.
  if (end <= written_) return;
  // Part by part over the stretch, so that every sample sums its parts in the same order as a
  // clip written whole.
  for (std::size_t k = 0; k < states_.size(); ++k) {
    const SoundPart& part = sound_.parts[k];
    PartState& s = states_[k];
    const std::size_t stop = std::min(end, std::min(s.first + s.count, size_));
    // Resumes at the part's next unwritten sample, or at its first if it has not begun. For a
    // finished part the start is already at or past stop, so the loop is skipped.
    for (std::size_t at = std::max(written_, s.first + s.done); at < stop; ++at) {
      // Taken from the sample count and not summed up, so the envelope's time gathers no rounding
      // error over a long tone.
      const float t = static_cast<float>(s.done) / kAudioSampleRate;
      const float value = part.wave == Wave::Noise ? s.held : waveAt(part.wave, s.phase);
      clip[at] += value * part.gain * part.envelope.level(t, part.duration);
      ++s.done;
      s.phase += s.hz / kAudioSampleRate;
      s.hz *= s.step;
      // At 441 Hz the phase gains 0.01 a sample and wraps about every 100 samples. Keeping the
      // fraction preserves the pitch, and the wrap is also where noise draws its next value: at
      // 2000 Hz, about every 22 samples.
      if (s.phase >= 1.0) {
        s.phase -= std::floor(s.phase);
        s.held = nextNoise(s.noise);
      }
    }
  }
  // The clip's gain goes on once all parts are summed, and only over the new stretch, as earlier
  // samples already have it. The sum is not clamped, so loud layers can exceed 1.
  for (std::size_t at = written_; at < end; ++at) clip[at] *= sound_.gain;
  written_ = end;
}

}  // namespace bs
