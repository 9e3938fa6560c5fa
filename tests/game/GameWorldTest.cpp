/*
 * Checks that the running score stops at the 32-bit limits instead of wrapping, and that the
 * stored stage and best score keep the highest value given.
 */
#include "engine/services/Settings.h"
#include "game/score/Score_Script.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

using GameStatics = test::GameWorld;

TEST_F(GameStatics, RunningScoreSaturatesAtTheLimitsOfItsType) {
  struct Case {
    std::int32_t start;
    std::int64_t delta;
    std::int32_t expected;
  };
  // 2147483600 + 100 would pass the maximum by 53, so it stops there. The minimum is written as
  // -2147483647 - 1 because 2147483648 does not fit an int.
  const Case cases[] = {
      {0, 10, 10},
      {2147483600, 100, 2147483647},
      {-2147483600, -100, -2147483647 - 1},
      {500, -5000, -4500},
  };
  for (const Case& c : cases) {
    game::Score_Script::Score = c.start;
    game::Score_Script::Add(c.delta);
    EXPECT_EQ(game::Score_Script::Score, c.expected) << c.start << " + " << c.delta;
  }
}

TEST_F(GameStatics, StoredProgressOnlyRises) {
  game::raiseStageProgress(*world, 3);
  game::raiseStageProgress(*world, 2);
  EXPECT_EQ(world->settings().get("stage"), 3);
  game::Score_Script::Score = 1600;
  game::raiseBestScore(*world);
  game::Score_Script::Score = 900;
  game::raiseBestScore(*world);
  EXPECT_EQ(world->settings().get("HighScoreBoard"), 1600);
}

}  // namespace
