// Timed removers: delays in game time, and the end of a spawner they sit on.
#include <string>
#include <vector>

#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

struct Row {
  const char* name;
  double delay;
};

// clang-format off
const Row kRows[] = {
    {"Bird03LeftSourceHide_Script", 40},
    {"Bird03RightSourceHide_Script", 80},
    {"Dragon01_Hide_Script", 120},
    {"DragonBallHide1_Script", 5},
    {"DragonTurn_Hide_Scipt", 40},
    {"Dragon_Hide_Script", 50},
    {"EnemyBall_Hide_01", 35},
    {"FXHide_Script", 4},
    {"FXHideLarge_Script", 10},
    {"FXHideXLarge_Script", 14},
    {"FlyShip_Hide_01_Script", 7},
    {"GhostShip01SourceFXHide_Script", 30},
    {"GhostShip02SourceFXHide_Script", 168},
    {"GoldSourceHide_Script", 105},
    {"HeartPlusParticleFXHide_Script", 1},
    {"RopesLeft_Hide_Script", 6},
    {"SourceHide_Script", 90},
    {"SourceHide2_Script", 70},
    {"SourceHide3_Script", 115},
    {"Tunnel01_Hide_Script", 30},
    {"Tunnel_02B_Hide_Script", 20},
    {"WitchHide1_Script", 15},
};
// clang-format on

constexpr double kFrame = 1.0 / 60;

using RemoverTest = test::GameWorld;

Json carrier(const std::string& name, const Json& components) {
  return {{"name", name}, {"components", components}};
}

TEST_F(RemoverTest, EveryRemoverDestroysItsObjectItsDelayAfterItsFirstFrame) {
  Json objects = Json::array();
  for (const Row& row : kRows) objects.push_back(carrier(row.name, {{row.name, Json::object()}}));
  load({{"objects", objects}});
  const double firstFrame = world->time().time() + kFrame;
  std::vector<ObjectRef> carriers;
  for (const Row& row : kRows) carriers.push_back(named(row.name));
  std::vector<double> removedAt(carriers.size(), -1);
  for (int i = 0; i < 170 * 60; ++i) {
    frame();
    for (std::size_t k = 0; k < carriers.size(); ++k) {
      if (!carriers[k] && removedAt[k] < 0) removedAt[k] = world->time().time() - firstFrame;
    }
  }
  for (std::size_t k = 0; k < carriers.size(); ++k) {
    EXPECT_GE(removedAt[k], kRows[k].delay - 1e-6) << kRows[k].name;
    EXPECT_LT(removedAt[k], kRows[k].delay + kFrame + 1e-6) << kRows[k].name;
  }
}

// FXHide_Script (4 s): 2 s of play, 10 s frozen, then 2 s more of play.
TEST_F(RemoverTest, FrozenTimeDoesNotCountTowardsTheDelay) {
  load({{"objects", {carrier("Smoke", {{"FXHide_Script", Json::object()}})}}});
  ObjectRef smoke = named("Smoke");
  seconds(2);
  world->time().setTimeScale(0);
  seconds(10);
  ASSERT_TRUE(smoke);
  world->time().setTimeScale(1);
  seconds(2 - 3 * kFrame);
  EXPECT_TRUE(smoke);
  seconds(4 * kFrame);
  EXPECT_FALSE(smoke);
}

// The gold spawner's first wait is 90 s and its period 2 s: copies at 90, 92, ..., 104 s, eight
// in all, and the spawner is gone at 105 s.
TEST_F(RemoverTest, ARemoverOnASpawnerEndsIt) {
  defineTemplate("Gold", Json::object());
  load({{"objects",
         {carrier("GoldSource", {{"Gold01_Source_Script", {{"Gold_01A_Template", "Gold"}}},
                                 {"GoldSourceHide_Script", Json::object()}})}}});
  ObjectRef source = named("GoldSource");
  auto golds = [&] {
    int n = 0;
    for (const auto& root : world->roots()) n += root->name() == "Gold";
    return n;
  };
  seconds(104.5);
  EXPECT_EQ(golds(), 8);
  EXPECT_TRUE(source);
  seconds(1);
  EXPECT_FALSE(source);
  seconds(20);
  EXPECT_EQ(golds(), 8);
}

}  // namespace
