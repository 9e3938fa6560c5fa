#include <gtest/gtest.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Limiter.h"
#include "engine/data/Assets.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace bs {
namespace {

using audiotest::constantClip;
using audiotest::sineClip;

// The mixer on its own, fed clips made in code and rendered by hand.
class Mixer : public testing::Test {
 protected:
  std::vector<float> render(std::size_t frames) {
    std::vector<float> out(frames, 123.0f);  // render() must overwrite, not add to, the buffer
    audio.render(out.data(), frames);
    return out;
  }

  // The assets path is empty, as these tests hand clips straight to play() and load none by name.
  AudioSystem audio{std::filesystem::path()};
  // Sample i is i / 1000, so a value in the output shows which sample was mixed. The highest is
  // 0.249, and two ramps added together stay well below the clipping limit.
  std::shared_ptr<const AudioClip> ramp = [] {
    std::vector<float> s(250);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / 1000.0f;
    return audiotest::makeClip("Ramp", s);
  }();
};

TEST_F(Mixer, RendersSilenceWithNothingPlaying) {
  EXPECT_EQ(render(64), std::vector<float>(64, 0.0f));
}

TEST_F(Mixer, GlobalPauseHoldsEveryVoiceAndResumesWhereItWas) {
  const auto voice = audio.play(ramp, {.loop = true});
  render(100);
  ASSERT_EQ(audio.position(voice), 100u);

  audio.setPaused(true);
  EXPECT_EQ(render(100), std::vector<float>(100, 0.0f));
  EXPECT_EQ(audio.position(voice), 100u);
  // A voice may be started during a pause. It is given a place but stays at its first sample until
  // the pause ends.
  const auto startedWhilePaused = audio.play(ramp, {});
  render(100);
  EXPECT_TRUE(audio.isPlaying(voice));
  EXPECT_TRUE(audio.isPlaying(startedWhilePaused)) << "held, not dropped";
  EXPECT_EQ(audio.position(startedWhilePaused), 0u);

  audio.setPaused(false);
  const std::vector<float> out = render(10);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The first voice goes on from sample 100 and the second starts at 0, so the first output is
    // 0.100 + 0.000 and the next 0.101 + 0.001.
    EXPECT_FLOAT_EQ(out[i], ramp->samples[100 + i] + ramp->samples[i]);
  }
  EXPECT_EQ(audio.position(voice), 110u);
}

TEST_F(Mixer, AClipThatDoesNotLoopEndsOnceMixedToTheEnd) {
  const auto voice = audio.play(ramp, {});
  render(200);
  EXPECT_TRUE(audio.isPlaying(voice));
  // 50 of the 250 samples are left, so they fill out[0] to out[49] and the rest of the buffer is
  // silent.
  const std::vector<float> out = render(100);
  EXPECT_FALSE(audio.isPlaying(voice));
  EXPECT_EQ(audio.voiceCount(), 0u);
  EXPECT_FLOAT_EQ(out[49], ramp->samples[249]);
  EXPECT_EQ(out[50], 0.0f) << "nothing after the clip's end";

  const auto exact = audio.play(ramp, {});
  // Asking for exactly the clip's length leaves nothing to play, and the voice must end now, not
  // on a later render that would add only silence.
  render(250);
  EXPECT_FALSE(audio.isPlaying(exact)) << "ends on the render that reaches its last sample";
}

TEST_F(Mixer, ALoopingClipStartsOverAtItsEnd) {
  const auto voice = audio.play(ramp, {.loop = true});
  // 600 samples are two passes of 250 and 100 of the third. The indices checked include both sides
  // of the first seam, 249 and 250.
  const std::vector<float> out = render(600);
  EXPECT_TRUE(audio.isPlaying(voice));
  EXPECT_EQ(audio.position(voice), 100u);
  for (std::size_t i : {0u, 249u, 250u, 499u, 599u}) {
    EXPECT_FLOAT_EQ(out[i], ramp->samples[i % 250]) << i;
  }
  audio.setLooping(voice, false);
  // Exactly the 150 samples left in the third pass.
  render(150);
  EXPECT_FALSE(audio.isPlaying(voice)) << "finishes the pass it is in, then ends";
}

TEST_F(Mixer, VoicesAddUpUntouchedBelowTheLimitersKnee) {
  const auto a = sineClip("A", 440, 512);
  const auto b = sineClip("B", 660, 512);
  audio.play(a, {.volume = 0.3f});
  audio.play(b, {.volume = 0.15f});
  const std::vector<float> out = render(512);
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_FLOAT_EQ(out[i], 0.3f * a->samples[i] + 0.15f * b->samples[i]) << i;
  }
}

// However loud the sum, the master bus never goes past -1 dBFS; the gain drops at once, comes
// back over a quarter of a second, and a quiet passage after it is whole again.
TEST_F(Mixer, TheMasterBusLimitsALoudSumSoftlyAndRecovers) {
  for (int i = 0; i < 6; ++i) audio.play(sineClip("Loud", 220, 4410), {});
  const std::vector<float> loud = render(4410);
  float peak = 0;
  for (float s : loud) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, Limiter::kCeiling);
  EXPECT_GT(peak, 0.8f) << "limited, not silenced";
  EXPECT_LT(audio.meter().lowestLimiterGain, 0.2f);
  EXPECT_GT(audio.meter().effects.peak, 5.9f) << "the bus is metered before the limiter";
  EXPECT_FLOAT_EQ(audio.meter().master.peak, peak);

  // Right after, a quiet tone comes out lowered; once the gain is back, exactly as it is.
  audio.play(constantClip("Quiet", 0.2f, 5 * 44100), {});
  EXPECT_LT(render(1)[0], 0.1f);
  render(4 * 44100);
  EXPECT_EQ(render(1)[0], 0.2f);

  // The curve: untouched to the knee, always under the ceiling, rising all the way.
  EXPECT_FLOAT_EQ(Limiter::curve(0.4f), 0.4f);
  EXPECT_FLOAT_EQ(Limiter::curve(Limiter::kKnee), Limiter::kKnee);
  EXPECT_LT(Limiter::curve(1.0f), Limiter::kCeiling);
  EXPECT_LT(Limiter::curve(1.0f), Limiter::curve(2.0f));
  EXPECT_LE(Limiter::curve(1000.0f), Limiter::kCeiling);
}

TEST_F(Mixer, AnOwnersVoicesStopAndChangeVolumeTogether) {
  const int source = 0;
  const int other = 0;
  const auto clip = constantClip("One", 0.5f, 1000);
  const auto main = audio.play(clip, {.volume = 0.5f, .loop = true, .owner = &source});
  const auto shot = audio.play(clip, {.volume = 0.5f, .scale = 0.5f, .owner = &source});
  audio.play(clip, {.volume = 0.1f, .owner = &other});
  EXPECT_FLOAT_EQ(render(1)[0], 0.25f + 0.125f + 0.05f);

  audio.setOwnerVolume(&source, 0.2f);
  EXPECT_FLOAT_EQ(render(1)[0], 0.1f + 0.05f + 0.05f);

  audio.stopOwner(&source);
  EXPECT_FALSE(audio.isPlaying(main));
  EXPECT_FALSE(audio.isPlaying(shot));
  EXPECT_FLOAT_EQ(render(1)[0], 0.05f);
}

TEST_F(Mixer, TooManyVoicesReplaceTheOldest) {
  const auto first = audio.play(ramp, {.loop = true});
  // Counting starts at 1 because the first voice is already playing; the loop fills the mixer
  // exactly to its limit without pushing one out.
  for (std::size_t i = 1; i < AudioSystem::kMaxVoices; ++i) audio.play(ramp, {.loop = true});
  EXPECT_TRUE(audio.isPlaying(first));
  const auto newest = audio.play(ramp, {.loop = true});
  EXPECT_EQ(audio.voiceCount(), AudioSystem::kMaxVoices);
  EXPECT_FALSE(audio.isPlaying(first));
  EXPECT_TRUE(audio.isPlaying(newest));
}

// 0 is the answer for no voice, for a null clip and for one without samples alike. It can be
// passed on to isPlaying(), which is then false.
TEST_F(Mixer, NothingPlaysWithoutAClip) {
  EXPECT_EQ(audio.play(nullptr, {}), 0u);
  EXPECT_EQ(audio.play(audiotest::makeClip("Empty", {}), {}), 0u);
  EXPECT_FALSE(audio.isPlaying(0));
  EXPECT_EQ(audio.voiceCount(), 0u);
}

}  // namespace
}  // namespace bs

namespace bs {
namespace {

// The player's two volumes: music clips (so described in their data) follow the music bus,
// every other clip the effects bus; each bus scales only its own voices.
TEST(MixerBuses, MusicAndEffectsVolumesApart) {
  AudioSystem audio{std::filesystem::path()};
  auto music = std::make_shared<AudioClip>(*audiotest::constantClip("Tune", 0.3f, 100));
  music->music = true;
  const auto effect = audiotest::constantClip("Bang", 0.15f, 100);
  audio.play(music, {.loop = true});
  audio.play(effect, {.loop = true});
  auto mixed = [&] {
    std::vector<float> out(4);
    audio.render(out.data(), out.size());
    return out[3];
  };
  EXPECT_FLOAT_EQ(mixed(), 0.45f);
  audio.setBusVolume(AudioSystem::Bus::Music, 0.25f);
  EXPECT_FLOAT_EQ(mixed(), 0.075f + 0.15f);
  audio.setBusVolume(AudioSystem::Bus::Effects, 0.0f);
  EXPECT_FLOAT_EQ(mixed(), 0.075f);
  audio.setBusVolume(AudioSystem::Bus::Effects, 7.0f);  // taken as full
  EXPECT_FLOAT_EQ(audio.busVolume(AudioSystem::Bus::Effects), 1.0f);

  // A description says which bus it is on; anything else is an error naming the key.
  EXPECT_TRUE(AudioClips::fromJson(Json::parse(R"({"bus": "music", "parts": [
      {"wave": "sine", "frequency": 440, "duration": 0.1}]})"),
                                   "M", "m.json")
                  ->music);
  EXPECT_THROW(AudioClips::fromJson(Json::parse(R"({"bus": "loud", "parts": [
      {"wave": "sine", "frequency": 440, "duration": 0.1}]})"),
                                    "M", "m.json"),
               LoadError);
}

}  // namespace
}  // namespace bs
