/*
 * Runs AudioSource components inside a World and checks them from two sides: the state they
 * report, and the samples the AudioSystem mixed for the latest frame. In the SourceInWorld tests a
 * source usually comes from speaker(), time moves on through frames(), and position() turns its
 * play time into samples. Every ordinary frame lasts the same 10 ms, so where a sound stands and
 * when it ends can be worked out exactly. The last test uses a World without audio installed,
 * where sources keep their state but nothing is mixed.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace bs {
namespace {

using audiotest::constantClip;
using audiotest::sineClip;
using audiotest::TempAssets;

// A frame of 10 ms renders exactly 441 samples.
constexpr double kFrame = 0.01;
// A whole number at 44,100 samples a second, so positions after several frames are exact
// multiples.
constexpr std::size_t kFrameSamples = 441;
// 2000 samples: still playing after 4 frames (1764), over during the 5th (2205).
constexpr std::size_t kShortSamples = 2000;

WorldOptions optionsFor(const TempAssets& assets) {
  WorldOptions options;
  options.assetsDir = assets.dir();
  return options;
}

// A world with audio installed and one clip, "Short", added from code so that most tests need no
// sound file. Its constant level of 0.5 lets a single output sample show the volume in effect.
class SourceInWorld : public testing::Test {
 protected:
  SourceInWorld() {
    registerAudioTypes(types);
    installAudio(world);
    audio().clips().add(constantClip("Short", 0.5f, kShortSamples));
  }

  // Valid only once installAudio() has run, as the pointer is used unchecked.
  AudioSystem& audio() { return *world.system<AudioSystem>(); }

  // A source built before it joins the world, as scene data builds one, so that its fields are
  // set before its activation hook runs.
  AudioSource& speaker(const std::string& clip, bool playOnActivation = false) {
    auto tree = std::make_unique<Object>(world, "Speaker");
    auto& s = tree->add<AudioSource>();
    s.clip = clip;
    s.playOnActivation = playOnActivation;
    // The world owns the object from here on, so the reference returned is good until that object
    // is destroyed.
    world.attach(std::move(tree));
    return s;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }

  // time() is in seconds, and a product such as 881.9999 has to count as 882, so it is rounded
  // rather than cut.
  std::size_t position(const AudioSource& s) const {
    return static_cast<std::size_t>(std::lround(s.time() * kAudioSampleRate));
  }

  // The world is built from the registry and the assets folder, so both are declared before it.
  // Members are destroyed in reverse order, which lets the world go first.
  TypeRegistry types;
  TempAssets assets;
  World world{types, optionsFor(assets)};
};

TEST_F(SourceInWorld, AClipThatDoesNotLoopEndsAfterItsLengthOfRealTime) {
  for (float timeScale : {1.0f, 0.0f}) {  // audio runs while the game is frozen
    SCOPED_TRACE(testing::Message() << "time scale " << timeScale);
    world.time().setTimeScale(timeScale);
    // Each pass adds a new speaker. The one from the pass before has ended by then and adds
    // nothing.
    AudioSource& s = speaker("Short");
    s.play();
    frames(4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(position(s), 4 * kFrameSamples);
    frames(1);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(SourceInWorld, ALoopingClipCarriesOnUntilLoopIsCleared) {
  AudioSource& s = speaker("Short");
  s.loop = true;
  s.play();
  frames(20);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(position(s), (20 * kFrameSamples) % kShortSamples);  // 820 into its fifth pass

  // From 820, two frames reach 1702, still short of 2000, and the third would reach 2143, so the
  // sound ends within it.
  s.loop = false;  // reaches the playing sound at the next frame, which ends the pass
  frames(2);
  EXPECT_TRUE(s.isPlaying());
  frames(1);
  EXPECT_FALSE(s.isPlaying());
}

// A frame far longer than any a player sees renders at most a second of sound; the voices still
// move on by the whole frame, as they would have over that many short frames.
TEST_F(SourceInWorld, AHugeFrameRendersASecondAndMovesTheVoicesOn) {
  AudioSource& looping = speaker("Short");
  looping.loop = true;
  looping.play();
  AudioSource& once = speaker("Short");
  once.play();
  // Gives the looping voice an offset of 441 samples before the huge frame.
  frames(1);
  world.frame(100000.0);  // 4.41e9 samples: too many to hold at once
  EXPECT_EQ(audio().lastFrame().size(), AudioSystem::kMaxRenderedPerFrame);
  EXPECT_TRUE(looping.isPlaying());
  // The huge frame is exactly 2,205,000 passes of the clip, so the voice lands back on 441. The
  // count is beyond 32 bits, hence the ull literal.
  EXPECT_EQ(position(looping), (kFrameSamples + 4'410'000'000ull) % kShortSamples);
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(SourceInWorld, VolumeChangesReachThePlayingSound) {
  AudioSource& s = speaker("Short");
  s.loop = true;
  s.play();
  frames(1);
  EXPECT_FLOAT_EQ(audio().lastFrame()[0], 0.5f);
  s.volume = 0.5f;
  frames(1);
  // The whole frame is compared, so the new volume must hold from its first sample, with no fade
  // from the old one.
  EXPECT_EQ(audio().lastFrame(), std::vector<float>(kFrameSamples, 0.25f));
}

TEST_F(SourceInWorld, GlobalPauseHoldsTheSoundAndResumesIt) {
  AudioSource& s = speaker("Short");
  s.loop = true;
  s.play();
  frames(2);
  audio().setPaused(true);
  EXPECT_TRUE(audio().paused());
  frames(10);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(position(s), 2 * kFrameSamples);
  // A paused system still renders full frames, filled with silence, instead of leaving the last
  // sound in place.
  EXPECT_EQ(audio().lastFrame(), std::vector<float>(kFrameSamples, 0.0f));

  audio().setPaused(false);
  frames(1);
  EXPECT_EQ(position(s), 3 * kFrameSamples);
  EXPECT_FLOAT_EQ(audio().lastFrame()[0], 0.5f);
}

TEST_F(SourceInWorld, AOneShotMixesOnTopOfThePlayingSound) {
  const auto hum = sineClip("Hum", 440, kAudioSampleRate);
  // Shorter than a frame, so it starts and ends within the single frame rendered below.
  const auto ping = sineClip("Ping", 660, 300);
  audio().clips().add(hum);
  audio().clips().add(ping);
  AudioSource& s = speaker("Hum");
  s.volume = 0.25f;  // the sum stays under the limiter's knee
  s.play();
  s.playOneShot("Ping");
  frames(1);
  const std::vector<float>& out = audio().lastFrame();
  ASSERT_EQ(out.size(), kFrameSamples);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Past the end of the ping only the hum is expected. The source's volume of 0.25 applies to
    // both sounds.
    const float shot = i < ping->samples.size() ? ping->samples[i] : 0.0f;
    ASSERT_FLOAT_EQ(out[i], 0.25f * hum->samples[i] + 0.25f * shot) << i;
  }
  EXPECT_TRUE(s.isPlaying()) << "the main sound carries on";
  // Counts one-shots started, not those still sounding, so it stays at 1 after the ping has ended.
  EXPECT_EQ(s.oneShots(), 1);
  EXPECT_EQ(audio().voiceCount(), 1u) << "the one-shot has ended";

  s.playOneShot("Ping");
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio().voiceCount(), 0u) << "stop() ends one-shots too";
}

TEST_F(SourceInWorld, PlayOnActivationPlaysAfreshEachTimeTheObjectBecomesActive) {
  AudioSource& s = speaker("Short", /*playOnActivation=*/true);
  Object& o = s.object();
  for (int activation = 0; activation < 3; ++activation) {
    SCOPED_TRACE(activation);
    EXPECT_TRUE(s.isPlaying());
    // No frame has run since the activation, so a position of 0 shows a fresh start. On the second
    // and third pass the object was made active by the end of the pass before, after two frames of
    // play.
    EXPECT_EQ(position(s), 0u);
    frames(2);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivation stops it";
    EXPECT_EQ(audio().voiceCount(), 0u);
    o.setActive(true);
  }
}

// A delayed play counts game time: a frozen game holds it, and a deactivation drops it.
TEST_F(SourceInWorld, ADelayedPlayOnActivationWaitsForItsGameTime) {
  auto tree = std::make_unique<Object>(world, "Horn");
  auto& s = tree->add<AudioSource>();
  s.clip = "Short";
  s.playOnActivation = true;
  s.delay = 0.05f;
  world.attach(std::move(tree));
  // Twenty frames are 0.2 s of real time, four times the delay, yet none of it counts as game
  // time.
  world.time().setTimeScale(0);
  frames(20);
  EXPECT_FALSE(s.isPlaying()) << "no game time has passed";
  world.time().setTimeScale(1);
  // Makes 0.03 s of game time. The next three frames bring it to 0.06 s, past the delay of 0.05 s.
  frames(3);
  EXPECT_FALSE(s.isPlaying());
  frames(3);
  EXPECT_TRUE(s.isPlaying()) << "0.05 s of play later";

  s.object().setActive(false);
  s.object().setActive(true);
  // Only 0.02 s of the new delay has passed when the object is deactivated. The ten frames after
  // that are long enough for a play left pending to show itself.
  frames(2);
  s.object().setActive(false);
  frames(10);
  EXPECT_FALSE(s.isPlaying()) << "the pending play went with the deactivation";
}

TEST_F(SourceInWorld, AnInactiveObjectMakesNoSound) {
  AudioSource& s = speaker("Short");
  s.object().setActive(false);
  // Requests made while inactive are dropped, not kept for later: even the count of one-shots
  // stays at 0.
  s.play();
  s.playOneShot("Short");
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShots(), 0);
  EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(SourceInWorld, SetClipStopsTheOldClipAndPlayPlaysTheNewOne) {
  // A level other than Short's 0.5 tells from one sample which clip is playing.
  audio().clips().add(constantClip("Other", 0.25f, 10000));
  AudioSource& s = speaker("Short");
  s.play();
  // Changes the clip and stops the sound but starts nothing, so play() has to be called again.
  s.setClip("Other");
  EXPECT_EQ(s.clip, "Other");
  EXPECT_FALSE(s.isPlaying());
  s.play();
  frames(1);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(audio().lastFrame()[0], 0.25f);
}

TEST_F(SourceInWorld, ClipsComeFromSoundFilesByName) {
  // Written after the world was built, so the file has to be looked up when the clip is asked for.
  assets.write("Beep.json", R"({"parts": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})");
  AudioSource& s = speaker("Beep");
  s.play();
  // Nine frames are 3969 samples. The tenth reaches 4410 exactly, and a clip ends in the frame
  // that mixes its last sample.
  frames(9);
  EXPECT_TRUE(s.isPlaying());
  frames(1);  // 4410 samples: the tenth of a second is over
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceInWorld, AClipThatCannotBeHadIsLoggedOnceAndNothingPlays) {
  AudioSource& s = speaker("Nope");
  s.play();
  s.play();
  // One-shots share the remembered failure with play(), so three requests leave a single error in
  // the log.
  s.playOneShot("Nope");
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShots(), 0);
  int errors = 0;
  for (const LogEntry& e : world.log().entries()) {
    if (e.level != LogLevel::Error) continue;
    ++errors;
    EXPECT_NE(e.text.find("assets/sounds/Nope.json"), std::string::npos) << e.text;
  }
  EXPECT_EQ(errors, 1);
}

TEST_F(SourceInWorld, DestroyingTheObjectStopsItsSoundsButNotADetachedOneShot) {
  AudioSource& s = speaker("Short");
  s.loop = true;
  s.play();
  s.playOneShot("Short");
  // The free function starts a voice that belongs to no source, so it is the one to survive the
  // object.
  playOneShot(world, "Short");
  ASSERT_EQ(audio().voiceCount(), 3u);
  world.destroy(s.object());
  frames(1);
  EXPECT_EQ(audio().voiceCount(), 1u);
  frames(1);
  // Exactly one voice at 0.5: a leftover from the destroyed source would raise the sum. After two
  // frames the clip is at 882 of its 2000 samples.
  EXPECT_FLOAT_EQ(audio().lastFrame()[0], 0.5f);
}

TEST_F(SourceInWorld, RegisteredFieldsStateAndOperations) {
  const TypeInfo* type = types.find("AudioSource");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->category(), TypeCategory::Engine);
  for (const char* name : {"clip", "loop", "volume", "playOnActivation", "delay"}) {
    ASSERT_TRUE(type->field(name)) << name;
    EXPECT_TRUE(type->field(name)->settable) << name;
  }
  // Starts with no clip name, so the sound below can only come from the name set through the
  // registered field.
  AudioSource& s = speaker("");
  type->field("clip")->setValue(s, Json("Short"));
  type->operation("play")->invoke(s, OpArg{});
  type->operation("playOneShot")->invoke(s, OpArg{std::string("Short")});
  EXPECT_EQ(type->field("playing")->get(s), Json(true));
  EXPECT_EQ(type->field("oneShots")->get(s), Json(1));
  EXPECT_FALSE(type->field("playing")->settable);
  type->operation("stop")->invoke(s, OpArg{});
  EXPECT_EQ(type->field("playing")->get(s), Json(false));
  // No clip called "Other" exists in this test; setting the name does not require one.
  type->operation("setClip")->invoke(s, OpArg{std::string("Other")});
  EXPECT_EQ(s.clip, "Other");
}

TEST(SourceWithoutAudio, KeepsItsStateButMakesNoSound) {
  TypeRegistry types;
  registerAudioTypes(types);
  // installAudio() is not called, so this world has no AudioSystem.
  World world(types);
  AudioSource& s = world.createObject("Speaker").add<AudioSource>();
  s.clip = "Anything";
  s.play();
  for (int i = 0; i < 100; ++i) world.frame(kFrame);
  EXPECT_TRUE(s.isPlaying()) << "without a mixer nothing ever ends";
  s.playOneShot("Anything");
  EXPECT_EQ(s.oneShots(), 1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  playOneShot(world, "Anything");
  // No clip called "Anything" exists either, yet nothing is reported missing when there is no
  // audio system to play it.
  EXPECT_TRUE(world.log().entries().empty());
}

}  // namespace
}  // namespace bs
