/*
 * Follows a sound from its JSON description to its samples. parseSound() checks the description
 * and gives a SoundDesc, or throws a LoadError naming the place at fault; synthesise() then makes
 * the whole clip, and SoundWriter makes the same clip in stretches. Pitch is measured by counting
 * upward crossings and level by taking the peak, mostly over a window() of time in which the
 * expected figure can be worked out by hand. The error tests look at the JSON path and part of the
 * message, so the rest of the wording is free to change.
 */
#include <gtest/gtest.h>

#include <span>

#include "engine/audio/Sound.h"
#include "engine/data/Assets.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace bs {
namespace {

using audiotest::peak;
using audiotest::samplesFor;
using audiotest::upwardCrossings;

// The parse flags stand for no callback, exceptions on bad JSON, and comments allowed. "test.json"
// is just the name errors would carry; no such file is read.
std::vector<float> synth(const char* json) {
  return synthesise(parseSound(Json::parse(json, nullptr, true, true), "test.json"));
}

// Gives the samples from one time up to, but not including, another, in seconds. The end is cut to
// the length of the sound but the start is not, so from must lie within it, or b - a would wrap
// round. The span looks into s without copying, so s has to outlive it.
std::span<const float> window(const std::vector<float>& s, double from, double to) {
  const std::size_t a = samplesFor(from);
  const std::size_t b = std::min(samplesFor(to), s.size());
  return std::span<const float>(s).subspan(a, b - a);
}

TEST(SoundTone, EachWaveRepeatsAtItsFrequency) {
  struct Case {
    const char* wave;
    int hz;
  };
  for (const Case& c :
       {Case{"sine", 440}, Case{"square", 1000}, Case{"triangle", 220}, Case{"saw", 330}}) {
    SCOPED_TRACE(c.wave);
    const std::string json = std::string(R"({"parts": [{"wave": ")") + c.wave +
                             R"(", "frequency": )" + std::to_string(c.hz) + R"(, "duration": 1}]})";
    const std::vector<float> s = synth(json.c_str());
    ASSERT_EQ(s.size(), samplesFor(1));
    // A wave crosses upwards once a period, so one second holds as many crossings as its
    // frequency. The slack of one covers a crossing that falls right at an edge.
    EXPECT_NEAR(upwardCrossings(s), c.hz, 1);
    EXPECT_NEAR(peak(s), 1.0f, 0.01f);
  }
}

TEST(SoundTone, SweepMovesExponentiallyFromTheFirstFrequencyToTheSecond) {
  const std::vector<float> s =
      synth(R"({"parts": [{"wave": "sine", "frequency": [200, 800], "duration": 1}]})");
  // 200 × 4^t Hz: about 21 periods in the first tenth, 40 around the middle, 75 in the last.
  EXPECT_NEAR(upwardCrossings(window(s, 0.0, 0.1)), 21, 2);
  // The frequency halfway is 200 × 4^0.5 = 400 Hz, which gives 40 periods in 0.1 s. A linear sweep
  // would be at 500 Hz there and give 50.
  EXPECT_NEAR(upwardCrossings(window(s, 0.45, 0.55)), 40, 2);
  EXPECT_NEAR(upwardCrossings(window(s, 0.9, 1.0)), 75, 2);
}

TEST(SoundEnvelope, ShapesTheLevelOverATone) {
  // Times are in seconds, sustain is a level. In a note of 1 s the release starts at 0.8 s.
  const Envelope e{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
  struct Case {
    float t, length, level;
  };
  // In the last case the attack alone has reached 0.5 after 0.05 s, and the 0.05 s left of a
  // release of 0.2 s give 0.25. The two are multiplied: 0.125.
  for (const Case& c : {
           Case{0.0f, 1, 0.0f},    // silent at the start
           Case{0.05f, 1, 0.5f},   // half way up the attack
           Case{0.1f, 1, 1.0f},    // full at the end of the attack
           Case{0.15f, 1, 0.75f},  // half way down the decay
           Case{0.5f, 1, 0.5f},    // sustained
           Case{0.9f, 1, 0.25f},   // half way through the release
           Case{1.0f, 1, 0.0f},    // silent at the end
           // A note shorter than attack + release: the release scales the attack down.
           Case{0.05f, 0.1f, 0.125f},
       }) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
    EXPECT_NEAR(e.level(c.t, c.length), c.level, 1e-5f);
  }
  EXPECT_FLOAT_EQ(Envelope{}.level(0.0f, 1), 1.0f) << "no envelope: full level throughout";
}

TEST(SoundEnvelope, AppliesToTheSynthesisedTone) {
  // A square wave stays at full swing, so the peak of a short window reads the envelope itself and
  // does not depend on where in a period the window falls.
  const std::vector<float> s = synth(R"({"parts": [{"wave": "square", "frequency": 1000,
      "duration": 1, "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
  EXPECT_LT(peak(window(s, 0.0, 0.01)), 0.11f);
  EXPECT_NEAR(peak(window(s, 0.095, 0.105)), 1.0f, 0.02f);
  EXPECT_NEAR(peak(window(s, 0.4, 0.6)), 0.5f, 0.01f);
  // The level falls throughout the release, so the peak is at the window's start: half of the
  // release left, times the sustain of 0.5, gives 0.25.
  EXPECT_NEAR(peak(window(s, 0.9, 0.91)), 0.25f, 0.01f);
  // At 0.995 s, 0.005 s of the release is left: 0.005 / 0.2 × 0.5 = 0.0125, just under the limit.
  EXPECT_LT(peak(window(s, 0.995, 1.0)), 0.02f);
}

TEST(SoundLayers, PartsAddUpWithTheirOffsetsAndGains) {
  const std::vector<float> s = synth(R"({"gain": 0.5, "parts": [
      {"wave": "square", "frequency": 100, "duration": 0.5, "gain": 1},
      {"wave": "square", "frequency": 100, "duration": 0.5, "start": 0.25, "gain": 0.5}]})");
  // The clip ends with its last part, which starts at 0.25 s and lasts 0.5 s.
  ASSERT_EQ(s.size(), samplesFor(0.75));
  // Both squares are in phase (100 Hz, offset by a whole number of periods), so levels add.
  EXPECT_FLOAT_EQ(peak(window(s, 0.0, 0.25)), 0.5f);
  // The outer gain scales the sum of the parts: 0.5 × (1 + 0.5) = 0.75 where they overlap, and 0.5
  // × 0.5 = 0.25 once only the second is left.
  EXPECT_FLOAT_EQ(peak(window(s, 0.26, 0.5)), 0.75f);
  EXPECT_FLOAT_EQ(peak(window(s, 0.5, 0.75)), 0.25f);
}

TEST(SoundTune, NotesFollowOneAnotherAtTheTempo) {
  // 120 beats a minute: a beat is half a second.
  const std::vector<float> s = synth(R"({"parts": [{"wave": "sine", "tempo": 120,
      "notes": [["A4", 1], ["rest", 1], ["A5", 2]]}]})");
  // Four beats in all, the rest included, make 2 s.
  ASSERT_EQ(s.size(), samplesFor(2.0));
  EXPECT_NEAR(upwardCrossings(window(s, 0.0, 0.5)), 220, 1);
  // A rest is exact silence, so the note before it must not ring on into it.
  EXPECT_EQ(peak(window(s, 0.5, 1.0)), 0.0f);
  // A5 is 880 Hz and its two beats last one second, so the count is the frequency itself.
  EXPECT_NEAR(upwardCrossings(window(s, 1.0, 2.0)), 880, 1);
}

TEST(SoundTune, NoteNamesAreEqualTemperedFromA440) {
  struct Case {
    const char* pitch;
    double hz;
  };
  for (const Case& c : {Case{"A4", 440}, Case{"C4", 261.63}, Case{"C#5", 554.37},
                        Case{"Eb3", 155.56}, Case{"A2", 110}, Case{"329.63", 329.63}}) {
    SCOPED_TRACE(c.pitch);
    // Digits come before letters in ASCII, so "329.63" is told from the note names. It goes into
    // the JSON without quotes, since a pitch may also be a plain number in Hz.
    const bool named = c.pitch[0] >= 'A';
    const std::string pitch = named ? "\"" + std::string(c.pitch) + "\"" : c.pitch;
    const std::string json =
        R"({"parts": [{"wave": "sine", "tempo": 60, "notes": [[)" + pitch + ", 4]]}]}";
    const std::vector<float> s = synth(json.c_str());
    // Four beats at tempo 60 last 4 s, so the count is four times the frequency, and a slack of 2
    // pins the pitch to half a hertz.
    EXPECT_NEAR(upwardCrossings(s), 4 * c.hz, 2);
  }
}

TEST(SoundTune, RepeatPlaysTheNotesAgain) {
  const std::vector<float> once =
      synth(R"({"parts": [{"wave": "saw", "tempo": 60, "notes": [["A4", 0.5], ["rest", 0.5]]}]})");
  const std::vector<float> thrice = synth(
      R"({"parts": [{"wave": "saw", "tempo": 60, "repeat": 3, "notes": [["A4", 0.5], ["rest", 0.5]]}]})");
  ASSERT_EQ(once.size(), samplesFor(1));
  ASSERT_EQ(thrice.size(), samplesFor(3));
  // The third pass starts at 2 s, so a note here followed by silence shows that the rest is
  // repeated along with the note.
  EXPECT_NEAR(upwardCrossings(window(thrice, 2.0, 2.5)), 220, 1);
  EXPECT_EQ(peak(window(thrice, 2.5, 3.0)), 0.0f);
}

TEST(SoundNoise, HoldsEachValueForItsRateAndIsTheSameEveryTime) {
  const char* json = R"({"parts": [{"wave": "noise", "frequency": 100, "duration": 1}]})";
  const std::vector<float> s = synth(json);
  int changes = 0;
  for (std::size_t i = 1; i < s.size(); ++i) changes += s[i] != s[i - 1];
  // At 100 values a second each is held for 441 samples. One second holds 100 values and so 99
  // changes between them, within the slack of one.
  EXPECT_NEAR(changes, 100, 1);
  EXPECT_LE(peak(s), 1.0f);
  EXPECT_GT(peak(s), 0.5f);
  // A second synthesis must match sample for sample, so the noise may not depend on a seed that
  // varies between calls.
  EXPECT_EQ(s, synth(json));

  const std::vector<float> hiss = synth(R"({"parts": [{"wave": "noise", "duration": 0.1}]})");
  changes = 0;
  for (std::size_t i = 1; i < hiss.size(); ++i) changes += hiss[i] != hiss[i - 1];
  // The tenth left over allows for neighbours that happen to be equal.
  EXPECT_GT(changes, static_cast<int>(hiss.size()) * 9 / 10) << "without a rate: every sample";
}

TEST(SoundErrors, ABadDescriptionNamesTheFileAndTheJsonPath) {
  struct Case {
    const char* json;
    const char* path;
    const char* says;
  };
  // The path names the offending value, or the object that lacks a key, as "/parts/0" does for a
  // missing "wave". Limits on the whole show in the sums: a start of 59.5 s plus 1 s is 60.5 s,
  // and 40 repeats of two one-second beats are 80 s, both past 60 s.
  const Case cases[] = {
      {R"([])", "", "expected a JSON object"},
      {R"({})", "", "needs \"parts\""},
      {R"({"parts": []})", "/parts", "non-empty array"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 1}], "volume": 1})", "/volume",
       "unknown key"},
      {R"({"gain": -1, "parts": [{"wave": "sine", "frequency": 440, "duration": 1}]})", "/gain",
       "from 0 to"},
      {R"({"parts": [{"frequency": 440, "duration": 1}]})", "/parts/0", "needs a \"wave\""},
      {R"({"parts": [{"wave": "hum", "frequency": 440, "duration": 1}]})", "/parts/0/wave",
       "expected a wave"},
      {R"({"parts": [{"wave": "sine", "duration": 1}]})", "/parts/0", "needs a \"frequency\""},
      {R"({"parts": [{"wave": "sine", "frequency": 440}]})", "/parts/0", "needs a \"duration\""},
      {R"({"parts": [{"wave": "sine", "frequency": 0, "duration": 1}]})", "/parts/0/frequency",
       "above 0"},
      {R"({"parts": [{"wave": "sine", "frequency": 30000, "duration": 1}]})", "/parts/0/frequency",
       "from 0 to 22050"},
      {R"({"parts": [{"wave": "sine", "frequency": [100], "duration": 1}]})", "/parts/0/frequency",
       "[from, to]"},
      {R"({"parts": [{"wave": "sine", "frequency": [100, -1], "duration": 1}]})",
       "/parts/0/frequency/1", "expected a number"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": "long"}]})",
       "/parts/0/duration", "expected a number"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 1, "start": 59.5}]})", "/parts",
       "at most 60 s"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 1,
           "envelope": {"sustain": 2}}]})",
       "/parts/0/envelope/sustain", "from 0 to 1"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 1,
           "envelope": {"hold": 1}}]})",
       "/parts/0/envelope/hold", "unknown key"},
      {R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 1, "tempo": 120}]})",
       "/parts/0/tempo", "only a tune"},
      {R"({"parts": [{"wave": "sine", "notes": [["A4", 1]]}]})", "/parts/0", "needs a \"tempo\""},
      {R"({"parts": [{"wave": "sine", "tempo": 120, "duration": 1, "notes": [["A4", 1]]}]})",
       "/parts/0/duration", "own pitch and length"},
      {R"({"parts": [{"wave": "sine", "tempo": 120, "notes": [["A4", 1], ["H4", 1]]}]})",
       "/parts/0/notes/1/0", "note name"},
      {R"({"parts": [{"wave": "sine", "tempo": 120, "notes": [["A4"]]}]})", "/parts/0/notes/0",
       "[pitch, beats]"},
      {R"({"parts": [{"wave": "sine", "tempo": 120, "notes": [["A4", 0]]}]})", "/parts/0/notes/0/1",
       "above 0"},
      {R"({"parts": [{"wave": "sine", "tempo": 120, "repeat": 0, "notes": [["A4", 1]]}]})",
       "/parts/0/repeat", "whole number"},
      {R"({"parts": [{"wave": "sine", "tempo": 60, "repeat": 40, "notes": [["A4", 2]]}]})",
       "/parts/0/notes/0", "runs past 60 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      // Every text in the table is valid JSON, so each error has to come from parseSound().
      parseSound(Json::parse(c.json), "assets/sounds/Bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "assets/sounds/Bad.json");
      EXPECT_EQ(e.jsonPath(), c.path);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// What a description asks to be synthesised is bounded, not just how long the clip lasts: a few
// kilobytes of layered minute-long parts, or of tiny notes, are refused before a sample is made.
TEST(SoundErrors, TheWholeSynthesisIsBounded) {
  Json layered = {{"parts", Json::array()}};
  // The parts have no start and so all play at once: the clip would last just 60 s, within the
  // limit on length, and only the sum of the tones is too much.
  for (int i = 0; i < 150; ++i) {
    layered["parts"].push_back({{"wave", "saw"}, {"frequency", 440}, {"duration", 60}});
  }
  Json notes = Json::array();
  // A beat at tempo 600 is 0.1 s, so each note lasts 1 ms and all of them 5 s. Only their number
  // can be refused.
  for (int i = 0; i < 5000; ++i) notes.push_back({"A4", 0.01});
  const Json tiny = {{"parts", {{{"wave", "sine"}, {"tempo", 600}, {"notes", notes}}}}};
  const struct {
    const char* what;
    const Json& sound;
    const char* path;
    const char* says;
  } cases[] = {
      {"150 parts of 60 s", layered, "/parts/4", "tones last more than 240 s added up"},
      {"5,000 notes", tiny, "/parts/0/notes/4096", "more than 4096 tones"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseSound(c.sound, "assets/sounds/Big.json");
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.jsonPath(), c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  Json four = {{"parts", Json::array()}};
  for (int i = 0; i < 4; ++i) four["parts"].push_back(layered["parts"][0]);
  // Exactly 240 s of tones is still accepted, so the bound itself is allowed.
  EXPECT_EQ(parseSound(four, "assets/sounds/Four.json").parts.size(), 4u) << "up to the bound";
}

// A clip written a stretch at a time, as the mixer and the clip worker write it, is the clip
// written whole, to the bit: sweeps, noise, overlapping parts and tunes carry their state over.
TEST(SoundWriter, AClipWrittenInStretchesIsTheClipWrittenWhole) {
  // The first two parts overlap from 0.05 s to 0.3 s while the tune runs beneath both, so a
  // stretch can end in the middle of several parts at once.
  const SoundDesc sound = parseSound(Json::parse(R"({"gain": 0.7, "parts": [
      {"wave": "square", "frequency": [660, 110], "duration": 0.3,
       "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.4, "release": 0.1}},
      {"wave": "noise", "frequency": 2000, "duration": 0.5, "start": 0.05, "gain": 0.5},
      {"wave": "triangle", "tempo": 240, "notes": [["C4", 1], ["rest", 0.5], ["G4", 0.5]]}]})"),
                                     "test.json");
  const std::vector<float> whole = synthesise(sound);
  // A stretch of one sample puts a boundary between every two samples, while longer ones end at
  // varying points within waves, held noise values and notes.
  for (std::size_t stretch :
       {std::size_t{1}, std::size_t{7}, std::size_t{735}, std::size_t{4096}}) {
    SCOPED_TRACE(stretch);
    SoundWriter writer(sound);
    ASSERT_EQ(writer.size(), whole.size());
    std::vector<float> pieces(writer.size(), 0.0f);
    // write() takes the position to write up to, not a count, and the start of the whole buffer
    // each time. The last target can lie past size(), where the buffer ends, so the loop relies on
    // the writer stopping there.
    while (writer.written() < writer.size())
      writer.write(writer.written() + stretch, pieces.data());
    EXPECT_TRUE(pieces == whole);
  }
}

}  // namespace
}  // namespace bs
