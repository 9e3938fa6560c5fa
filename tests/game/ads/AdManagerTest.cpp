/*
 * Plays adverts through the local service and checks what the manager does with them: loading,
 * freezing time, paying rewards, replacing used adverts and retrying failed loads. enter() loads a
 * scene and runs the frame in which the manager starts its loads; a test then waits for them, asks
 * for an advert and runs a frame before looking at what opened. Closing or watching it likewise
 * needs a frame before the outcome is checked. The score is a static, so it carries over from one
 * advert to the next within a test.
 */
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/adverts/AdvertUnits.h"
#include "engine/adverts/LocalAdvertService.h"
#include "game/ads/AD_Manager.h"
#include "game/score/Score_Script.h"
#include "game/shop/Shop_Control_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

using game::AD_Manager;
using game::Score_Script;

Json manager(const std::string& name = "Ads") {
  return {{"name", name}, {"components", {{"AD_Manager", Json::object()}}}};
}

class AdManagerTest : public GameWorld {
 protected:
  // Loads the scene and runs its first frame, in which its behaviours start.
  void enter(const Json& scene) {
    load(scene);
    frame();
  }
  LocalAdvertService& service() { return *world->system<LocalAdvertService>(); }
  AD_Manager& ads(const std::string& name = "Ads") { return *named(name).get<AD_Manager>(); }
  // Shows the rewarded advert once it has loaded, asked for by `shop` when given, and lets the
  // player watch it to the end.
  void watchRewarded(game::Shop_Control_Script* shop = nullptr) {
    // Gives the advert time to load, since a request made while it is loading opens nothing. This
    // also lets callers watch several in a row, each time with the replacement.
    seconds(1);
    if (shop) {
      shop->ShowRewardedAd();
    } else {
      // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
      ASSERT_TRUE(AD_Manager::ShowRewardedIfLoaded());
    }
    frame();
    EXPECT_EQ(world->time().timeScale(), 0);
    ASSERT_TRUE(service().watchOpen());
    frame();
  }
};

TEST_F(AdManagerTest, StartsByLoadingOneAdvertOfEachKindUnderTheConfiguredUnits) {
  // Set before enter(), because the manager starts its loads in that first frame, and cleared
  // straight after so that later tests get the default unit. The rewarded unit is left unset and
  // falls back to the sample one.
  ASSERT_EQ(setenv(kInterstitialUnitVariable, "stage-break", 1), 0);
  enter({{"objects", Json::array({manager()})}});
  unsetenv(kInterstitialUnitVariable);
  EXPECT_EQ(AD_Manager::Current.get(), &ads());
  ASSERT_TRUE(ads().interstitial && ads().rewardedAd);
  EXPECT_EQ(ads().interstitial->unitId(), "stage-break");
  EXPECT_EQ(ads().rewardedAd->unitId(), LocalAdvertService::kSampleRewardedUnit);
  seconds(1);
  EXPECT_TRUE(ads().interstitial->isLoaded());
  EXPECT_TRUE(ads().rewardedAd->isLoaded());
}

TEST_F(AdManagerTest, TheInterstitialFreezesTheGameAndIsReplacedWhenClosed) {
  enter({{"objects", Json::array({manager()})}});
  seconds(1);
  const Advert* shown = ads().interstitial.get();
  AD_Manager::ShowInterstitial();
  frame();
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial);
  EXPECT_EQ(world->time().timeScale(), 0);

  service().closeOpen();
  frame();
  EXPECT_EQ(world->time().timeScale(), 0);  // the stage's panel decides what follows
  EXPECT_NE(ads().interstitial.get(), shown);
  seconds(1);
  EXPECT_TRUE(ads().interstitial->isLoaded());
}

TEST_F(AdManagerTest, EveryWatchedRewardedAdvertPays2000AndLetsTimeRun) {
  enter({{"objects", Json::array({manager()})}});
  EXPECT_FALSE(AD_Manager::ShowRewardedIfLoaded());  // still loading: nothing opens
  frame();
  EXPECT_EQ(service().open(), OpenAdvert::None);

  Score_Script::Score = 500;
  service().setReward({"Coins", 7});  // what the service reports is not read
  watchRewarded();
  EXPECT_EQ(Score_Script::Score, 2500);
  EXPECT_EQ(world->time().timeScale(), 1);
  watchRewarded();
  EXPECT_EQ(Score_Script::Score, 4500);

  // Closed before its end it pays nothing, and time runs again all the same.
  seconds(1);
  ASSERT_TRUE(AD_Manager::ShowRewardedIfLoaded());
  frame();
  service().closeOpen();
  frame();
  EXPECT_EQ(Score_Script::Score, 4500);
  EXPECT_EQ(world->time().timeScale(), 1);

  // Only 100 below the maximum, so adding 2000 must stop at the limit rather than wrap to a
  // negative score.
  Score_Script::Score = std::numeric_limits<std::int32_t>::max() - 100;
  watchRewarded();
  EXPECT_EQ(Score_Script::Score, std::numeric_limits<std::int32_t>::max());
}

TEST_F(AdManagerTest, ARewardRefreshesTheOfferOfTheShopThatAskedForIt) {
  if (!types.find("Shop_Control_Script")) GTEST_SKIP() << "no shop registered";
  Json shop = {{"Shop", "Shop"}};
  Json objects = Json::array({manager(), {{"name", "Shop"}}});
  // Each shop field holds the name of the object it refers to, so every field needs an object of
  // that name in the scene.
  for (const char* n : {"01", "02", "03"}) {
    const std::string buy = std::string("Cannon_") + n + "_Button";
    const std::string lock = std::string("Cannon_") + n + "Look_Button";
    shop[buy] = buy;
    shop[lock] = lock;
    objects.push_back({{"name", buy}});
    objects.push_back({{"name", lock}});
  }
  objects.push_back({{"name", "ShopControl"}, {"components", {{"Shop_Control_Script", shop}}}});
  // Set before the shop starts: 500 is too little for the first cannon. The reward's 2500 then
  // covers 01 and 02 but not 03, so both outcomes of the refresh are seen.
  Score_Script::Score = 500;
  enter({{"objects", objects}});
  EXPECT_FALSE(world->findPath("Cannon_01_Button")->activeSelf());

  watchRewarded(named("ShopControl").get<game::Shop_Control_Script>());
  EXPECT_EQ(Score_Script::Score, 2500);
  for (const char* n : {"01", "02"}) {
    EXPECT_TRUE(world->findPath(std::string("Cannon_") + n + "_Button")->activeSelf()) << n;
    EXPECT_FALSE(world->findPath(std::string("Cannon_") + n + "Look_Button")->activeSelf()) << n;
  }
  EXPECT_FALSE(world->findPath("Cannon_03_Button")->activeSelf());
  EXPECT_TRUE(world->findPath("Cannon_03Look_Button")->activeSelf());
  EXPECT_EQ(world->time().timeScale(), 1);  // with the shop still open
  EXPECT_TRUE(world->findPath("Shop")->activeSelf());
}

TEST_F(AdManagerTest, ARewardWithNoShopOrAGoneShopOnlyAddsToTheScore) {
  enter({{"objects", Json::array({manager()})}});
  watchRewarded();
  EXPECT_EQ(Score_Script::Score, 2000);

  // The shop that asked is gone before the reward comes.
  Object& shop = world->createObject("Shop");
  seconds(1);
  shop.add<game::Shop_Control_Script>().ShowRewardedAd();
  // Destroyed after asking but before the advert is watched. The advert must still open, pay its
  // 2000 on top of the first 2000 and let time run.
  world->destroy(shop);
  frame();
  ASSERT_TRUE(service().watchOpen());
  frame();
  EXPECT_EQ(Score_Script::Score, 4000);
  EXPECT_EQ(world->time().timeScale(), 1);
}

TEST_F(AdManagerTest, WithNoLiveManagerAdvertRequestsDoNothing) {
  AD_Manager::ShowInterstitial();
  EXPECT_FALSE(AD_Manager::ShowRewardedIfLoaded());
  enter({{"objects", Json::array({manager()})}});
  // Lets the adverts load, so that the refusals below come from the missing manager and not from
  // an unfinished load.
  seconds(1);
  enter({{"objects", Json::array()}});  // the manager goes with its scene
  EXPECT_FALSE(AD_Manager::Current);
  AD_Manager::ShowInterstitial();
  EXPECT_FALSE(AD_Manager::ShowRewardedIfLoaded());
  frame();
  EXPECT_EQ(service().open(), OpenAdvert::None);
}

TEST_F(AdManagerTest, TwoManagersInitialiseTheFirstOneFound) {
  enter({{"objects", Json::array({manager("First"), manager("Second")})}});
  EXPECT_EQ(AD_Manager::Current.get(), &ads("First"));
  EXPECT_TRUE(ads("First").interstitial && ads("First").rewardedAd);
  EXPECT_FALSE(ads("Second").interstitial || ads("Second").rewardedAd);
}

// Failed loads are retried after 1, 2, 4 ... seconds of real time, at most a minute apart, also
// while the game is frozen; a load that succeeds brings the pause back to a second.
TEST_F(AdManagerTest, FailedLoadsAreRetriedAfterDoublingPauses) {
  constexpr double dt = 0.05;
  // Both settings precede enter() so that the very first loads fail, and fail without delay; the
  // gaps measured are then the pauses alone.
  service().setFill(false);
  service().setLatency(0);
  enter({{"objects", Json::array({manager()})}});
  world->time().setTimeScale(0);

  struct Slot {
    const Advert* held(const AD_Manager& m) const {
      return interstitial ? static_cast<const Advert*>(m.interstitial.get()) : m.rewardedAd.get();
    }
    bool interstitial;
    // Null makes the first advert seen count as a request. It was made in enter()'s frame but is
    // noted one 0.05 s step later, so the first gap can read 0.95, within the tolerance of 2 * dt.
    const Advert* last = nullptr;
    std::vector<double> requests;  // real times at which a new advert object appeared
  };
  Slot slots[] = {{true, nullptr, {}}, {false, nullptr, {}}};
  const auto run = [&](double untilRealTime) {
    while (world->time().realTime() < untilRealTime) {
      frame(dt);
      for (Slot& s : slots) {
        const Advert* now = s.held(ads());
        if (now != s.last) s.requests.push_back(world->time().realTime());
        s.last = now;
      }
    }
  };
  // The request at index `from` is the starting point: times 10, 11 and 13 give 1 and 2 from index
  // 0, but only 2 from index 1.
  const auto gaps = [](const Slot& s, std::size_t from) {
    std::vector<double> g;
    for (std::size_t i = from + 1; i < s.requests.size(); ++i) {
      g.push_back(s.requests[i] - s.requests[i - 1]);
    }
    return g;
  };
  // These add up to 183 seconds, so the run of 184 just covers them all.
  const std::vector<double> expected = {1, 2, 4, 8, 16, 32, 60, 60};
  run(world->time().realTime() + 184);
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.interstitial ? "interstitial" : "rewarded");
    const std::vector<double> g = gaps(s, 0);
    ASSERT_GE(g.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(g[i], expected[i], 2 * dt) << i;
  }

  // The next retry fills; after that, a failure waits a second again.
  service().setFill(true);
  // The pause never exceeds 60 seconds, so 61 must contain a retry.
  run(world->time().realTime() + 61);
  ASSERT_TRUE(ads().interstitial->isLoaded() && ads().rewardedAd->isLoaded());
  service().setFill(false);
  for (Slot& s : slots) {
    SCOPED_TRACE(s.interstitial ? "interstitial" : "rewarded");
    s.interstitial ? AD_Manager::ShowInterstitial() : void(AD_Manager::ShowRewardedIfLoaded());
    frame(dt);
    ASSERT_TRUE(service().closeOpen());
    // The replacement requested on closing has not been noted yet, so it will get this index and
    // becomes the starting point for gaps(). Retries follow 1 and 3 seconds after it, both inside
    // the 3.5 second run.
    const std::size_t before = s.requests.size();
    run(world->time().realTime() + 3.5);
    const std::vector<double> g = gaps(s, before);
    ASSERT_GE(g.size(), 2u);
    EXPECT_NEAR(g[0], 1, 2 * dt);
    EXPECT_NEAR(g[1], 2, 2 * dt);
  }
}

}  // namespace
}  // namespace bs::test
