#include <fstream>

#include "engine/ui/UiSystem.h"
#include "game/score/Score_Script.h"
#include "game/shop/Shop_Control_Script.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using game::Score_Script;
using game::Shop_Control_Script;

// Every object the shop shows or hides, in the order of the table below.
const char* const kElements[] = {
    "Shop",
    "Cover_Panel",
    "Cannon_General",
    "Shot_Button",
    "Shot_Button_Speed",
    "Cannon_01",
    "Cannon_02",
    "Cannon_03",
    "Shot_Button_Cannon_01",
    "Shot_Button_Cannon_02",
    "Shot_Button_Cannon_03",
    "Cannon_General_Button",
    "Cannon_GeneralTick_Button",
    "CannonG_Speed_Button",
    "CannonG_SpeedLook_Button",
    "CannonG_SpeedTick_Button",
    "Cannon_01_Button",
    "Cannon_02_Button",
    "Cannon_03_Button",
    "Cannon_01Look_Button",
    "Cannon_02Look_Button",
    "Cannon_03Look_Button",
    "Cannon_01Tick_Button",
    "Cannon_02Tick_Button",
    "Cannon_03Tick_Button",
};

class ShopTest : public test::GameWorld {
 protected:
  // Loads the stage with its shop at this running score and runs the shop's first frame.
  void open(int score) {
    // The score is static and survives a load, so each test has to set it. It is set before the
    // load because the offer made on the first frame depends on it.
    Score_Script::Score = score;
    std::ifstream file(std::string(BROADSIDE_TEST_FIXTURES) + "/game/shop/ShopStage.json");
    load(Json::parse(file));
    frame();
  }
  // Any object by name, active or not.
  Object& element(const std::string& name) {
    // Returning true from the callback ends the walk, so the first object of that name wins. An
    // unknown name throws instead of giving null, which lets the callers use the result unchecked.
    Object* found = nullptr;
    world->visit([&](Object& o) {
      if (o.name() == name) found = &o;
      return found != nullptr;
    });
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
  }
  // Reads the object's own flag, not that of its parents: a button under a closed shop can still
  // count as on.
  bool on(const std::string& name) { return element(name).activeSelf(); }
  // A failed ASSERT leaves only this helper, and the calling test goes on. The frame lets the
  // shop's per-frame work run before the caller checks anything.
  void click(const std::string& name) {
    ASSERT_TRUE(world->system<UiSystem>()->click(element(name))) << name;
    frame();
  }
  // Looked up on each call, because open() replaces the stage and a kept reference would go stale.
  Shop_Control_Script& shop() { return *element("ShopControl").get<Shop_Control_Script>(); }
  std::vector<bool> states() {
    std::vector<bool> out;
    for (const char* e : kElements) out.push_back(on(e));
    return out;
  }
  // Cannons 1 to 3: shown with their buy button (true) or their lock marker (false).
  std::vector<bool> cannonsOffered() {
    std::vector<bool> out;
    for (const char* n : {"01", "02", "03"}) {
      const std::string stem = std::string("Cannon_") + n;
      // Exactly one of the two must show; both or neither is an error whatever the score.
      EXPECT_NE(on(stem + "_Button"), on(stem + "Look_Button")) << stem;
      out.push_back(on(stem + "_Button"));
    }
    return out;
  }
  float timeScale() const { return world->time().timeScale(); }
};

// What each operation leaves, at a score that covers every price. Columns: creation,
// CannonsBuy, CannonsBuy_Refresh, CanonGeneralBuy, CanonGeneralSpeedBuy, Canon01Buy, Canon02Buy,
// Canon03Buy. '1' active, '0' inactive, '-' untouched.
TEST_F(ShopTest, EachOperationLeavesItsElementsAsTheSummarySays) {
  // Rows must stay in the order of kElements and characters in the order of the columns, since the
  // code pairs them by index alone. For Cannon_General, "1--1-000" means that creation and
  // CanonGeneralBuy show it, the three numbered cannons hide it and the rest leave it alone.
  const char* const table[] = {
      "11------",  // Shop
      "1-------",  // Cover_Panel
      "1--1-000",  // Cannon_General
      "11110000",  // Shot_Button
      "000-1---",  // Shot_Button_Speed
      "0--0-100",  // Cannon_01
      "0--0-010",  // Cannon_02
      "0--0-001",  // Cannon_03
      "0--0-100",  // Shot_Button_Cannon_01
      "0--0-010",  // Shot_Button_Cannon_02
      "0--0-001",  // Shot_Button_Cannon_03
      "1110-000",  // Cannon_General_Button
      "0001-000",  // Cannon_GeneralTick_Button
      "00010---",  // CannonG_Speed_Button
      "0000----",  // CannonG_SpeedLook_Button
      "000-1---",  // CannonG_SpeedTick_Button
      "1110-000",  // Cannon_01_Button
      "1110-000",  // Cannon_02_Button
      "1110-000",  // Cannon_03_Button
      "0000-000",  // Cannon_01Look_Button
      "0000-000",  // Cannon_02Look_Button
      "0000-000",  // Cannon_03Look_Button
      "000--1--",  // Cannon_01Tick_Button
      "000---1-",  // Cannon_02Tick_Button
      "000----1",  // Cannon_03Tick_Button
  };
  // One operation with its effects on the score and on time. A null op stands for the state that
  // open() leaves, for which nothing is invoked.
  struct Column {
    const char* op;
    const char* arg;  // the object the data binds as the argument, or none
    int scoreChange;
    bool freezes;
  };
  const Column columns[] = {
      {nullptr, nullptr, 0, true},  // creation
      {"CannonsBuy", nullptr, 0, true},
      {"CannonsBuy_Refresh", nullptr, 0, false},
      {"CanonGeneralBuy", "Cannon_General", 0, false},
      {"CanonGeneralSpeedBuy", "Shot_Button_Speed", -5000, false},
      // The cannon is the one found by tag; the argument is not read.
      {"Canon01Buy", nullptr, -2500, false},
      {"Canon02Buy", nullptr, -2500, false},
      {"Canon03Buy", nullptr, -5000, false},
  };
  // Covers the highest price, 5000, and leaves a remainder, so a wrong charge shows as a wrong
  // number and not as an empty score.
  constexpr int kScore = 6000;
  open(kScore);
  // The stage is loaded once and the columns run on it in turn, so each operation starts from what
  // the one before it left.
  for (std::size_t col = 0; col < std::size(columns); ++col) {
    const Column& c = columns[col];
    const char* what = c.op ? c.op : "creation";
    std::vector<bool> expected;
    for (std::size_t e = 0; e < std::size(kElements); ++e) {
      expected.push_back(table[e][col] == '1');
      // Flip what the operation must not touch, so that touching it shows.
      if (table[e][col] == '-') {
        element(kElements[e]).setActive(!on(kElements[e]));
        // Read after the flip, so the expected value is the flipped state. An operation that sets
        // the element back to what it was is then caught.
        expected.back() = on(kElements[e]);
      }
    }
    if (c.op) {
      // Both are reset so that the price and the freeze seen below belong to this operation alone;
      // creation, for one, leaves time stopped.
      Score_Script::Score = kScore;
      world->time().setTimeScale(1);
      const OpInfo* op = shop().type()->operation(c.op);
      ASSERT_NE(op, nullptr) << c.op;
      // An operation that takes an object gets null where the column names none, as for the three
      // numbered cannons; the others get an empty argument.
      op->invoke(shop(),
                 op->arg == ArgKind::Object ? OpArg(c.arg ? &element(c.arg) : nullptr) : OpArg());
    }
    for (std::size_t e = 0; e < std::size(kElements); ++e) {
      EXPECT_EQ(on(kElements[e]), expected[e]) << what << ": " << kElements[e];
    }
    EXPECT_EQ(Score_Script::Score, kScore + c.scoreChange) << what;
    EXPECT_EQ(timeScale(), c.freezes ? 0.0f : 1.0f) << what;
  }
}

// Scores one below and exactly at each price show that the exact price is enough: 2499 offers none
// of the numbered cannons, 2500 the first two, and 5000 all three and rapid fire.
TEST_F(ShopTest, TheOfferFollowsTheScore) {
  const struct {
    int score;
    std::vector<bool> cannons;  // buy button (true) or lock marker of cannons 1 to 3
    bool rapidFire;             // after choosing the general cannon
  } cases[] = {
      {2499, {false, false, false}, false},
      {2500, {true, true, false}, false},
      {4999, {true, true, false}, false},
      {5000, {true, true, true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    open(c.score);
    EXPECT_EQ(cannonsOffered(), c.cannons);
    click("Cannon_General_Button");
    EXPECT_TRUE(on("Cannon_GeneralTick_Button"));
    EXPECT_EQ(on("CannonG_Speed_Button"), c.rapidFire);
    EXPECT_EQ(on("CannonG_SpeedLook_Button"), !c.rapidFire);
    // The general cannon is free: choosing it opens the choice of rapid fire and leaves the score
    // as it was.
    EXPECT_EQ(Score_Script::Score, c.score);
  }
}

TEST_F(ShopTest, RapidFireReplacesTheGeneralShotButtonUntilTheShopOpensAgain) {
  open(5000);
  click("Cannon_General_Button");
  click("CannonG_Speed_Button");
  EXPECT_TRUE(on("Cannon_General"));
  EXPECT_TRUE(on("Shot_Button_Speed"));
  EXPECT_FALSE(on("Shot_Button"));
  EXPECT_TRUE(on("CannonG_SpeedTick_Button"));
  EXPECT_EQ(Score_Script::Score, 0);

  click("Return_Button");
  EXPECT_FALSE(on("Shop"));
  EXPECT_EQ(timeScale(), 1.0f);

  click("Open_Shop_Button");
  EXPECT_TRUE(on("Shop"));
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_FALSE(on("Shot_Button_Speed"));
  EXPECT_TRUE(on("Shot_Button"));
  EXPECT_FALSE(on("CannonG_SpeedTick_Button"));
}

TEST_F(ShopTest, OpeningAgainOffersEverythingAfreshAndKeepsTheCannonInUse) {
  open(2500);
  click("Cannon_01_Button");
  EXPECT_EQ(Score_Script::Score, 0);
  click("Return_Button");
  Score_Script::Add(5000);
  // The shop's label copies this text and not the score itself, so the test has to set both.
  element("MenuScoreText").get<Text>()->setText("5000");

  click("Open_Shop_Button");
  EXPECT_TRUE(on("Shop"));
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(element("ShopScoreText").get<Text>()->text(), "5000");
  EXPECT_TRUE(on("Cannon_01"));
  EXPECT_TRUE(on("Shot_Button_Cannon_01"));
  EXPECT_TRUE(on("Shot_Button"));  // the offer shows it whatever cannon is in use
  EXPECT_FALSE(on("Cannon_01Tick_Button"));
  EXPECT_TRUE(on("Cannon_General_Button"));
  EXPECT_EQ(cannonsOffered(), (std::vector<bool>{true, true, true}));

  // Nothing is remembered: any cannon costs its price again.
  click("Cannon_03_Button");
  // The 5000 earned since the last purchase pays for the third cannon exactly. It replaces the
  // first one, whose purchase gives no refund.
  EXPECT_EQ(Score_Script::Score, 0);
  EXPECT_TRUE(on("Cannon_03"));
  EXPECT_TRUE(on("Shot_Button_Cannon_03"));
  EXPECT_FALSE(on("Cannon_01"));
  EXPECT_FALSE(on("Shot_Button_Cannon_01"));
  EXPECT_FALSE(on("Shot_Button"));
}

TEST_F(ShopTest, ARewardWhileTheShopIsOpenRefreshesTheOffer) {
  open(3000);
  click("Cannon_01_Button");
  ASSERT_EQ(Score_Script::Score, 500);

  // What the ad manager does when the rewarded advert pays.
  Score_Script::Add(2000);
  ASSERT_TRUE(Shop_Control_Script::Shop_Control_Static);
  // The refresh withdraws the tick and offers the cannons again, but leaves the cannon in use
  // alone. No frame runs before the checks, so all this must happen within the call.
  Shop_Control_Script::Shop_Control_Static->CannonsBuy_Refresh();

  EXPECT_EQ(Score_Script::Score, 2500);
  EXPECT_TRUE(on("Shop"));
  EXPECT_FALSE(on("Cannon_01Tick_Button"));
  EXPECT_TRUE(on("Cannon_General_Button"));
  EXPECT_EQ(cannonsOffered(), (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(on("Cannon_01"));
  EXPECT_TRUE(on("Shot_Button_Cannon_01"));
}

TEST_F(ShopTest, TheRegisteredShopIsTheLastOneAndReadsEmptyOnceDestroyed) {
  open(0);
  EXPECT_EQ(Shop_Control_Script::Shop_Control_Static.get(), &shop());
  world->destroy(element("ShopControl"));
  frame();
  // The static reference outlives the stage, so code that goes through it has to test it first, as
  // the test above does.
  EXPECT_FALSE(Shop_Control_Script::Shop_Control_Static);
}

TEST_F(ShopTest, TheShopScoreFollowsTheScoreLabelEvenWhileFrozen) {
  open(0);
  // Game time stands still here, so the copying of the label must not wait for time to pass.
  ASSERT_EQ(timeScale(), 0.0f);
  element("MenuScoreText").get<Text>()->setText("1234");
  frame();
  EXPECT_EQ(element("ShopScoreText").get<Text>()->text(), "1234");
}

TEST_F(ShopTest, TheRewardedAdvertButtonWithoutAnAdvertChangesNothing) {
  open(2500);
  const std::vector<bool> before = states();
  click("Reward_Button");
  // Comparing every element's state also catches a change in a part of the shop that has nothing
  // to do with adverts.
  EXPECT_EQ(states(), before);
  EXPECT_EQ(Score_Script::Score, 2500);
  EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(ShopTest, AShopWithNothingWiredStillFreezesTheStageAndRunsEveryOperation) {
  load({{"objects",
         {{{"name", "ShopControl"}, {"components", {{"Shop_Control_Script", Json::object()}}}}}}});
  frame();
  EXPECT_EQ(timeScale(), 0.0f);
  // Walks the type's own list of operations, so one added later is covered without a change here.
  // With no references set and null as the object argument, each must return without failing.
  for (const OpInfo& op : shop().type()->operations()) {
    op.invoke(shop(), op.arg == ArgKind::Object ? OpArg(static_cast<Object*>(nullptr)) : OpArg());
  }
  // The per-frame work has to cope with the missing references too, after the operations as well
  // as before them.
  frame();
}

// The shipped shop shows the prices it charges: its labels are written from its prices, and a
// score of exactly a label's figure buys that entry and leaves nothing.
TEST_F(ShopTest, TheShippedShopChargesWhatItsLabelsShow) {
  struct Entry {
    const char* label;
    const char* buy;
    const char* first;  // chosen before, where the entry is offered only then
  } const entries[] = {
      {"CannonG_Speed_Price", "CannonG_Speed_Button", "Cannon_General_Button"},
      {"Cannon_01_Price", "Cannon_01_Button", nullptr},
      {"Cannon_02_Price", "Cannon_02_Button", nullptr},
      {"Cannon_03_Price", "Cannon_03_Button", nullptr},
  };
  const Json kit = {{"objects", Json::array({{{"template", "Stage_Kit"}, {"name", "Kit"}}})}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.label);
    Score_Script::Score = 0;
    load(kit);
    frame();
    const std::string shown = element(e.label).get<Text>()->text();
    const int price = std::stoi(shown);
    EXPECT_EQ(shown, std::to_string(price));
    Score_Script::Score = price;
    world->findFirst<Shop_Control_Script>()->CannonsBuy_Refresh();
    if (e.first) click(e.first);
    ASSERT_TRUE(on(e.buy));
    click(e.buy);
    EXPECT_EQ(Score_Script::Score, 0);
  }
  EXPECT_EQ(element("Cannon_General_Price").get<Text>()->text(), "FREE");
}

}  // namespace
