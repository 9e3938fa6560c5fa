// broadside-sim --autoplay through the real binary: the pilot wins the first stage from a fresh
// start, plays on from the main menu, and on small stages of its own (tests/fixtures/autoplay,
// built from the shipped stage kit) shows that it hits, spares birds, dodges and tells how a
// stage ended.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = bs::test::ToolResult;

class Autoplay : public bs::test::ToolTest {
 protected:
  Result autoplay(const std::string& args, const std::string& settings = "settings") {
    return run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
               (dir_ / settings).string() + " --autoplay " + args);
  }

  // The fixture stages beside the shipped templates, sounds and advert units.
  std::string fixtureAssets() {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets);
    for (const char* shipped : {"templates", "sounds", "config"}) {
      fs::create_directory_symlink(fs::path(BROADSIDE_ASSETS_DIR) / shipped, assets / shipped);
    }
    fs::create_directory_symlink(fs::path(BROADSIDE_TEST_FIXTURES) / "autoplay" / "scenes",
                                 assets / "scenes");
    // The shipped templates' styles (a copy: a data file may not link out of its folder).
    fs::copy_file(fs::path(BROADSIDE_ASSETS_DIR) / "styles.json", assets / "styles.json");
    return assets.string();
  }
};

TEST_F(Autoplay, WinsTheFirstStageFromAFreshStart) {
  const Result r = autoplay("--scene 2 --seed 7");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = r.dumps();
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const json& stage = lines[0];
  EXPECT_EQ(stage["scene"], "2");
  EXPECT_EQ(stage["stage"], 1);
  EXPECT_EQ(stage["outcome"], "won");
  EXPECT_EQ(stage["how"], "completion marker");
  EXPECT_NEAR(stage["seconds"].get<double>(), 75.0, 1.0);  // the finish buoy's voyage
  EXPECT_GT(stage["score"].get<int>(), 0);
  EXPECT_GT(stage["hits"].get<int>(), 0);
  EXPECT_GE(stage["shots"].get<int>(), stage["hits"].get<int>());
  EXPECT_EQ(stage["birdHits"], 0);
  EXPECT_GT(stage["health"].get<double>(), 0.0);
  EXPECT_EQ(stage["cannon"], "general");  // nothing is affordable from a fresh start
  EXPECT_EQ(stage["settings"]["stage"], 1);
  EXPECT_EQ(stage["settings"]["HighScoreBoard"], stage["score"]);

  // The same seed plays the same game.
  EXPECT_EQ(autoplay("--scene 2 --seed 7", "again").out, r.out);
}

TEST_F(Autoplay, PlaysOnFromTheMainMenu) {
  const Result r = autoplay("--seed 7");
  const auto lines = r.dumps();
  ASSERT_GE(lines.size(), 3u) << r.out << r.err;
  const json& first = lines[0];
  EXPECT_EQ(first["scene"], "2");
  EXPECT_EQ(first["outcome"], "won");
  EXPECT_GE(first["settings"]["stage"].get<int>(), 1);
  EXPECT_EQ(lines[1]["scene"], "3");  // Next took it on to stage 2
  // In stage 2's shop the score carried over, with the rewarded advert's 2000, buys a cannon.
  if (first["score"].get<int>() + 2000 >= 2500) {
    EXPECT_NE(lines[1]["cannon"], "general");
  }

  const json& summary = lines.back();
  ASSERT_EQ(summary["summary"], true) << r.out;
  int won = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) won += lines[i]["outcome"] == "won";
  EXPECT_EQ(summary["won"], won);
  EXPECT_GE(summary["played"].get<int>(), won);
  EXPECT_EQ(summary["settings"], lines[lines.size() - 2]["settings"]);
  EXPECT_EQ(r.status, lines[lines.size() - 2]["outcome"] == "stuck" ? 1 : 0) << r.out;
  // Once every stage is won, the closing scene takes the game back to the main menu by itself.
  if (summary["won"] == 5) {
    EXPECT_EQ(summary["finished"], true) << r.out;
  }
}

TEST_F(Autoplay, SaysHowEachStageEnded) {
  struct Case {
    const char* scene;
    int status;
    const char* outcome;
    const char* how;
    int minScore;
    int maxScore;
    double health;  // at the end; negative: not checked
  };
  const Case cases[] = {
      {"Shot", 0, "won", "completion marker", 10, 1000, 156},
      // The only monster sits behind a bird: a shot through the bird would cost 50.
      {"Spared", 0, "won", "completion marker", 0, 0, 156},
      {"Dodged", 0, "won", "completion marker", 0, 0, 156},
      {"Boss", 0, "won", "boss destroyed", 2000, 2000, 156},  // its bonus
      {"WitchEscapes", 0, "lost", "witch reached the cube", 0, 0, -1},
      {"Sunk", 0, "lost", "vessel destroyed", 0, 0, -1},
      {"Endless", 1, "stuck", "no end after 300 s of play", 0, 0, -1},
  };
  const std::string assets = fixtureAssets();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const Result r =
        autoplay("--assets " + assets + " --seed 3 --scene " + c.scene, std::string(c.scene));
    EXPECT_EQ(r.status, c.status) << r.err;
    const auto lines = r.dumps();
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const json& stage = lines[0];
    EXPECT_EQ(stage["scene"], c.scene);
    EXPECT_EQ(stage["outcome"], c.outcome);
    EXPECT_EQ(stage["how"], c.how);
    EXPECT_GE(stage["score"].get<int>(), c.minScore);
    EXPECT_LE(stage["score"].get<int>(), c.maxScore);
    if (c.health >= 0) {
      EXPECT_EQ(stage["health"], c.health);
    }
  }
}

TEST_F(Autoplay, RefusesWhatItCannotPlay) {
  for (const char* args :
       {"--scenario s.json", "--scene TQD_PanelStages", "--scene Nowhere",
        "--scene 2 --cannon Cannon_09", "--scene 2 --passive --cannon general"}) {
    SCOPED_TRACE(args);
    const Result r = autoplay(std::string(args) + " --seed 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
