#include "engine/services/Quality.h"
#include "game/performance/Auto_Quality_FPS.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

// Frame times here are powers of two, so that sums of them are exact.
class AutoQualityTest : public test::GameWorld {
 protected:
  // Loads the behaviour with these fields at this quality level. The next frame is its first.
  void start(const Json& fields = Json::object(), int level = 3) {
    load({{"objects", {{{"name", "Quality"}, {"components", {{"Auto_Quality_FPS", fields}}}}}}});
    world->quality().setLevel(level);
    firstLine = world->log().nextSequence();
  }
  // The lines written since start().
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const LogEntry& e : world->log().since(firstLine)) out.push_back(e.text);
    return out;
  }
  int windows() const {
    int n = 0;
    for (const std::string& line : said()) n += line.rfind("Current FPS = ", 0) == 0;
    return n;
  }
  Json dumped(const std::string& field) {
    const Component& c = *named("Quality").getByTypeName("Auto_Quality_FPS");
    return c.type()->field(field)->get(c);
  }
  int level() const { return world->quality().level(); }

  std::uint64_t firstLine = 0;
};

TEST_F(AutoQualityTest, TheFirstWindowEndsSevenSecondsAfterTheStart) {
  start();
  frames(7 * 64 - 1, 1.0 / 64);
  EXPECT_TRUE(said().empty());
  frame(1.0 / 64);
  EXPECT_EQ(said(), (std::vector<std::string>{"Current FPS = 64",
                                              "Decreasing Quality Level from (3) to (2)"}));
  EXPECT_EQ(level(), 2);
}

TEST_F(AutoQualityTest, TheBandIncludesItsBoundsAndLengthensTheWindows) {
  const struct {
    int rate;
    const char* decision;
    int level;
    double nextWindow;
  } cases[] = {
      {32, "Decreasing Quality Level from (3) to (2)", 2, 2},
      {64, "Between min and max fps: No changes to the current quality level (3)", 3, 30},
      {128, "Between min and max fps: No changes to the current quality level (3)", 3, 30},
      {256, "Increasing Quality Level from (3) to (4)", 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    start({{"TargetFPS_min", 64}, {"TargetFPS_max", 128}});
    frames(7 * c.rate, 1.0 / c.rate);
    EXPECT_EQ(said(),
              (std::vector<std::string>{"Current FPS = " + std::to_string(c.rate), c.decision}));
    EXPECT_EQ(level(), c.level);
    EXPECT_EQ(dumped("Currently_CheckEvery"), c.nextWindow);
  }
}

TEST_F(AutoQualityTest, AtTheEndsOfTheScaleNothingChangesAndNoFramesAreSkipped) {
  const struct {
    int level;
    int rate;
    const char* line;
  } cases[] = {
      {0, 32, "Currently in the lowest quality level (0)"},
      {5, 256, "Currently in the highest quality level (5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    start(Json::object(), c.level);
    const auto changes = world->quality().changes();
    frames(7 * c.rate, 1.0 / c.rate);
    EXPECT_EQ(said().back(), c.line);
    frames(2 * c.rate, 1.0 / c.rate);  // the next window follows at once
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(level(), c.level);
    EXPECT_EQ(world->quality().changes(), changes);
  }
}

TEST_F(AutoQualityTest, TheFramesAfterAChangeAreLeftOutOfTheMeasurement) {
  start();
  frames(7 * 32, 1.0 / 32);
  ASSERT_EQ(level(), 2);
  frames(5, 0.5);  // the new level takes hold slowly
  frames(2 * 32 - 1, 1.0 / 32);
  EXPECT_EQ(windows(), 1);
  frame(1.0 / 32);
  EXPECT_EQ(windows(), 2);
  EXPECT_EQ(dumped("Current_FPS"), 32);
  EXPECT_EQ(level(), 1);
}

TEST_F(AutoQualityTest, ItSettlesOnceTheWindowsReachTheStayTime) {
  // 32 fps throughout: 3 -> 2 -> 1 -> 0, then the lowest level for good. Windows are 2 s, so
  // the 58th brings the total to 5 + 116 s; the three changes skipped 15 frames of 1/32 s.
  start();
  const int settleFrame = (5 + 58 * 2) * 32 + 3 * 5;
  frames(settleFrame - 1, 1.0 / 32);
  ASSERT_EQ(windows(), 57);
  frame(1.0 / 32);
  const std::vector<std::string> lines = said();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "The most used quality level is (0).");
  EXPECT_EQ(lines.back(), "And that's the current quality level.");
  EXPECT_EQ(dumped("SaveHowManyTimesTheCurrentQualityWasUsed_Array"), Json({56, 1, 1, 0, 0, 0}));
  EXPECT_EQ(dumped("enabled"), false);
  frames(10 * 32, 1.0 / 256);  // settled: fast frames change nothing any more
  EXPECT_EQ(said(), lines);
  EXPECT_EQ(level(), 0);
}

TEST_F(AutoQualityTest, SettlingPicksTheLowestOfTheMostUsedLevels) {
  start({{"StayOnTheMostUsedQualitySettingsAfter", 10}});
  frames(7 * 32, 1.0 / 32);  // 3 -> 2
  frames(5, 1.0 / 256);
  frames(2 * 256, 1.0 / 256);  // 2 -> 3
  frames(5, 1.0 / 256);
  frames(2 * 256, 1.0 / 256);  // 3 -> 4; the total is 11 s
  const std::vector<std::string> lines = said();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"Increasing Quality Level from (3) to (4)",
                                      "The most used quality level is (2).",
                                      "Changing quality level from (4) to (2)."}));
  EXPECT_EQ(dumped("SaveHowManyTimesTheCurrentQualityWasUsed_Array"), Json({0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(level(), 2);
}

TEST_F(AutoQualityTest, SettlingBeforeAnyWindowPicksTheLowestLevel) {
  start({{"StayOnTheMostUsedQualitySettingsAfter", 3}});
  frames(5 * 32 + 1, 1.0 / 32);
  EXPECT_EQ(said(), (std::vector<std::string>{"The most used quality level is (0).",
                                              "Changing quality level from (3) to (0)."}));
  EXPECT_EQ(level(), 0);
}

TEST_F(AutoQualityTest, FrozenFramesCountButAddNoTime) {
  start();
  frames(32, 1.0 / 32);
  world->time().setTimeScale(0);
  frames(64, 1.0 / 32);  // the start delay counts game time: it stands still
  world->time().setTimeScale(1);
  frames(4 * 32, 1.0 / 32);
  ASSERT_EQ(dumped("OK_To_Start_Counting"), true);
  frames(32, 1.0 / 32);
  world->time().setTimeScale(0);  // the shop opens in the middle of a window
  frames(64, 1.0 / 32);
  EXPECT_EQ(windows(), 0);
  world->time().setTimeScale(1);
  frames(31, 1.0 / 32);
  EXPECT_EQ(windows(), 0);
  frame(1.0 / 32);
  // 128 frames in 2 s of game time: the window that spans the freeze reads above the real rate.
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(dumped("Current_FPS"), 64);
}

TEST_F(AutoQualityTest, WithoutTheLogItStillChangesTheLevel) {
  start({{"ShowDebugLog", false}});
  frames(7 * 32, 1.0 / 32);
  EXPECT_TRUE(said().empty());
  EXPECT_EQ(level(), 2);
}

}  // namespace
