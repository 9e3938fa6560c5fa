#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/options/PlayerOptions.h"
#include "game/performance/FPS.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

class FrameRateDisplayTest : public test::GameWorld {
 protected:
  void start(float interval) {
    load({{"objects",
           {{{"name", "Label"},
             {"components",
              {{"Text", Json::object()}, {"FPS", {{"UpdateInterval", interval}}}}}}}}});
  }
  Text& label() { return *named("Label").get<Text>(); }
  game::FPS& fps() { return *named("Label").get<game::FPS>(); }
};

TEST_F(FrameRateDisplayTest, TheCountIsColouredByRangeInThePaletteTheOptionsChose) {
  using Range = Color game::FPS::RangeColours::*;
  const struct {
    int frames;
    Range range;
  } cases[] = {{29, &game::FPS::RangeColours::low},
               {30, &game::FPS::RangeColours::middle},
               {50, &game::FPS::RangeColours::middle},
               {51, &game::FPS::RangeColours::high}};
  start(1000);
  frame();
  EXPECT_EQ(world->quality().targetFrameRate(), 1000);
  for (bool safe : {false, true}) {
    world->settings().set(std::string(game::PlayerOptions::kColourSafe), safe ? 1 : 0);
    const auto& palette = safe ? game::FPS::kColourSafeColours : game::FPS::kStandardColours;
    for (const auto& c : cases) {
      fps().UpdateFPS();  // start counting from here
      frames(c.frames);
      fps().UpdateFPS();
      EXPECT_EQ(label().text(), "FPS: " + std::to_string(c.frames));
      EXPECT_EQ(label().color(), palette.*c.range) << c.frames << (safe ? " colour-safe" : "");
    }
  }
}

TEST_F(FrameRateDisplayTest, TheDisplayWaitsWhileFrozenAndThenShowsEveryFrame) {
  start(1);
  frames(31, 1.0 / 32);  // the first of them is the behaviour's first frame
  EXPECT_EQ(label().text(), "");
  frame(1.0 / 32);
  EXPECT_EQ(label().text(), "FPS: 32");
  world->time().setTimeScale(0);
  frames(40, 1.0 / 32);
  EXPECT_EQ(label().text(), "FPS: 32");
  world->time().setTimeScale(1);
  frames(32, 1.0 / 32);
  // The number is a count of frames, not a rate: the 40 frozen frames add no time but are counted,
  // and with the 32 that complete the interval they make 72.
  EXPECT_EQ(label().text(), "FPS: 72");
}

TEST_F(FrameRateDisplayTest, WithoutALabelItOnlyCounts) {
  load({{"objects", {{{"name", "Label"}, {"components", {{"FPS", {{"UpdateInterval", 0.5}}}}}}}}});
  frames(60);
  EXPECT_EQ(world->quality().targetFrameRate(), 1000);
}

class LowestQualityTest : public test::GameWorld {};

TEST_F(LowestQualityTest, EveryActivationLeavesTheLowestLevel) {
  load({{"objects",
         {{{"name", "Tuner"}, {"components", {{"Lowest_Quality_At_Start", Json::object()}}}}}}});
  QualitySettings& quality = world->quality();
  // The second pass starts from level 5 and limits of 5, so the values it expects can only come
  // from the reactivation.
  for (int activation = 0; activation < 2; ++activation) {
    SCOPED_TRACE(activation);
    EXPECT_EQ(quality.level(), 0);
    EXPECT_EQ(quality.presets()[2].lodLimit, 0);
    EXPECT_EQ(quality.presets()[1].lodLimit, 1);
    EXPECT_EQ(quality.presets()[0].lodLimit, 2);
    // The automatic quality has raised the level and someone changed the limits.
    for (int level : {0, 1, 2}) {
      quality.setLevel(level);
      quality.setLodLimit(5);
    }
    quality.setLevel(5);
    named("Tuner").setActive(false);
    named("Tuner").setActive(true);
  }
}

}  // namespace
