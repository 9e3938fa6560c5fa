// The test stage (tests/fixtures/game/stage-play/assets) played through the real broadside-sim as
// a player plays it: wait frozen, start, pause, fire and hit, take hits until the vessel is lost,
// sit through the advert, play again; and in a run of its own, steer until the completion marker
// reaches the completion controller. Everything is wired from the stage's data alone.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/Dumps.h"
#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using bs::test::field;
using bs::test::shown;
using nlohmann::json;

const std::string kStageDir = std::string(BROADSIDE_TEST_FIXTURES) + "/game/stage-play";
const std::string kAssets = kStageDir + "/assets";

class StagePlay : public bs::test::ToolTest {
 protected:
  // Plays a scenario of the stage's folder; its dumps by label.
  std::map<std::string, json> play(const std::string& scenario) {
    const bs::test::ToolResult r =
        run(std::string(BROADSIDE_SIM) + " --assets " + kAssets + " --settings-dir " +
            (dir_ / "settings").string() + " --scenario " + kStageDir + "/" + scenario);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, json> dumps;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      json d = json::parse(line);
      const std::string label = d["label"];
      dumps[label] = std::move(d);
    }
    return dumps;
  }
};

// Copies of a template (objects named after it) in the dump.
int copies(const json& dump, const std::string& name) {
  int n = 0;
  for (const json& o : dump["objects"]) n += o["name"] == name;
  return n;
}

double heart(const json& dump) {
  return field(dump, "Vessel", "CharacterControl_Script", "Heart").get<double>();
}
double gauge(const json& dump) {
  return field(dump, "HUD/Green_Image", "Image", "fillAmount").get<double>();
}

TEST_F(StagePlay, TheStageDataPassesTheCheck) {
  const bs::test::ToolResult r =
      run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " + kAssets);
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the warnings about behaviours this small stage does not use.
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
  }
}

TEST_F(StagePlay, FireHitAndLoseTheVessel) {
  auto dumps = play("game-over.json");
  ASSERT_EQ(dumps.size(), 13u);

  // Loaded, the stage waits frozen for the start button, the cannon loaded.
  const json& waiting = dumps["waiting"];
  EXPECT_EQ(waiting["timeScale"], 0);
  EXPECT_EQ(bs::test::findObject(waiting, "Completed_Marker")->at("position"),
            json({20.0, 0.0, 60.0}));
  EXPECT_EQ(heart(waiting), 156);
  EXPECT_EQ(field(waiting, "HUD/Heart_Bar", "Rect", "width"), 156.0);
  EXPECT_EQ(gauge(waiting), 1.0);
  EXPECT_TRUE(shown(waiting, "HUD/Shot_Button"));
  EXPECT_TRUE(shown(waiting, "HUD/Pause_Button"));
  EXPECT_FALSE(shown(waiting, "HUD/Play_Button"));
  EXPECT_FALSE(shown(waiting, "HUD/Music_On_Button"));
  EXPECT_FALSE(shown(waiting, "HUD/ReturnPlayPanel"));
  EXPECT_FALSE(shown(waiting, "HUD/GameCompletedPanel"));
  EXPECT_EQ(field(waiting, "AdManager", "AD_Manager", "interstitialLoaded"), true);
  EXPECT_EQ(waiting["score"], 0);

  // The start button starts play and takes itself away.
  EXPECT_EQ(dumps["started"]["timeScale"], 1);
  EXPECT_EQ(bs::test::findObject(dumps["started"], "HUD/Start_Button"), nullptr);

  // Sound off, pause, resume: resuming lets time run and sound play again although the sound
  // switch still offers to switch it on.
  EXPECT_EQ(dumps["muted"]["audioPaused"], true);
  EXPECT_EQ(dumps["muted"]["timeScale"], 1);
  EXPECT_TRUE(shown(dumps["muted"], "HUD/Music_On_Button"));
  const json& paused = dumps["paused"];
  EXPECT_EQ(paused["timeScale"], 0);
  EXPECT_FALSE(shown(paused, "HUD/Shot_Button"));
  EXPECT_FALSE(shown(paused, "HUD/Back_Button"));
  EXPECT_TRUE(shown(paused, "HUD/Play_Button"));
  const json& resumed = dumps["resumed"];
  EXPECT_EQ(resumed["timeScale"], 1);
  EXPECT_EQ(resumed["audioPaused"], false);
  EXPECT_TRUE(shown(resumed, "HUD/Shot_Button"));
  EXPECT_TRUE(shown(resumed, "HUD/Music_On_Button"));

  // The shot: flash and cannonball out of the muzzle, the button away, the gauge emptied and
  // filling by the frame's time.
  const json& fired = dumps["fired"];
  EXPECT_FALSE(shown(fired, "HUD/Shot_Button"));
  EXPECT_NEAR(gauge(fired), 1.0 / 60, 1e-4);
  EXPECT_EQ(copies(fired, "Muzzle_Flash"), 1);
  ASSERT_EQ(copies(fired, "Ball_01"), 1);
  EXPECT_EQ(field(fired, "Ball_01", "Body", "velocity"), json({0.0, 0.0, 40.0}));

  // The ball flies through the first monster (+10, kept) into the second (+100; both gone).
  const json& hit = dumps["hit"];
  EXPECT_EQ(hit["score"], 110);
  EXPECT_EQ(field(hit, "HUD/MenuScoreText", "Text", "text"), "110");
  EXPECT_TRUE(shown(hit, "Monster_01"));
  EXPECT_EQ(bs::test::findObject(hit, "Monster03_Left"), nullptr);
  EXPECT_EQ(copies(hit, "Ball_01"), 0);
  EXPECT_EQ(copies(hit, "Monster01_BombFX"), 1);
  EXPECT_EQ(copies(hit, "Monster03_BombFX"), 1);
  EXPECT_EQ(hit["settings"]["HighScoreBoard"], 110);
  EXPECT_FALSE(shown(hit, "HUD/Shot_Button"));
  EXPECT_NEAR(gauge(hit), 0.75 + 1.0 / 60, 1e-3);

  // A second after the shot the cannon is loaded again; the effects clear themselves away.
  EXPECT_TRUE(shown(dumps["reloaded"], "HUD/Shot_Button"));
  EXPECT_EQ(gauge(dumps["reloaded"]), 1.0);
  for (const char* effect : {"Muzzle_Flash", "Monster01_BombFX", "Monster03_BombFX"}) {
    EXPECT_EQ(copies(dumps["cleared"], effect), 0) << effect;
  }

  // An enemy ball costs 40 health, shown by the bar, with an explosion at the vessel and the
  // ball's own impact effect.
  const json& hurt = dumps["hurt"];
  EXPECT_EQ(heart(hurt), 116);
  EXPECT_EQ(field(hurt, "HUD/Heart_Bar", "Rect", "width"), 116.0);
  EXPECT_EQ(copies(hurt, "Vessel_BombFX"), 1);
  EXPECT_EQ(copies(hurt, "EnemyBall_FX"), 1);
  EXPECT_EQ(hurt["timeScale"], 1);

  // Three more and the vessel is lost: the advert opens over the game-over panel, which shows
  // the score; the vessel hears of no more contacts and time is frozen. The score stays.
  const json& over = dumps["over"];
  EXPECT_EQ(heart(over), -4);
  EXPECT_EQ(field(over, "HUD/Heart_Bar", "Rect", "width"), -4.0);
  EXPECT_EQ(copies(over, "Vessel_BombFX"), 4);
  EXPECT_TRUE(shown(over, "HUD/ReturnPlayPanel"));
  EXPECT_EQ(field(over, "HUD/ReturnPlayPanel/ScoreText", "Text", "text"), "110");
  EXPECT_FALSE(shown(over, "HUD/GameCompletedPanel"));
  EXPECT_EQ(field(over, "Vessel", "BoxVolume", "enabled"), false);
  EXPECT_EQ(over["timeScale"], 0);
  EXPECT_EQ(over["score"], 110);
  EXPECT_EQ(over["adverts"]["interstitialShows"], 1);
  EXPECT_EQ(over["adverts"]["open"], "interstitial");

  // Closed, the advert leaves the game frozen under the panel.
  const json& closed = dumps["closed"];
  EXPECT_EQ(closed["adverts"]["open"], nullptr);
  EXPECT_EQ(closed["adverts"]["interstitialShows"], 1);
  EXPECT_EQ(closed["timeScale"], 0);
  EXPECT_TRUE(shown(closed, "HUD/ReturnPlayPanel"));

  // The panel's button plays the stage again: a fresh vessel waiting frozen, the score carried.
  const json& again = dumps["again"];
  EXPECT_EQ(again["scene"], "TestStage");
  EXPECT_EQ(again["timeScale"], 0);
  EXPECT_EQ(again["score"], 110);
  EXPECT_EQ(heart(again), 156);
  EXPECT_EQ(field(again, "Vessel", "BoxVolume", "enabled"), true);
  EXPECT_FALSE(shown(again, "HUD/ReturnPlayPanel"));
  EXPECT_TRUE(shown(again, "HUD/Start_Button"));
  EXPECT_TRUE(shown(again, "Monster03_Left"));

  // The completion marker never arrived: no stage was recorded.
  for (const auto& [label, dump] : dumps) EXPECT_FALSE(dump["settings"].contains("stage")) << label;
}

TEST_F(StagePlay, SteerUntilTheCompletionMarkerArrives) {
  auto dumps = play("completion.json");
  ASSERT_EQ(dumps.size(), 2u);

  // A second of full pad to the right: 5 units a second, and the camera follows to within its
  // margin.
  const json& steered = dumps["steered"];
  const json* vessel = bs::test::findObject(steered, "Vessel");
  ASSERT_NE(vessel, nullptr);
  EXPECT_NEAR(vessel->at("position")[0].get<double>(), 61 * 5 / 60.0, 0.01);
  const double cameraX =
      bs::test::findObject(steered, "Camera_Control")->at("position")[0].get<double>();
  EXPECT_LE(std::abs(cameraX - vessel->at("position")[0].get<double>()), 1.0);
  EXPECT_GT(cameraX, 3.9);
  EXPECT_EQ(steered["score"], 110);

  // The marker reaches the 3D completion controller: it logs, goes, shows the stage-completed
  // panel with the score and raises the stored stage to its own. No advert; the vessel still
  // hears its contacts and time runs on.
  const json& completed = dumps["completed"];
  EXPECT_EQ(completed["log"], json({"Game Completed"}));
  EXPECT_EQ(bs::test::findObject(completed, "TimeLine"), nullptr);
  EXPECT_TRUE(shown(completed, "HUD/GameCompletedPanel"));
  EXPECT_EQ(field(completed, "HUD/GameCompletedPanel/ScoreText", "Text", "text"), "110");
  EXPECT_FALSE(shown(completed, "HUD/ReturnPlayPanel"));
  EXPECT_EQ(completed["settings"]["stage"], 2);
  EXPECT_EQ(completed["settings"]["HighScoreBoard"], 110);
  EXPECT_EQ(completed["timeScale"], 1);
  EXPECT_EQ(field(completed, "Vessel", "BoxVolume", "enabled"), true);
  EXPECT_EQ(completed["adverts"]["interstitialShows"], 0);
}

}  // namespace
