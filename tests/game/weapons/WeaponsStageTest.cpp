// The weapons wired together as a stage wires them (tests/fixtures/game/weapons/
// weapons_stage.json): a vessel steered by the pad and followed by the camera, cannon 2 swivelled
// by the turn buttons, and the general cannon switched in as the shop would switch it.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/data/Assets.h"
#include "engine/physics/Body.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/score/Score_Script.h"
#include "tests/game/support/GameWorld.h"

namespace bs {
namespace {

class WeaponsStageTest : public test::GameWorld {
 protected:
  WeaponsStageTest() {
    const Json fixture = AssetLibrary::readJson(
        std::string(BROADSIDE_TEST_FIXTURES) + "/game/weapons/weapons_stage.json",
        "weapons_stage.json");
    // In order: a template names only those before it.
    for (const Json& t : fixture["templates"]) defineTemplate(t["name"], t["root"]);
    load(fixture["scene"]);
    frame();  // everything starts
  }
  UiSystem& ui() { return *world->system<UiSystem>(); }
  void press(const std::string& button, int n) {
    ASSERT_TRUE(ui().press(named("HUD/" + button)));
    frames(n);
    ASSERT_TRUE(ui().release(named("HUD/" + button)));
    frame();
  }
  void click(const std::string& button) {
    ASSERT_TRUE(ui().click(named("HUD/" + button))) << button;
    frame();
  }
  void steer(glm::vec2 vector, double s) {
    ASSERT_TRUE(ui().holdPad(named("HUD/Pad"), vector));
    seconds(s);
    ASSERT_TRUE(ui().release(named("HUD/Pad")));
    frames(2);
  }
};

TEST_F(WeaponsStageTest, SteerSwivelAndFire) {
  // The camera follows the vessel up to within its margin.
  steer({0, 1}, 1);
  EXPECT_NEAR(named("Vessel").position().y, 5, 1e-4);
  seconds(2);
  const glm::vec3 camera = named("Main Camera").position();
  EXPECT_LE(std::abs(camera.y - 5), 1.0f);
  EXPECT_GT(camera.y, 3.9f);
  EXPECT_FLOAT_EQ(camera.z, -10);
  steer({0, -1}, 1);

  // Swivelled 40 degrees to the right, cannon 2 fires that way and misses the monster ahead.
  press("Right", 30);
  click("Shot_Button_Cannon_02");
  Object* ball = world->findByTag("Ball_Cannon_02");
  ASSERT_NE(ball, nullptr);
  const glm::vec3 aim(std::sin(glm::radians(40.0f)), 0, std::cos(glm::radians(40.0f)));
  EXPECT_NEAR(glm::distance(ball->get<Body>()->velocity(), aim * 40.0f), 0, 1e-3);
  EXPECT_FALSE(named("HUD/Shot_Button_Cannon_02").activeSelf());
  EXPECT_TRUE(named("Vessel/Cannon_02/Arrow").activeSelf());
  seconds(1);
  EXPECT_TRUE(named("HUD/Shot_Button_Cannon_02").activeSelf());
  EXPECT_EQ(game::Score_Script::Score, 0);

  // The general cannon in its place: its control starts now and fires straight ahead.
  named("Vessel/Cannon_02").setActive(false);
  named("HUD/Shot_Button_Cannon_02").setActive(false);
  named("Vessel/Cannon_General").setActive(true);
  named("HUD/Shot_Button").setActive(true);
  frame();
  click("Shot_Button");
  EXPECT_FLOAT_EQ(named("HUD/Green_Image").get<Image>()->fillAmount(), 1.0f / 60);
  seconds(1);
  EXPECT_EQ(game::Score_Script::Score, 10);
  EXPECT_EQ(world->findAllByTag("Boom").size(), 1u);

  // Rapid fire in its place: every press fires.
  named("HUD/Shot_Button").setActive(false);
  named("HUD/Shot_Button_Speed").setActive(true);
  for (int i = 0; i < 3; ++i) click("Shot_Button_Speed");
  seconds(1);
  EXPECT_EQ(game::Score_Script::Score, 40);
}

}  // namespace
}  // namespace bs
