// The shipped menus as a player meets them: the main menu's cover and story, and the stage
// panel, where a tap on a stage button shows the loading screen and its paced bar before the
// stage replaces the panel.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/LoadingScreen.h"
#include "game/menus/StageGo_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

using ShippedStagePanel = GameWorld;
using ShippedMainMenu = GameWorld;

// The first time, the cover (a tap takes it away) and then the story with its Skip; a returning
// player taps the cover and is at the menu.
TEST_F(ShippedMainMenu, ATapTakesTheCoverAwayAndTheStoryIsToldOnce) {
  UiSystem& ui = *world->system<UiSystem>();
  for (const bool returning : {false, true}) {
    SCOPED_TRACE(returning ? "returning" : "first time");
    ASSERT_TRUE(scenes(*world).load(*world, "TQD_MainMenu"));
    frame();
    frame();
    EXPECT_TRUE(ui.reachable(named("Menu/Cover")));
    ASSERT_TRUE(ui.click(named("Menu/Cover")));
    frame();
    frame();
    EXPECT_EQ(world->findByName("Cover"), nullptr) << "the tap took the cover away";
    if (!returning) {
      EXPECT_TRUE(ui.reachable(named("Menu/Story/Skip"))) << "the story, the first time";
      ASSERT_TRUE(ui.click(named("Menu/Story/Skip")));
      frame();
      frame();
    }
    EXPECT_EQ(world->findByName("Story"), nullptr);
    EXPECT_TRUE(ui.reachable(named("Menu/Play")));
  }
}

TEST_F(ShippedStagePanel, AStageButtonTapShowsTheLoadingScreenAndItsFillingBar) {
  ASSERT_TRUE(scenes(*world).load(*world, "TQD_PanelStages"));
  seconds(1);  // the fade-in lifts
  Object* panel = world->findByName(game::StageGo_Script::kPanelName);
  EXPECT_EQ(panel, nullptr) << "hidden until a stage button is tapped";

  UiSystem& ui = *world->system<UiSystem>();
  ASSERT_TRUE(ui.click(named("Panel/1")));
  frame();
  panel = world->findByName(game::StageGo_Script::kPanelName);
  ASSERT_NE(panel, nullptr) << "the loading screen shows";
  const Image* bar = named("Panel/LoadingScreen2/OrangeLoading").get<Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->visible());
  const float first = bar->fillAmount();
  EXPECT_GE(first, game::LoadingScreen::kInitialFill);
  frame();
  if (world->sceneName() == "TQD_PanelStages") {  // the stage may already be in place
    EXPECT_GT(bar->fillAmount(), first) << "it fills";
  }
  for (int i = 0; i < 120 && world->sceneName() != "2"; ++i) frame();
  EXPECT_EQ(world->sceneName(), "2");
}

}  // namespace
}  // namespace bs::test
