// The shipped HUD tells the truth about its controls: the shot button is still seen while it
// reloads (a dimmed face inside the sweeping gauge) but not while paused, and the turn buttons
// show only while the cannon they turn is in use.
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/shop/Shop_Control_Script.h"
#include "game/stage/PausePlay_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

class HudCues : public GameWorld {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scenes(*world).load(*world, "2"));
    frames(2);  // the shop has opened and chosen the general cannon
  }
  bool shown(const char* path) { return named(path).activeInScene(); }
  game::Shop_Control_Script& shop() {
    return *world->findFirstWithType("Shop_Control_Script")->get<game::Shop_Control_Script>();
  }
  void setSail() {
    shop().ShopReturnPlay();
    seconds(3.5);  // the stage's cover and story card are gone
  }

  UiSystem& ui() { return *world->system<UiSystem>(); }
};

constexpr const char* kFace = "Kit/HUD/Green_Image/Reload_Face";
constexpr const char* kTurnButtons[] = {"Kit/HUD/Left", "Kit/HUD/Right", "Kit/HUD/Up",
                                        "Kit/HUD/Down"};

TEST_F(HudCues, TheShotButtonIsSeenReloadingButNotPaused) {
  setSail();
  EXPECT_FALSE(shown(kFace)) << "loaded: the button itself shows";
  ASSERT_TRUE(ui().reachable(named("Kit/HUD/Shot_Button")));
  ASSERT_TRUE(ui().click(named("Kit/HUD/Shot_Button")));
  frame();
  EXPECT_FALSE(shown("Kit/HUD/Shot_Button")) << "it reloads";
  EXPECT_TRUE(shown(kFace)) << "and is seen reloading";

  auto& pause = *world->findFirstWithType("PausePlay_Script")->get<game::PausePlay_Script>();
  pause.PlayStop();
  frame();
  EXPECT_FALSE(shown(kFace)) << "hidden while paused";
  pause.PlayGo();
  seconds(1.1);
  EXPECT_TRUE(shown("Kit/HUD/Shot_Button"));
  EXPECT_FALSE(shown(kFace)) << "loaded again";
}

TEST_F(HudCues, TurnButtonsShowOnlyWithTheCannonTheyTurn) {
  for (const char* b : kTurnButtons) EXPECT_FALSE(shown(b)) << b << " with the general cannon";
  shop().Canon02Buy(nullptr);
  frame();
  for (const char* b : kTurnButtons) EXPECT_TRUE(shown(b)) << b << " with the crossbow";
  shop().CanonGeneralBuy(world->findByTag("Cannon_General"));
  frame();
  for (const char* b : kTurnButtons) EXPECT_FALSE(shown(b)) << b << " back to the general cannon";
}

}  // namespace
}  // namespace bs::test
