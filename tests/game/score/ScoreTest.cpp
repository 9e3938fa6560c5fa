#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/score/Score_Script.h"
#include "tests/game/stage/StageScene.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

using game::Score_Script;

class ScoreTest : public GameWorld {
 protected:
  // Loads the scene and runs its first frame, in which its behaviours start.
  void enter(const Json& scene) {
    load(scene);
    frame();
  }
  std::string text(const std::string& path) { return named(path).get<Text>()->text(); }
};

TEST_F(ScoreTest, LabelsShowTheRunningScoreInDecimal) {
  // The panel's copy comes first in scene order, so it shows the label as last written.
  enter({{"objects",
          Json::array({{{"name", "Panel"},
                        {"components",
                         {{"PanelScoreUpdate_Script", {{"GameComplateScoreText", "PanelScore"}}}}}},
                       stage::label("PanelScore"),
                       stage::label("MenuScoreText"),
                       {{"name", "Score"}, {"components", {{"Score_Script", Json::object()}}}}})}});
  const struct {
    std::int32_t score;
    const char* shown;
  } cases[] = {{0, "0"},
               {1234567, "1234567"},
               {-50, "-50"},
               {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
  for (const auto& c : cases) {
    Score_Script::Score = c.score;
    frame();
    EXPECT_EQ(text("MenuScoreText"), c.shown);
    frame();
    EXPECT_EQ(text("PanelScore"), c.shown);
  }
}

TEST_F(ScoreTest, TheBestScoreIsShownOnceAsStoredAtCreation) {
  const Json scene = {
      {"objects", Json::array({stage::label("Best"),
                               {{"name", "HighScore"},
                                {"components", {{"HighScore_Script", {{"EndScore", "Best"}}}}}}})}};
  enter(scene);
  EXPECT_EQ(text("Best"), "0");  // first run: nothing stored
  world->settings().set("HighScoreBoard", 1500);
  frames(3);
  EXPECT_EQ(text("Best"), "0");
  enter(scene);
  EXPECT_EQ(text("Best"), "1500");
}

TEST_F(ScoreTest, StoredProgressAndBestScoreOnlyRise) {
  const struct {
    std::optional<int> stored;
    int offered;
    int expected;
  } cases[] = {{std::nullopt, 1, 1}, {2, 3, 3}, {3, 3, 3}, {5, 3, 5}, {1, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    for (const char* setting : {"stage", "HighScoreBoard"}) {
      world->settings().erase(setting);
      if (c.stored) world->settings().set(setting, *c.stored);
    }
    game::raiseStageProgress(*world, c.offered);
    Score_Script::Score = c.offered;
    game::raiseBestScore(*world);
    EXPECT_EQ(world->settings().get("stage"), c.expected);
    EXPECT_EQ(world->settings().get("HighScoreBoard"), c.expected);
  }
  world->settings().set("HighScoreBoard", 1500);
  Score_Script::Score = 1600;
  game::raiseBestScore(*world);
  Score_Script::Reset();  // the game-over controller's reset leaves the best score
  game::raiseBestScore(*world);
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 1600);
}

}  // namespace
}  // namespace bs::test
