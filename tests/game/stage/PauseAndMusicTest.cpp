/*
 * Drives a stage's pause menu and sound switch through button clicks and checks the state they
 * leave. A click goes through the UiSystem to a behaviour on the Switches object, and the tests
 * then read which buttons are active, the world's time scale and the audio system's pause. Both
 * behaviours act on the same audio pause, so resuming the game also ends a silence that the sound
 * switch began. A scene has to be entered before its buttons can be clicked.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/stage/StageScene.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

class PauseAndMusicTest : public GameWorld {
 protected:
  // Loads the scene and runs its first frame, in which its behaviours start.
  void enter(const Json& scene) {
    load(scene);
    // load() has run one frame by now, so this is a second one, and the checks see what the
    // behaviours did when they started.
    frame();
  }
  // The pause buttons and the PAUSED layer, a second shot button of the same tag, the reload ring
  // and the sound switch.
  static Json scene() {
    using stage::button;
    return {
        {"objects",
         Json::array(
             {{{"name", "Switches"},
               {"components",
                {{"PausePlay_Script", Json::object()},
                 {"StageMusicControl_Script", Json::object()}}}},
              stage::hud(Json::array({
                  button("Play", -300, "Switches", "PausePlay_Script", "PlayGo", "PlayTag"),
                  button("Menu", -250, "Switches", "PausePlay_Script", "PlayGo", "PausedMenuTag"),
                  button("Pause", -200, "Switches", "PausePlay_Script", "PlayStop", "PauseTag"),
                  button("Shot", -100, "Switches", "PausePlay_Script", "PlayGo", "ShotButtonTag"),
                  button("OtherShot", 0, "Switches", "PausePlay_Script", "PlayGo", "ShotButtonTag"),
                  button("Back", 100, "Switches", "PausePlay_Script", "PlayGo", "BackButtonTag"),
                  button("Ring", 150, "Switches", "PausePlay_Script", "PlayGo", "ReloadRingTag"),
                  button("MusicOff", 200, "Switches", "StageMusicControl_Script", "MusicOff",
                         "StageMusicOffButtonTag"),
                  button("MusicOn", 300, "Switches", "StageMusicControl_Script", "MusicOn",
                         "StageMusicOnButtonTag"),
              }))})}};
  }

  void click(const std::string& name) {
    // A failed ASSERT returns from this helper alone: the frame below is skipped, but the calling
    // test goes on.
    ASSERT_TRUE(world->system<UiSystem>()->click(named("HUD/" + name)));
    frame();
  }
  bool shown(const std::string& name) { return named("HUD/" + name).activeSelf(); }
  bool silent() { return world->system<AudioSystem>()->paused(); }
};

TEST_F(PauseAndMusicTest, PauseFreezesAndSilencesAndResumeUndoesAllOfIt) {
  enter(scene());
  for (const char* paused : {"Play", "Menu"}) EXPECT_FALSE(shown(paused)) << paused;
  EXPECT_TRUE(shown("Pause"));

  click("Pause");
  for (const char* paused : {"Play", "Menu"}) EXPECT_TRUE(shown(paused)) << paused;
  for (const char* hidden : {"Pause", "Shot", "Back", "Ring"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  EXPECT_TRUE(shown("OtherShot"));  // only the one shot button found by tag
  EXPECT_EQ(world->time().timeScale(), 0);
  EXPECT_TRUE(silent());

  click("Play");
  for (const char* paused : {"Play", "Menu"}) EXPECT_FALSE(shown(paused)) << paused;
  for (const char* back : {"Pause", "Shot", "Back", "Ring"}) EXPECT_TRUE(shown(back)) << back;
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_FALSE(silent());
}

TEST_F(PauseAndMusicTest, ResumeRunsTimeAndSoundWhateverTheyWereBefore) {
  enter(scene());
  click("MusicOff");
  // Time is stopped and sound is off before the pause, so a resume that restored the earlier state
  // would leave a scale of 0 and silence.
  world->time().setTimeScale(0);       // waiting for the vessel's start, or lost
  named("HUD/Shot").setActive(false);  // a reloading cannon hides its shot button
  click("Pause");
  click("Play");
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_FALSE(silent());
  EXPECT_TRUE(shown("Shot"));
  EXPECT_TRUE(shown("MusicOn"));  // the switch still shows sound as off
}

TEST_F(PauseAndMusicTest, TheSoundSwitchTogglesTheGlobalPause) {
  enter(scene());
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FALSE(shown("MusicOn"));

  click("MusicOff");
  EXPECT_TRUE(silent());
  EXPECT_TRUE(shown("MusicOn"));
  EXPECT_FALSE(shown("MusicOff"));
  // Unlike the pause button, the sound switch leaves time running.
  EXPECT_EQ(world->time().timeScale(), 1);

  click("MusicOn");
  EXPECT_FALSE(silent());
  EXPECT_FALSE(shown("MusicOn"));
  EXPECT_TRUE(shown("MusicOff"));
}

TEST_F(PauseAndMusicTest, SilenceOutlastsTheStageButTheNextSwitchStartsAfresh) {
  enter(scene());
  click("MusicOff");
  // Loading again replaces the scene but keeps the world, and with it the audio system's pause.
  // The new switch does not take its look from that pause: it shows MusicOff, as if sound were on.
  enter(scene());
  EXPECT_TRUE(silent());
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FALSE(shown("MusicOn"));
}

}  // namespace
}  // namespace bs::test
