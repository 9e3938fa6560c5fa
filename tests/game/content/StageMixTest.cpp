// The mix a player hears in battle, measured from the mixer's own output: each stage's first half
// minute with the cannon fired every time it is loaded, rendered as a sound device pulls it. The
// master bus never goes past -1 dBFS, the effects and the music stand within a few dB of each
// other (the music audible under the battle), and the limiter is not pumping the whole mix down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Limiter.h"
#include "engine/ui/UiSystem.h"
#include "game/stage/Stages.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

constexpr double kSeconds = 30;
constexpr int kFps = 60;

class StageMix : public GameWorld {
 protected:
  // Plays the stretch of the stage scene and returns the meter.
  AudioSystem::Meter playBattle(const char* scene);
};

AudioSystem::Meter StageMix::playBattle(const char* scene) {
  // A world of its own for each stage, as a fresh start of the game.
  this->world.reset();
  game::resetGameStatics();
  WorldOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = 7;
  this->world = makeWorld(types, options);
  World& world = *this->world;
  EXPECT_TRUE(scenes(world).load(world, scene));
  frame();
  AudioSystem& mixer = *world.system<AudioSystem>();
  mixer.setDevicePulls(true);
  UiSystem& ui = *world.system<UiSystem>();
  // SET SAIL, once the shop shows it.
  Object* sail = nullptr;
  for (int i = 0; i < 5 * kFps && !(sail && ui.reachable(*sail)); ++i) {
    frame();
    sail = world.findByName("Return_Button");
  }
  EXPECT_TRUE(sail && ui.click(*sail)) << "SET SAIL";
  frame();
  mixer.resetMeter();
  std::vector<float> out(kAudioSampleRate / kFps);
  for (int i = 0; i < kSeconds * kFps; ++i) {
    if (Object* shot = world.findByName("Shot_Button"); shot && ui.reachable(*shot))
      ui.click(*shot);
    frame(1.0 / kFps);
    mixer.render(out.data(), out.size());
  }
  mixer.setDevicePulls(false);
  return mixer.meter();
}

TEST_F(StageMix, BattleStaysUnderMinusOneDbfsWithMusicAndEffectsBalanced) {
  for (const std::string& scene : game::Stages::of(BROADSIDE_ASSETS_DIR).scenes()) {
    SCOPED_TRACE("scene " + scene);
    const AudioSystem::Meter m = playBattle(scene.c_str());
    std::printf(
        "stage %d, %g s of battle: master peak %.1f dBFS, loudness %.1f dBFS RMS; effects %.1f "
        "dBFS RMS (peak %.1f before the limiter), music %.1f dBFS RMS; limiter at most %.1f dB\n",
        *game::Stages::of(BROADSIDE_ASSETS_DIR).number(scene), kSeconds, m.master.peakDb(),
        m.master.rmsDb(), m.effects.rmsDb(), m.effects.peakDb(), m.music.rmsDb(),
        Levels::toDb(m.lowestLimiterGain));
    EXPECT_LE(m.master.peak, Limiter::kCeiling);
    EXPECT_GT(m.master.rmsDb(), -30) << "audible";
    // Music and effects within 6 dB of each other: the battle does not bury the tune.
    EXPECT_LT(std::abs(m.effects.rmsDb() - m.music.rmsDb()), 6.0);
    EXPECT_GT(m.music.rmsDb(), -30) << "the music is there";
    // Limiting catches the loudest blasts; it does not hold the whole mix down: the master is
    // within 2 dB of the two buses' power added up.
    const double unlimited = std::hypot(m.effects.rms(), m.music.rms());
    EXPECT_GT(m.master.rmsDb(), Levels::toDb(unlimited) - 2.0);
  }
}

}  // namespace
}  // namespace bs::test
