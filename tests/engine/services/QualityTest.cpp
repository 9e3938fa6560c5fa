/*
 * Checks a list of quality presets and the current level, which is an index into that list.
 * Setting or stepping the level keeps it inside the list, and a call that really moves it adds one
 * to a change counter and records whether the change was flagged expensive. The LOD limit is
 * stored in the current preset, while the target frame rate is a value of its own. Each test
 * builds its own settings, and counters are compared with a reading taken earlier in the same
 * test, not with a fixed number.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/Quality.h"

namespace bs {
namespace {

TEST(QualityTest, DefaultPresetsClimbFromVeryLowToUltra) {
  const QualitySettings quality;
  ASSERT_EQ(quality.count(), 6);
  EXPECT_EQ(quality.level(), 3);
  EXPECT_EQ(quality.current().name, "High");

  const std::vector<std::string> names = {"Very Low", "Low",       "Medium",
                                          "High",     "Very High", "Ultra"};
  // These tables run parallel to the names, one entry per level from the lowest. Neighbours may be
  // equal here, so they are compared by value, while resolution scale and effect density must rise
  // strictly at each step.
  const std::vector<int> samples = {0, 0, 0, 2, 4, 4};
  const std::vector<int> lods = {2, 2, 1, 0, 0, 0};
  const auto& presets = quality.presets();
  for (std::size_t i = 0; i < presets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(presets[i].name, names[i]);
    EXPECT_EQ(presets[i].multisampling, samples[i]);
    EXPECT_EQ(presets[i].lodLimit, lods[i]);
    if (i > 0) {
      EXPECT_GT(presets[i].resolutionScale, presets[i - 1].resolutionScale);
      EXPECT_GT(presets[i].effectDensity, presets[i - 1].effectDensity);
    }
  }
  EXPECT_FLOAT_EQ(presets.front().resolutionScale, 0.5f);
  EXPECT_FLOAT_EQ(presets.back().resolutionScale, 1.0f);
  EXPECT_FLOAT_EQ(presets.front().effectDensity, 0.25f);
  EXPECT_FLOAT_EQ(presets.back().effectDensity, 1.0f);
}

TEST(QualityTest, SetLevelClampsToTheList) {
  const struct {
    int requested;
    int expected;
  } cases[] = {{-5, 0}, {0, 0}, {2, 2}, {5, 5}, {6, 5}, {99, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    // A new object for each case starts again at level 3. With a shared one, a request of 99 that
    // was simply ignored would still read 5 from the case before.
    QualitySettings quality;
    quality.setLevel(c.requested);
    EXPECT_EQ(quality.level(), c.expected);
  }
}

TEST(QualityTest, SteppingStopsAtBothEnds) {
  QualitySettings quality;
  quality.setLevel(1);
  quality.decreaseLevel();
  EXPECT_EQ(quality.level(), 0);
  // Read after the step from 1 to 0, so that the next step down, which has nowhere to go, must
  // leave both level and counter as they are.
  const std::uint64_t atBottom = quality.changes();
  quality.decreaseLevel();
  EXPECT_EQ(quality.level(), 0);
  EXPECT_EQ(quality.changes(), atBottom);

  // Five steps from level 0 land exactly on 5, the last of the six presets; the sixth step below
  // is the one that must do nothing.
  for (int i = 0; i < 5; ++i) quality.increaseLevel();
  EXPECT_EQ(quality.level(), 5);
  EXPECT_EQ(quality.current().name, "Ultra");
  const std::uint64_t atTop = quality.changes();
  quality.increaseLevel();
  EXPECT_EQ(quality.level(), 5);
  EXPECT_EQ(quality.changes(), atTop);
}

TEST(QualityTest, ChangesCountAndRememberTheExpensiveFlag) {
  QualitySettings quality;
  const std::uint64_t start = quality.changes();

  // Moves from the default level 3 to 1, a real change, so the counter goes up by one and the flag
  // becomes false.
  quality.setLevel(1, false);
  EXPECT_EQ(quality.changes(), start + 1);
  EXPECT_FALSE(quality.lastChangeWasExpensive());

  // The same level again is no change, so the flag of the real last change stays.
  quality.setLevel(1, true);
  EXPECT_EQ(quality.changes(), start + 1);
  EXPECT_FALSE(quality.lastChangeWasExpensive());

  quality.increaseLevel(true);
  EXPECT_EQ(quality.changes(), start + 2);
  EXPECT_TRUE(quality.lastChangeWasExpensive());

  quality.decreaseLevel(false);
  EXPECT_EQ(quality.changes(), start + 3);
  EXPECT_FALSE(quality.lastChangeWasExpensive());
}

TEST(QualityTest, LodLimitBelongsToTheCurrentLevel) {
  QualitySettings quality;
  quality.setLevel(2);
  EXPECT_EQ(quality.lodLimit(), 1);

  const std::uint64_t before = quality.changes();
  // Writes into the preset of level 2 and counts as a change although the level stays the same.
  // Because the value lives in the preset, going to level 0 shows that level's own limit of 2, and
  // coming back finds the 3 again.
  quality.setLodLimit(3);
  EXPECT_EQ(quality.lodLimit(), 3);
  EXPECT_EQ(quality.presets()[2].lodLimit, 3);
  EXPECT_EQ(quality.changes(), before + 1);

  quality.setLevel(0);
  EXPECT_EQ(quality.lodLimit(), 2);
  quality.setLevel(2);
  EXPECT_EQ(quality.lodLimit(), 3);

  // Negative limits are raised to 0.
  quality.setLodLimit(-4);
  EXPECT_EQ(quality.lodLimit(), 0);
}

TEST(QualityTest, TargetFrameRate) {
  QualitySettings quality;
  EXPECT_EQ(quality.targetFrameRate(), -1);
  const struct {
    int requested;
    int expected;
  } cases[] = {{60, 60}, {1, 1}, {0, -1}, {-1, -1}, {-30, -1}};
  // One object serves all the cases, so the 0 that follows 1 must actively put the rate back to
  // -1; ignoring it would leave 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    quality.setTargetFrameRate(c.requested);
    EXPECT_EQ(quality.targetFrameRate(), c.expected);
  }
}

TEST(QualityTest, CustomPresets) {
  // An empty list is refused at construction, as no level could index it.
  EXPECT_THROW(QualitySettings(std::vector<QualityPreset>{}), std::invalid_argument);

  QualitySettings quality({{"Low", 0.5f, 0, 0.5f, 1}, {"High", 1.0f, 4, 1.0f, 0}});
  EXPECT_EQ(quality.count(), 2);
  EXPECT_EQ(quality.level(), 1);  // The default level, clamped to the shorter list.
  EXPECT_EQ(quality.current().name, "High");

  // The second argument picks the starting level; with one preset, 0 is the single valid index.
  const QualitySettings low({{"Only", 1.0f, 0, 1.0f, 0}}, 0);
  EXPECT_EQ(low.level(), 0);
  // A list without the default level's name starts at its top.
  const QualitySettings unnamed(
      {{"A", 0.5f, 0, 0.5f, 1}, {"B", 0.7f, 0, 0.7f, 0}, {"C", 1.0f, 0, 1.0f, 0}});
  EXPECT_EQ(unnamed.level(), 2);
}

TEST(QualityTest, LevelsAreFoundByName) {
  const QualitySettings quality;
  // Listed in level order, so the position in this array is the index that find must return.
  const std::string_view names[] = {QualitySettings::kVeryLow,  QualitySettings::kLow,
                                    QualitySettings::kMedium,   QualitySettings::kHigh,
                                    QualitySettings::kVeryHigh, QualitySettings::kUltra};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(quality.find(names[i]), i) << names[i];
  EXPECT_EQ(quality.find(QualitySettings::kDefaultLevel), quality.level());
  // Names must match exactly: the trailing space is not trimmed, and a name that is not found
  // gives -1.
  EXPECT_EQ(quality.find("Medium "), -1);
  EXPECT_EQ(quality.find(""), -1);
}

}  // namespace
}  // namespace bs
