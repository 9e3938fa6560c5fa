#include <optional>

#include "engine/adverts/LocalAdvertService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AD_Manager.h"
#include "game/score/Score_Script.h"
#include "game/stage/CharacterControl_Script.h"
#include "tests/game/stage/StageScene.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

using game::CharacterControl_Script;
using game::Score_Script;

// One test may load several scenes into the same world. Settings outlast a load, so tests that run
// through cases have to clear what they compare.
class CompletionTest : public GameWorld {
 protected:
  // Loads the scene and runs its first frame, in which its behaviours start.
  void enter(const Json& scene) {
    load(scene);
    frame();
  }
  // A stage with one controller of `type` at the origin, the completion marker five units away,
  // the HUD with both panels and a vessel far off. The 2D controller and its marker meet through
  // 2D volumes.
  Json scene(const std::string& type, Json fields = Json::object(), bool withVessel = true,
             bool withAdManager = false) {
    const bool twoD = type == "TimeLineControl2_Script";
    const char* volume = twoD ? "BoxVolume2D" : "BoxVolume";
    // The paths must match the panels built into the HUD below. The third controller has other
    // field names: its ScoreTextGameOver points at the label ReturnPlayScoreText.
    if (type != "TimeLineControl3_Script") {
      fields["GameCompletedPanel"] = "HUD/GameCompletedPanel";
      fields["GameComplateScoreText"] = "HUD/GameCompletedPanel/GameComplateScoreText";
    } else {
      fields["ReturnPlayPanel"] = "HUD/ReturnPlayPanel";
      fields["ScoreTextGameOver"] = "HUD/ReturnPlayPanel/ReturnPlayScoreText";
    }
    Json objects =
        Json::array({stage::stageMusic(),
                     {{"name", "Score"}, {"components", {{"Score_Script", Json::object()}}}},
                     stage::hud(Json::array(
                         {stage::label("MenuScoreText"), stage::label("ScorePanel"),
                          stage::panel("GameCompletedPanel", "GameComplateScoreText"),
                          stage::panel("ReturnPlayPanel", "ReturnPlayScoreText"),
                          stage::button("StartButton", -100, "Controller", type, "GameStart")})),
                     {{"name", "Controller"},
                      {"components",
                       {{type, fields},
                        {"Body", {{"kinematic", true}, {"useGravity", false}}},
                        {volume, Json::object()}}}},
                     {{"name", "Marker"},
                      {"tag", "Completed"},
                      {"position", {5, 0, 0}},
                      {"components", {{volume, Json::object()}}}}});
    if (type == "TimeLineControl3_Script") {
      // Index 2 is the HUD, after the music and the score object. Reordering the array above would
      // hang this button on another object.
      objects[2]["children"].push_back(
          stage::button("GameOverButton", 100, "Controller", type, "GameOver"));
    }
    // Fifty units up, kinematic and without gravity, the vessel stays clear of the controller and
    // of the marker's way to the origin, so its own contacts can't blur the result.
    if (withVessel) {
      objects.push_back({{"name", "Vessel"},
                         {"position", {0, 50, 0}},
                         {"components",
                          {{"Body", {{"kinematic", true}, {"useGravity", false}}},
                           {"BoxVolume", Json::object()},
                           {"CharacterControl_Script", Json::object()}}}});
    }
    if (withAdManager) {
      objects.push_back({{"name", "Ads"}, {"components", {{"AD_Manager", Json::object()}}}});
    }
    return {{"objects", objects}};
  }

  // Loads the scene and lets time run, as after the vessel's GameStart.
  void start(const Json& s) {
    enter(s);
    // The vessel is optional, hence the check. The time scale is then set by hand, so that a scene
    // without a vessel runs too, whatever scale the last scene left behind.
    if (Object* vessel = world->findByName("Vessel")) {
      vessel->get<CharacterControl_Script>()->GameStart();
    }
    world->time().setTimeScale(1);
    frame();
  }
  // Puts the marker on the origin, where the controller stands, and gives the physics three frames
  // to report the contact.
  void touchMarker() {
    named("Marker").setPosition({0, 0, 0});
    frames(3);
  }
  // Ends the overlap. A second touchMarker() without this would move nothing, and no new contact
  // would begin.
  void withdrawMarker() {
    named("Marker").setPosition({5, 0, 0});
    frames(3);
  }
  // ASSERT_TRUE leaves only this helper, not the test: after a failed click the frame is skipped
  // and the test goes on to its next check.
  void click(const std::string& path) {
    ASSERT_TRUE(world->system<UiSystem>()->click(named(path)));
    frame();
  }
  std::string text(const std::string& path) { return named(path).get<Text>()->text(); }
  bool active(const std::string& path) { return named(path).activeSelf(); }
  // Only whole lines count, each adding 1, so a test can tell one completion from two.
  int logged(const std::string& line) {
    int n = 0;
    for (const auto& e : world->log().entries()) n += e.text == line;
    return n;
  }
};

TEST_F(CompletionTest, CompletionsRaiseTheStoredStageAndNeverLowerIt) {
  // The result is the higher of the stored stage and Stage_No: stored 2 with stage 3 gives 3,
  // stored 4 stays 4. With nothing stored and Stage_No left at its default, 1 is written.
  const struct {
    std::optional<int> stored;
    std::optional<int> stageNo;  // empty: the default
    int expected;
  } cases[] = {{2, 3, 3}, {3, 3, 3}, {4, 3, 4}, {5, 3, 5}, {std::nullopt, std::nullopt, 1}};
  for (const char* type : {"TimeLineControl_Script", "TimeLineControl2_Script"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(type) + " stored " + (c.stored ? std::to_string(*c.stored) : "-"));
      // The cases share one world. Without the erase, the 5 left by the fourth case would still be
      // there in the last one, which expects 1 from an empty setting.
      world->settings().erase("stage");
      if (c.stored) world->settings().set("stage", *c.stored);
      Json fields = Json::object();
      if (c.stageNo) fields["Stage_No"] = *c.stageNo;
      start(scene(type, fields));
      touchMarker();
      EXPECT_EQ(world->settings().get("stage"), c.expected);
      EXPECT_TRUE(active("HUD/GameCompletedPanel"));
    }
  }
}

TEST_F(CompletionTest, The3DControllerCompletesOnceAndLeavesPlayRunning) {
  Score_Script::Score = 530;
  start(scene("TimeLineControl_Script", Json::object(), true, true));
  seconds(1);  // the interstitial loads
  // Counted once the advert has had time to load: an unchanged count later then means that none
  // was asked for, not that none was ready.
  const int shown = world->system<LocalAdvertService>()->interstitialShows();

  touchMarker();
  // Completion removes the controller itself, which is why it can happen only once.
  EXPECT_EQ(world->findPath("Controller"), nullptr);
  EXPECT_EQ(logged("Game Completed"), 1);
  EXPECT_TRUE(active("HUD/GameCompletedPanel"));
  EXPECT_EQ(text("HUD/GameCompletedPanel/GameComplateScoreText"), "530");
  EXPECT_FALSE(named("Camera_Control").get<AudioSource>()->isPlaying());
  EXPECT_EQ(world->system<LocalAdvertService>()->interstitialShows(), shown);
  // The vessel's volume stays on, time runs and the score is kept: this ending changes only the
  // panel, its label and the music.
  EXPECT_TRUE(CharacterControl_Script::ColliderOFF->enabled());
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_EQ(Score_Script::Score, 530);

  // A fresh contact, but no controller is left to take it, so the log line still stands there
  // once.
  withdrawMarker();
  touchMarker();
  EXPECT_EQ(logged("Game Completed"), 1);
}

TEST_F(CompletionTest, The2DControllerCompletesOnEveryTouch) {
  Score_Script::Score = 90;
  start(scene("TimeLineControl2_Script", {{"Stage_No", 2}}, true, true));
  seconds(1);
  auto& adverts = *world->system<LocalAdvertService>();
  const int shown = adverts.interstitialShows();
  // Changed after the start, so the panel has to show the score at completion, 120, and not the 90
  // the stage began with.
  Score_Script::Score = 120;
  frame();
  EXPECT_EQ(text("HUD/MenuScoreText"), "120");

  touchMarker();
  // Unlike the 3D controller, this one shows the interstitial, turns the vessel's volume off and
  // writes no log line.
  EXPECT_EQ(adverts.interstitialShows(), shown + 1);
  EXPECT_TRUE(active("HUD/GameCompletedPanel"));
  EXPECT_EQ(text("HUD/GameCompletedPanel/GameComplateScoreText"), "120");
  EXPECT_FALSE(named("Camera_Control").get<AudioSource>()->isPlaying());
  EXPECT_FALSE(CharacterControl_Script::ColliderOFF->enabled());
  EXPECT_EQ(logged("Game Completed"), 0);
  EXPECT_EQ(world->settings().get("stage"), 2);

  // Closing the advert leaves the game frozen; the controller stays and completes again.
  adverts.closeOpen();
  seconds(1);
  EXPECT_EQ(world->time().timeScale(), 0);
  // The test itself restarts time and hides the panel. Seeing the panel again then proves a second
  // completion, not a leftover of the first.
  world->time().setTimeScale(1);
  named("HUD/GameCompletedPanel").setActive(false);
  withdrawMarker();
  touchMarker();
  EXPECT_EQ(adverts.interstitialShows(), shown + 2);
  EXPECT_TRUE(active("HUD/GameCompletedPanel"));
}

TEST_F(CompletionTest, The2DControllerCompletesWithNoVesselAndNoAdManagerLeft) {
  // The vessel and the ad manager of the last stage are gone with it.
  start(scene("TimeLineControl2_Script", Json::object(), true, true));
  // Both must be filled here, or finding them empty after the next load would prove nothing.
  ASSERT_TRUE(CharacterControl_Script::ColliderOFF);
  ASSERT_TRUE(game::AD_Manager::Current);

  start(scene("TimeLineControl2_Script", {{"Stage_No", 4}}, false, false));
  EXPECT_FALSE(CharacterControl_Script::ColliderOFF);
  EXPECT_FALSE(game::AD_Manager::Current);
  // The controller has to complete with both statics empty: the panel still opens and stage 4 is
  // stored.
  touchMarker();
  EXPECT_TRUE(active("HUD/GameCompletedPanel"));
  EXPECT_EQ(world->settings().get("stage"), 4);
}

TEST_F(CompletionTest, TheGameOverControllerShowsTheScoreReachedThenResetsIt) {
  Score_Script::Score = 740;
  start(scene("TimeLineControl3_Script"));
  EXPECT_EQ(text("HUD/ScorePanel"), "740");
  // Values that the game over must leave alone; both are compared again at the end.
  world->settings().set("stage", 3);
  world->settings().set("HighScoreBoard", 900);

  click("HUD/GameOverButton");  // the label is written later in the click's frame
  EXPECT_TRUE(active("HUD/ReturnPlayPanel"));
  // The label must take the score before the reset, or it would read 0. ScorePanel follows the
  // running score and so already shows 0.
  EXPECT_EQ(text("HUD/ReturnPlayPanel/ReturnPlayScoreText"), "740");
  EXPECT_EQ(Score_Script::Score, 0);
  EXPECT_EQ(text("HUD/ScorePanel"), "0");
  // This game over leaves time running, while the vessel's own GameOver stops it.
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_EQ(world->settings().get("stage"), 3);
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 900);
}

TEST_F(CompletionTest, GameStartOfEveryControllerFreezesTimeAndHidesItsPanel) {
  const struct {
    const char* type;
    const char* panel;
  } cases[] = {{"TimeLineControl_Script", "HUD/GameCompletedPanel"},
               {"TimeLineControl2_Script", "HUD/GameCompletedPanel"},
               {"TimeLineControl3_Script", "HUD/ReturnPlayPanel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    start(scene(c.type));
    // The scene builds the panel hidden, so it is shown first; otherwise the last check would pass
    // even if GameStart did nothing. The time scale is asserted to be 1 for the same reason.
    named(c.panel).setActive(true);
    ASSERT_EQ(world->time().timeScale(), 1);
    click("HUD/StartButton");
    EXPECT_EQ(world->time().timeScale(), 0);
    EXPECT_FALSE(active(c.panel));
  }
}

}  // namespace
}  // namespace bs::test
