// Timed removers: delays in game time, and the end of a spawner they sit on.
#include <algorithm>
#include <string>
#include <vector>

#include "game/enemies/TimedRemovers.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

// A few removers' delays, as the stages were tuned: independent of the table in
// TimedRemovers.cpp, so a change there that nobody meant shows.
struct RemoverDelay {
  const char* name;
  double delay;
};
const RemoverDelay kRemoverDelays[] = {
    {"FXHide_Script", 4},
    {"HeartPlusParticleFXHide_Script", 1},
    {"SourceHide2_Script", 70},
    {"GhostShip02SourceFXHide_Script", 168},
};

using RemoverTest = test::GameWorld;

Json carrier(const std::string& name, const Json& components) {
  return {{"name", name}, {"components", components}};
}

TEST_F(RemoverTest, EveryRemoverDestroysItsObjectItsDelayAfterItsFirstFrame) {
  const auto removers = game::removerVariants();
  double longest = 0;
  Json objects = Json::array();
  for (const game::RemoverVariant& remover : removers) {
    const std::string name(remover.name);
    objects.push_back(carrier(name, {{name, Json::object()}}));
    longest = std::max(longest, remover.delay);
  }
  load({{"objects", objects}});
  const double firstFrame = world->time().time() + kFrame;
  std::vector<ObjectRef> carriers;
  for (const game::RemoverVariant& remover : removers) {
    carriers.push_back(named(std::string(remover.name)));
  }
  std::vector<double> removedAt(carriers.size(), -1);
  for (int i = 0; i < static_cast<int>((longest + 2) * 60); ++i) {
    frame();
    for (std::size_t k = 0; k < carriers.size(); ++k) {
      if (!carriers[k] && removedAt[k] < 0) removedAt[k] = world->time().time() - firstFrame;
    }
  }
  for (std::size_t k = 0; k < carriers.size(); ++k) {
    SCOPED_TRACE(std::string(removers[k].name));
    EXPECT_GE(removedAt[k], removers[k].delay - 1e-6);
    EXPECT_LT(removedAt[k], removers[k].delay + kFrame + 1e-6);
  }
  for (const RemoverDelay& spot : kRemoverDelays) {
    const auto it =
        std::find_if(removers.begin(), removers.end(),
                     [&](const game::RemoverVariant& r) { return r.name == spot.name; });
    ASSERT_NE(it, removers.end()) << spot.name;
    EXPECT_EQ(it->delay, spot.delay) << spot.name;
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
