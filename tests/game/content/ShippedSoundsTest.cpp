// The game's own sounds: every file good, and the clips the game plays neither clip nor whisper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClips.h"

namespace {
using namespace bs;

// Returns the largest absolute sample, so negative swings count too. An empty buffer gives 0,
// which the 0.1 floor below turns into a failure.
float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

TEST(ShippedSounds, AreAllGood) {
  const std::filesystem::path assetsDir = BROADSIDE_ASSETS_DIR;
  std::vector<std::string> errors;
  // Any message left in the list fails the test, and the count must cover at least the six clips
  // named below.
  EXPECT_GE(checkSounds(assetsDir, errors), 6);
  EXPECT_EQ(errors, std::vector<std::string>{});
  AudioClips clips(assetsDir);
  for (const char* name :
       {"CannonShot", "Explosion", "GoldPickup", "Click", "StageMusic", "PirateLaugh"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(clips.has(name));
    const auto clip = clips.get(name);
    EXPECT_LE(peak(clip->samples), 1.0f) << "would clip on its own";
    EXPECT_GT(peak(clip->samples), 0.1f) << "barely audible";
  }
}

}  // namespace
