// The shipped game as a player meets it: every stage run through, won and lost, and whole paths
// from the main menu, each as a broadside-sim scenario over the shipped scenes and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "game/Game.h"
#include "game/stage/Stages.h"
#include "tests/support/Dumps.h"

namespace {
using namespace bs;

const char* const kCompleted = "Kit/HUD/GameCompletedPanel";
const char* const kLost = "Kit/HUD/ReturnPlayPanel";

class ShippedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsDir_ = std::filesystem::temp_directory_path() /
                   ("broadside-content-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(settingsDir_);
    registerShippedTypes(types_);
  }
  void TearDown() override { std::filesystem::remove_all(settingsDir_); }

  // Runs the steps as one scenario (a fresh run of the program) and returns its dumps by label.
  std::map<std::string, Json> play(const Json& steps, std::uint64_t seed = 11) {
    return playWith(Json::object(), steps, seed);
  }
  // The same, with stored settings in place before the run.
  std::map<std::string, Json> playWith(const Json& settings, const Json& steps,
                                       std::uint64_t seed = 11) {
    game::resetGameStatics();
    RunnerOptions options;
    options.assetsDir = BROADSIDE_ASSETS_DIR;
    options.settingsDir = settingsDir_;
    options.echoLog = false;
    std::ostringstream out, err;
    int status = 0;
    {
      Runner runner(types_, gameRunnerHooks(), options, out, err);
      Json scenario = {{"dt", 1.0 / 60}, {"seed", seed}, {"steps", steps}};
      if (!settings.empty()) scenario["settings"] = settings;
      status = runner.runScenario(scenario);
    }
    game::resetGameStatics();
    EXPECT_EQ(status, 0) << err.str();
    std::map<std::string, Json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      Json d = Json::parse(line);
      const std::string label = d["label"];
      dumps[label] = std::move(d);
    }
    return dumps;
  }

  TypeRegistry types_;
  std::filesystem::path settingsDir_;
};

using test::field;
using test::findObject;
using test::shown;

int setting(const Json& dump, const char* name) { return dump["settings"].value(name, 0); }
// Whether the stage panel's button of stage n can be pressed; null when it is missing.
Json stageButtonOpen(const Json& dump, int n) {
  return field(dump, "Panel/" + std::to_string(n), "Button", "interactable");
}
float health(const Json& dump) {
  return field(dump, "Kit/Vessel", "CharacterControl_Script", "Heart");
}

Json step(const char* kind, Json value) {
  Json s = Json::object();
  s[kind] = std::move(value);
  return s;
}
Json until(const char* what, const char* name, double within) {
  Json condition = Json::object();
  condition[what] = name;
  Json s = step("until", std::move(condition));
  s["within"] = within;
  return s;
}

// Opens a stage straight from its scene and sets sail from the shop with the general cannon.
Json sail(const std::string& scene) {
  return Json::array({step("load", scene), step("frames", 1), step("click", "Return_Button")});
}
// Health enough for the vessel to outlast any stage's hazards.
Json unsinkable() {
  Json set = Json::object();
  set["object"] = "Kit/Vessel";
  set["type"] = "CharacterControl_Script";
  set["field"] = "Heart";
  set["value"] = 1e6;
  return step("set", std::move(set));
}
Json append(Json steps, const Json& more) {
  for (const Json& s : more) steps.push_back(s);
  return steps;
}

struct StageRun {
  const char* scene;
  double seconds;                   // how long the run goes on
  float dodge;                      // seconds of steering right first, out of the lane of fire
  const char* endedBy;              // the panel shown at the end, or null while play goes on
  int stageStored;                  // "stage" afterwards
  std::vector<const char*> copies;  // kinds of copies the stage's timetable makes
};

// Left alone after setting sail, with health enough to outlast every hazard (a vessel left alone
// sinks in every stage), every stage runs its timetable with the population bounded: the first
// two are won by their markers, the witch escapes, and the bosses wait.
TEST_F(ShippedContent, EveryStageRunsItsTimetableWithABoundedPopulation) {
  const StageRun runs[] = {
      {"2",
       90,
       0,
       kCompleted,
       1,
       {"Monster_01", "Monster_01Right", "Monster04", "Bird_01", "Bird_02", "Barrier_01",
        "Barrier_02", "Tunnel_01", "EnemyBallControl_01"}},
      {"3",
       120,
       0,
       kCompleted,
       2,
       {"GhostShip_Stage1", "GhostShip_Stage2", "Gold_01A_Template", "HeartPlus", "Monster_02",
        "Monster02_SourceFX", "Monster03_Left", "Bird03_Left", "Bird_03", "PirateFireBall",
        "EnemyBallControl_01", "Tunnel_02"}},
      {"4",
       150,
       0,
       nullptr,
       0,
       {"Monster_05", "Monster_06", "Monster_07", "Barrier_03", "Barrier_04", "Bird_02",
        "EnemyBallControl_01"}},
      {"5",
       150,
       0.8f,
       nullptr,
       0,
       {"Dragon_01", "DragonFireBall", "DragonSkull", "DragonFireBall_Low", "Tunnel_02",
        "Tunnel_04", "TunnelGate_01", "Bird_04", "EnemyBallControl_01"}},
      {"6",
       130,
       0,
       kLost,
       0,
       {"GameNext_Cube", "Monster_01", "Monster_01Right", "Bird_01", "Monster04"}},
  };
  for (const StageRun& run : runs) {
    SCOPED_TRACE(std::string("scene ") + run.scene);
    std::filesystem::remove_all(settingsDir_);
    Json steps = sail(run.scene);
    steps.push_back(unsinkable());
    if (run.dodge > 0) {
      steps.push_back(step("pad", {1, 0}));
      steps.push_back(step("seconds", run.dodge));
      steps.push_back(step("pad", {0, 0}));
    }
    const int slices = static_cast<int>(run.seconds / 5);
    for (int i = 0; i < slices; ++i) {
      steps.push_back(step("seconds", 5));
      steps.push_back(step("dump", "t" + std::to_string(i)));
    }
    const auto dumps = play(steps);
    ASSERT_EQ(dumps.size(), static_cast<std::size_t>(slices));

    std::set<std::string> seen;
    std::size_t most = 0;
    for (const auto& [label, d] : dumps) {
      most = std::max(most, d["objects"].size());
      for (const Json& o : d["objects"]) seen.insert(o["name"].get<std::string>());
    }
    // The kit's own objects (the HUD and its panels) and what the stage has
    // spawned at once: a spawner that never stops would pass this within seconds.
    EXPECT_LE(most, 320u);
    for (const char* copy : run.copies) EXPECT_TRUE(seen.count(copy)) << copy;

    const Json& last = dumps.at("t" + std::to_string(slices - 1));
    EXPECT_EQ(setting(last, "stage"), run.stageStored);
    for (const char* panel : {kCompleted, kLost}) {
      EXPECT_EQ(shown(last, panel), run.endedBy && std::string(run.endedBy) == panel) << panel;
    }
    if (!run.endedBy) {
      EXPECT_EQ(last["timeScale"], 1) << "still in play";
    }
  }
}

struct BossStage {
  const char* scene;
  const char* boss;
  glm::vec3 at;     // where a cannonball meets the boss
  int generalHits;  // general-cannon hits that bring it down
  int knifeHits;    // and hits of the strongest cannon, the knives: one a second at most
  int stageNo;
  int bonus;
  const char* next;  // the scene the panel's next button leads to
};

// Every boss falls to its count of hits, of the general cannon or the knives, and its death wins
// the stage: bonus, interstitial advert, stage-completed panel, progress and best score stored.
// Even the knives need more than 30 hits, so no boss fight is over in under half a minute.
TEST_F(ShippedContent, EveryBossStageIsWonByBringingDownItsBoss) {
  const BossStage stages[] = {
      {"4", "Monster_King", {0, 1.5f, 37}, 64, 32, 3, 2000, "5"},
      {"5", "Dragon_Boss", {0, 3.5f, 39}, 64, 32, 4, 2000, "6"},
      {"6", "Witch", {-2, 2, 32}, 96, 32, 5, 5000, "TQD_Finish"},
  };
  struct Cannon {
    const char* ball;
    int BossStage::*hits;
  };
  for (const BossStage& s : stages) {
    for (const Cannon& cannon : {Cannon{"Ball_01", &BossStage::generalHits},
                                 Cannon{"Ball_Cannon_03", &BossStage::knifeHits}}) {
      SCOPED_TRACE(std::string(s.scene) + " " + cannon.ball);
      const int hits = s.*cannon.hits;
      std::filesystem::remove_all(settingsDir_);
      Json steps = sail(s.scene);
      steps.push_back(unsinkable());
      steps.push_back(step("seconds", 1));
      for (int i = 0; i < hits; ++i) {
        if (i == hits - 1) steps.push_back(step("dump", "before"));
        Json spawn = Json::object();
        spawn["template"] = cannon.ball;
        spawn["position"] = {s.at.x, s.at.y, s.at.z};
        steps.push_back(step("spawn", std::move(spawn)));
        steps.push_back(step("seconds", 0.2));
      }
      steps.push_back(step("dump", "after"));
      // The interstitial advert covers the panel until the player closes it.
      for (const Json& next : {step("advert", "close"), step("click", "Next"), step("frames", 2),
                               step("dump", "next")}) {
        steps.push_back(next);
      }
      const auto dumps = play(steps);
      const Json& before = dumps.at("before");
      const Json& after = dumps.at("after");
      EXPECT_FALSE(shown(before, kCompleted)) << "one hit short";
      ASSERT_TRUE(shown(after, kCompleted));
      EXPECT_EQ(findObject(after, s.boss), nullptr) << "the boss is gone";
      EXPECT_EQ(setting(after, "stage"), s.stageNo);
      EXPECT_GE(after["score"].get<int>() - before["score"].get<int>(), s.bonus);
      EXPECT_EQ(setting(after, "HighScoreBoard"), after["score"].get<int>());
      EXPECT_EQ(after["adverts"]["interstitialShows"], 1);
      EXPECT_EQ(dumps.at("next")["scene"], s.next) << "the panel's next stage";
    }
  }
}

// Every stage can be lost: the back button's game over anywhere, the vessel's health where the
// monster king hurls urchins down the middle, and the witch's escape.
TEST_F(ShippedContent, EveryStageCanBeLost) {
  for (const std::string& scene : game::Stages::of(BROADSIDE_ASSETS_DIR).scenes()) {
    SCOPED_TRACE(scene);
    const auto dumps = play(append(
        sail(scene), {step("seconds", 3), step("click", "Back_Button"), step("dump", "quit")}));
    const Json& quit = dumps.at("quit");
    EXPECT_TRUE(shown(quit, kLost));
    EXPECT_EQ(quit["score"], 0) << "the game-over controller resets the running score";
  }

  // The vessel starts in the monster king's lane; left there, it sinks.
  const auto burnt = play(append(sail("4"), {until("object", kLost, 60), step("dump", "burnt")}));
  EXPECT_LE(health(burnt.at("burnt")), 0);
  EXPECT_EQ(burnt.at("burnt")["timeScale"], 0);

  const auto escaped =
      play(append(sail("6"), {unsinkable(), until("object", kLost, 130), step("dump", "escaped")}));
  const Json& e = escaped.at("escaped");
  EXPECT_GT(health(e), 0) << "lost to the cube, not to health";
  EXPECT_NEAR(e["time"].get<double>(), 120.2, 1.0);
  EXPECT_EQ(e["adverts"]["interstitialShows"], 1);
}

// The whole path: main menu, stage panel, stage 1 won, on to stage 2, lost there, played again,
// back to the main menu. Then a second run of the program finds the progress and the best score.
TEST_F(ShippedContent, APlayerGoesFromTheMenuThroughAStageAndBackAndTheGameRemembers) {
  const Json firstRun = Json::array({
      step("load", "TQD_MainMenu"),
      step("seconds", 3.5),  // the cover lifts
      step("click", "Skip"),
      step("frames", 1),
      step("click", "Play"),
      until("scene", "TQD_PanelStages", 10),
      step("frames", 1),
      step("dump", "panel"),
      step("click", "1"),
      until("scene", "2", 20),
      step("frames", 1),
      step("click", "Return_Button"),
      unsinkable(),  // the stage's hazards sink a vessel that sails on without steering
      until("object", kCompleted, 90),
      step("dump", "won"),
      step("click", "Next"),
      until("scene", "3", 5),
      step("frames", 1),
      step("click", "Return_Button"),
      step("seconds", 2),
      step("click", "Back_Button"),
      step("dump", "lost"),
      step("click", "Again"),
      step("frames", 2),
      step("dump", "again"),
      step("click", "Return_Button"),
      step("seconds", 1),
      step("click", "Back_Button"),
      step("click", "Menu"),
      until("scene", "TQD_MainMenu", 5),
      step("frames", 1),
      step("dump", "menu"),
  });
  auto dumps = play(firstRun);
  ASSERT_EQ(dumps.size(), 5u);

  const Json& panel = dumps.at("panel");
  EXPECT_EQ(panel["timeScale"], 1);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(stageButtonOpen(panel, n), n == 1) << "stage button " << n;
  }

  const Json& won = dumps.at("won");
  EXPECT_EQ(won["scene"], "2");
  EXPECT_EQ(setting(won, "stage"), 1);
  EXPECT_EQ(field(won, "Kit/Camera_Control", "AudioSource", "playing"), false)
      << "the completion stops the stage music";
  const int wonScore = won["score"];

  EXPECT_EQ(dumps.at("lost")["scene"], "3");
  EXPECT_TRUE(shown(dumps.at("lost"), kLost));
  const Json& again = dumps.at("again");
  EXPECT_EQ(again["scene"], "3");
  EXPECT_FALSE(shown(again, kLost)) << "a fresh stage";
  EXPECT_FLOAT_EQ(health(again), 156);
  EXPECT_EQ(again["timeScale"], 0) << "frozen in the shop";
  EXPECT_EQ(dumps.at("menu")["scene"], "TQD_MainMenu");

  // The next run: the stage panel opens stage 2, the main menu shows the best score.
  dumps = play({step("load", "TQD_PanelStages"), step("frames", 1), step("dump", "panel"),
                step("load", "TQD_MainMenu"), step("frames", 1), step("dump", "menu")});
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(stageButtonOpen(dumps.at("panel"), n), n <= 2) << "stage button " << n;
  }
  EXPECT_EQ(setting(dumps.at("menu"), "stage"), 1);
  EXPECT_EQ(field(dumps.at("menu"), "Menu/BestScore", "Text", "text"),
            std::to_string(std::max(wonScore, setting(dumps.at("menu"), "HighScoreBoard"))));
}

// Progress opens the stage buttons one by one; after the last stage the closing scene leads back
// to the main menu by itself.
TEST_F(ShippedContent, ProgressOpensTheStageButtonsAndTheLastStageLeadsHome) {
  for (int stored = 0; stored <= 5; ++stored) {
    SCOPED_TRACE(stored);
    std::filesystem::remove_all(settingsDir_);
    Json steps =
        Json::array({step("load", "TQD_PanelStages"), step("frames", 1), step("dump", "panel")});
    const auto dumps = playWith({{"stage", stored}}, steps);
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(stageButtonOpen(dumps.at("panel"), n), n <= stored + 1) << "stage button " << n;
    }
  }
  const auto home = play({step("load", "TQD_Finish"), step("seconds", 7), step("dump", "finale"),
                          until("scene", "TQD_MainMenu", 2), step("dump", "menu")});
  EXPECT_EQ(home.at("finale")["scene"], "TQD_Finish");
  EXPECT_EQ(home.at("menu")["scene"], "TQD_MainMenu");
}

// The shop's rewarded advert pays 2000 and the offer follows: two adverts buy the heavy cannon.
TEST_F(ShippedContent, RewardedAdvertsInTheShopPayForACannon) {
  // Each advert takes a moment to load, the first at the stage's start, the next after a showing.
  const auto dumps =
      play({step("load", "2"), step("seconds", 1), step("click", "Reward_Button"),
            step("advert", "watch"), step("dump", "one"), step("seconds", 1),
            step("click", "Reward_Button"), step("advert", "watch"), step("dump", "two"),
            step("click", "Cannon_01_Button"), step("click", "Return_Button"), step("frames", 2),
            step("dump", "armed")});
  const Json& one = dumps.at("one");
  EXPECT_EQ(one["score"], 2000);
  EXPECT_EQ(one["adverts"]["rewardedShows"], 1);
  ASSERT_TRUE(findObject(one, "Kit/HUD/ShopControl/Shop/Cannon_01_Button"));
  EXPECT_FALSE(shown(one, "Kit/HUD/ShopControl/Shop/Cannon_01_Button"))
      << "2000 is not enough for the heavy cannon";
  EXPECT_TRUE(shown(dumps.at("two"), "Kit/HUD/ShopControl/Shop/Cannon_01_Button"));

  const Json& armed = dumps.at("armed");
  EXPECT_EQ(armed["score"], 1500);
  EXPECT_TRUE(shown(armed, "Kit/Vessel/Cannon_01"));
  EXPECT_TRUE(shown(armed, "Kit/HUD/Shot_Button_Cannon_01"));
  EXPECT_FALSE(shown(armed, "Kit/Vessel/Cannon_General"));
  EXPECT_EQ(armed["timeScale"], 1);
  EXPECT_EQ(field(armed, "Kit/Camera_Control", "AudioSource", "playing"), true)
      << "the stage music";
}

}  // namespace
