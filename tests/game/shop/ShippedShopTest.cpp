// The shipped shop is honest with the player: what cannot be afforded says how much more it needs,
// a choice that cannot be made now says why instead of leaving a gap, the score is labelled as
// what is spent, and a back button leads to the stage panel.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/shop/Shop_Control_Script.h"
#include "game/score/Score_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

class ShippedShop : public GameWorld {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scenes(*world).load(*world, "2"));
    frames(2);
  }
  static constexpr const char* kShop = "Kit/HUD/ShopControl/Shop/";
  std::string text(const std::string& path) { return named(kShop + path).get<Text>()->text(); }
  bool shown(const std::string& path) { return named(kShop + path).activeInScene(); }
  game::Shop_Control_Script& shop() {
    return *world->findFirstWithType("Shop_Control_Script")->get<game::Shop_Control_Script>();
  }
};

TEST_F(ShippedShop, SaysWhatAChoiceNeedsAndWhyAChoiceIsNotThere) {
  EXPECT_EQ(text("ShopScoreCaption"), "YOUR SCORE, TO SPEND");
  EXPECT_EQ(text("Cannon_01Look_Button/Label"), "2500 MORE");
  EXPECT_EQ(text("Cannon_03Look_Button/Label"), "5000 MORE");
  game::Score_Script::Score = 3000;
  shop().CannonsBuy_Refresh();
  frame();
  EXPECT_EQ(text("Cannon_03Look_Button/Label"), "2000 MORE") << "against what the player has";
  EXPECT_TRUE(shown("Cannon_01_Button"));

  // Rapid fire waits for the general cannon, and says so; a choice made leaves the others
  // saying they were not chosen.
  EXPECT_FALSE(shown("CannonG_Speed_Button") || shown("CannonG_SpeedLook_Button"));
  EXPECT_TRUE(shown("CannonG_Speed_Note"));
  EXPECT_EQ(text("CannonG_Speed_Note"), "GENERAL FIRST");
  shop().Canon01Buy(nullptr);
  frame();
  for (const char* other : {"Cannon_02", "Cannon_03"}) {
    EXPECT_FALSE(shown(std::string(other) + "_Button"));
    EXPECT_EQ(text(std::string(other) + "_Note"), "NOT CHOSEN");
  }
  game::Score_Script::Score = 0;
}

TEST_F(ShippedShop, ItsBackButtonLeadsToTheStagePanel) {
  UiSystem& ui = *world->system<UiSystem>();
  seconds(0.5);
  ASSERT_TRUE(ui.reachable(named(std::string(kShop) + "Shop_Back")));
  ASSERT_TRUE(ui.click(named(std::string(kShop) + "Shop_Back")));
  for (int i = 0; i < 120 && world->sceneName() != "TQD_PanelStages"; ++i) frame();
  EXPECT_EQ(world->sceneName(), "TQD_PanelStages");
  frames(2);
  EXPECT_EQ(world->time().timeScale(), 1.0) << "the panel lets time run again";
}

}  // namespace
}  // namespace bs::test
