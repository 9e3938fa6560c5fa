/*
 * Checks how sound descriptions in an assets folder become clips, and what is reported when they
 * cannot. Tests write JSON into a TempAssets folder and ask AudioClips for a clip by name: get()
 * throws a LoadError, while find() logs the failure and gives null. Two tests also play a clip
 * through an AudioSystem and render it by hand, to see how far an unfinished clip is written and
 * that it still sounds right. checkSounds() is run over whole folders, one holding bad files and
 * one holding good fixtures.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Assets.h"
#include "engine/services/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace bs {
namespace {

using audiotest::TempAssets;

// A tenth of a second is 4410 samples at 44,100 a second.
constexpr const char* kBeep = R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})";
// Four notes of a tenth of a second.
constexpr const char* kJig = R"({"parts": [{"wave": "triangle", "tempo": 600,
    "notes": [["C4", 1], ["E4", 1], ["G4", 1], ["C5", 1]]}]})";

TEST(AudioClips, SynthesisesAClipFromItsFileOnceAndKeepsIt) {
  TempAssets assets;
  assets.write("Beep.json", kBeep);
  AudioClips clips(assets.dir());
  EXPECT_TRUE(clips.has("Beep"));
  EXPECT_FALSE(clips.has("Boop"));
  const auto beep = clips.get("Beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->name, "Beep");
  EXPECT_NEAR(beep->seconds(), 0.1, 1e-4);
  // With the file gone a fresh read would fail. The comparison is between pointers, so it asks for
  // the very same clip, not merely equal samples.
  std::filesystem::remove(assets.dir() / "sounds" / "Beep.json");
  EXPECT_EQ(clips.get("Beep"), beep) << "kept, not read again";
}

TEST(AudioClips, AClipThatCannotBeHadNamesItsFile) {
  TempAssets assets;
  assets.write("Broken.json", R"({"parts": [{"wave": "sine", "frequency": 440,)");
  // Valid JSON but no sound, since a sine needs a frequency, so the error can point at /parts/0.
  // Broken.json stops in the middle of its text, so its error has no JSON path to give.
  assets.write("Silent.json", R"({"parts": [{"wave": "sine", "duration": 1}]})");
  struct Case {
    std::string name;
    std::string file;
    std::string jsonPath;
    std::string says;
  };
  // The last four names are refused as names, so their errors carry the sounds folder rather than
  // a file. "../scenes/Demo" would otherwise lead out of that folder.
  for (const Case& c : {
           Case{"Missing", "assets/sounds/Missing.json", "", "file not found"},
           Case{"Broken", "assets/sounds/Broken.json", "", "bad JSON"},
           Case{"Silent", "assets/sounds/Silent.json", "/parts/0", "frequency"},
           Case{"../scenes/Demo", "assets/sounds", "", "not a clip name"},
           Case{"Two words", "assets/sounds", "", "not a clip name"},
           Case{".hidden", "assets/sounds", "", "not a clip name"},
           Case{"", "assets/sounds", "", "not a clip name"},
       }) {
    SCOPED_TRACE(c.name);
    AudioClips clips(assets.dir());
    try {
      clips.get(c.name);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(AudioClips, FindLogsAFailureOnceAndGivesNull) {
  TempAssets assets;
  AudioClips clips(assets.dir());
  Log log;
  EXPECT_EQ(clips.find("Missing", log), nullptr);
  // The second request must give null again without adding a log entry, which the count of one
  // below confirms.
  EXPECT_EQ(clips.find("Missing", log), nullptr);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.entries()[0].text.find("assets/sounds/Missing.json"), std::string::npos);

  // A clip added under a name that failed before takes the place of that failure, and has() then
  // answers true although no file exists.
  clips.add(audiotest::constantClip("Missing", 0.5f, 10));
  EXPECT_TRUE(clips.find("Missing", log));
  EXPECT_TRUE(clips.has("Missing"));
}

TEST(CheckSounds, ReportsEveryFileThatIsNotAGoodSound) {
  TempAssets assets;
  assets.write("Beep.json", kBeep);
  assets.write("Bad.json", R"({"parts": [{"wave": "sine", "frequency": -1, "duration": 1}]})");
  // Fails for not being a JSON description, while "Two words.json" below holds a good sound and
  // fails for its name alone.
  assets.write("Recorded.wav", "RIFF");
  assets.write("Two words.json", kBeep);
  std::vector<std::string> errors;
  // The result counts the files looked at, good and bad alike: four here, of which three give an
  // error.
  EXPECT_EQ(checkSounds(assets.dir(), errors), 4);
  ASSERT_EQ(errors.size(), 3u);
  // Sorted by file name.
  EXPECT_NE(errors[0].find("assets/sounds/Bad.json: /parts/0/frequency"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("assets/sounds/Recorded.wav"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("assets/sounds/Two words.json"), std::string::npos) << errors[2];
}

// Clips are kept for the process: another world's clips give the same clip without synthesising
// it again, and a file whose text has changed gives a new one.
TEST(AudioClips, AClipIsSynthesisedOncePerProcessUntilItsFileChanges) {
  TempAssets assets;
  assets.write("Beep.json", kBeep);
  const auto first = AudioClips(assets.dir()).get("Beep");
  // Each temporary AudioClips is gone at the end of its statement, so the same pointer can only
  // come from a store that outlives them.
  EXPECT_EQ(AudioClips(assets.dir()).get("Beep"), first);
  assets.write("Beep.json", R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 0.2}]})");
  const auto changed = AudioClips(assets.dir()).get("Beep");
  // first still holds the old clip, so the new one cannot happen to sit at the same address and
  // pass for it.
  EXPECT_NE(changed, first);
  EXPECT_NEAR(changed->seconds(), 0.2, 1e-4);
}

// A clip to play may still be being written: what the mixer mixes of it is the clip's sound all
// the same, whoever writes it first.
TEST(AudioClips, APlayedClipSoundsWhileItIsStillBeingWritten) {
  TempAssets assets;
  assets.write("Jig.json", kJig);
  AudioSystem audio(assets.dir());
  Log log;
  const auto jig = audio.clips().find("Jig", log);
  ASSERT_TRUE(jig);
  audio.play(jig, {.volume = 0.5f});  // under the limiter's knee, so it passes as it is
  // Longer than the clip, whose 0.4 s make about 17,640 samples, so the rest of the buffer must
  // come out as silence.
  std::vector<float> out(20000);
  audio.render(out.data(), out.size());
  // Fetched after the render on purpose of order: asking for the whole clip earlier could have
  // finished it before the mixer got to it.
  const std::vector<float> expected = AudioClips(assets.dir()).get("Jig")->samples;
  ASSERT_LT(expected.size(), out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], i < expected.size() ? expected[i] * 0.5f : 0.0f) << i;
  }
}

// With no device listening (headless), a clip is only as long as it is: its samples are written
// as far as something mixes them, and no further.
TEST(AudioClips, NoSampleIsSynthesisedAheadWhileNoDeviceListens) {
  TempAssets assets;
  assets.write("Jig.json", kJig);
  AudioSystem audio(assets.dir());
  Log log;
  const auto jig = audio.clips().find("Jig", log);
  // fill must be there for this test to mean anything: its ready() tells how many samples have
  // been written so far, while size() and seconds() already give the full length.
  ASSERT_TRUE(jig && jig->fill);
  EXPECT_NEAR(jig->seconds(), 0.4, 1e-3);
  EXPECT_EQ(jig->fill->ready(), 0u);
  audio.play(jig, {});
  std::vector<float> out(1000);
  audio.render(out.data(), out.size());
  // Writing may run somewhat past the 1000 samples mixed, so the lower bound is not an exact
  // count. The upper bound shows that the clip was not written whole.
  EXPECT_GE(jig->fill->ready(), out.size());
  EXPECT_LT(jig->fill->ready(), jig->size());
}

TEST(CheckSounds, EveryKindOfPartMakesAGoodClip) {
  const auto assetsDir = std::filesystem::path(BROADSIDE_TEST_FIXTURES) / "audio" / "assets";
  std::vector<std::string> errors;
  EXPECT_EQ(checkSounds(assetsDir, errors), 3);
  // Comparing with an empty list, rather than checking its size, prints the messages when there
  // are any.
  EXPECT_EQ(errors, std::vector<std::string>{});
  AudioClips clips(assetsDir);
  for (const char* name : {"Thud", "Blip", "Tune"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(clips.has(name));
    const auto clip = clips.get(name);
    EXPECT_LE(audiotest::peak(clip->samples), 1.0f) << "would clip on its own";
    EXPECT_GT(audiotest::peak(clip->samples), 0.1f) << "barely audible";
  }
}

}  // namespace
}  // namespace bs
