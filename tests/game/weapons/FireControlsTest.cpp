#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/support/GameWorld.h"

namespace bs {
namespace {

// A HUD with every shot button and the reload gauge, the four cannons' fire controls and the
// rapid-fire control, each cannon's props, and templates that mark the copies by tag.
class FireControlsTest : public test::GameWorld {
 protected:
  FireControlsTest() {
    defineTemplate("Test_Flash", {{"tag", "Flash"}});
    defineTemplate("Test_Ball", {{"tag", "Ball"}});
  }

  // `active` names the one fire control that is active; the others start off, as the shop
  // leaves the cannons not in use.
  void loadStage(const std::string& active) {
    auto button = [](const std::string& name, float x, const std::string& type,
                     const std::string& op) {
      return Json{
          {"name", name},
          {"components",
           {{"Rect", {{"position", {x, -250, 0}}, {"width", 100}, {"height", 100}}},
            {"Image", Json::object()},
            {"Button",
             {{"onPress", {{{"object", "Cannons/" + type}, {"type", type}, {"op", op}}}}}}}}};
    };
    // Every cannon has a sound source, so that a cannon that should keep quiet can be heard not
    // to.
    auto cannon = [&](const std::string& type, Json fields) {
      return Json{
          {"name", type},
          {"active", type == active},
          {"position", {0, 1, 2}},
          {"rotation", {0, 90, 0}},
          {"components", {{type, std::move(fields)}, {"AudioSource", {{"clip", "CannonShot"}}}}}};
    };
    load({{"objects",
           {{{"name", "HUD"},
             {"components", {{"Canvas", {{"referenceWidth", 1280}, {"referenceHeight", 720}}}}},
             {"children",
              {button("Shot_Button", -500, "BomFx_Script", "Fire"),
               button("Shot_Button_Cannon_01", -300, "BombFX_Cannon_01", "Fire"),
               button("Shot_Button_Cannon_02", -100, "BombFX_Cannon_02", "Fire"),
               button("Shot_Button_Cannon_03", 100, "BombFX_Cannon_03", "Fire"),
               button("Shot_Button_Speed", 300, "BombFx_Speed_Script", "SpeedFire"),
               {{"name", "Green_Image"},
                {"components",
                 {{"Rect", {{"position", {0, 300, 0}}, {"width", 300}, {"height", 20}}},
                  {"Image", {{"fillMethod", "horizontal"}, {"fillAmount", 0.3}}}}}}}}},
            {{"name", "Props"},
             {"children",
              {{{"name", "Arrow"}, {"active", false}},
               {{"name", "Rope"}, {"active", false}},
               {{"name", "Knife_A"}, {"active", false}},
               {{"name", "Knife_B"}, {"active", false}}}}},
            {{"name", "Cannons"},
             {"children",
              {cannon("BomFx_Script", {{"BombFX", "Test_Flash"}, {"Ball_01", "Test_Ball"}}),
               cannon("BombFX_Cannon_01",
                      {{"Cannon_01_BombFX", "Test_Flash"}, {"Ball_Cannon_01", "Test_Ball"}}),
               cannon("BombFX_Cannon_02", {{"Cannon_02_BombFX", "Test_Flash"},
                                           {"Ball_Cannon_02", "Test_Ball"},
                                           {"Arrow_Hide", "Props/Arrow"},
                                           {"Rope_Hide", "Props/Rope"}}),
               cannon("BombFX_Cannon_03", {{"Cannon_03_BombFX", "Test_Flash"},
                                           {"Ball_Cannon_03", "Test_Ball"},
                                           {"Knife_01", "Props/Knife_A"},
                                           {"Knife_02", "Props/Knife_B"}}),
               cannon("BombFx_Speed_Script",
                      {{"BombFX", "Test_Flash"}, {"Ball_01", "Test_Ball"}})}}}}}});
    frame();  // the controls start
  }

  // Calls a public operation by its reflected name, as a binding would.
  void invoke(const std::string& path, const std::string& type, const std::string& op) {
    Component* c = named(path).getByTypeName(type);
    ASSERT_NE(c, nullptr) << path << " has no " << type;
    types.find(type)->operation(op)->invoke(*c, {});
  }
  void click(const std::string& path) {
    ASSERT_TRUE(world->system<UiSystem>()->click(named(path))) << path;
    frame();
  }
  float gauge() { return named("HUD/Green_Image").get<Image>()->fillAmount(); }
  bool shown(const std::string& path) { return named(path).activeSelf(); }
  std::size_t copies(const std::string& tag) { return world->findAllByTag(tag).size(); }
};

TEST_F(FireControlsTest, AShotHidesTheButtonForASecondWhileTheGaugeRefills) {
  loadStage("BomFx_Script");
  EXPECT_FLOAT_EQ(gauge(), 1);  // loaded at start
  click("HUD/Shot_Button");

  // The flash and the ball appear where the fire control is, turned as it is.
  ASSERT_EQ(copies("Flash"), 1u);
  ASSERT_EQ(copies("Ball"), 1u);
  for (const char* tag : {"Flash", "Ball"}) {
    const Object& copy = *world->findByTag(tag);
    EXPECT_NEAR(glm::distance(copy.position(), glm::vec3(0, 1, 2)), 0, 1e-5) << tag;
    EXPECT_NEAR(glm::dot(copy.forward(), glm::vec3(1, 0, 0)), 1, 1e-5) << tag;
  }
  EXPECT_TRUE(named("Cannons/BomFx_Script").get<AudioSource>()->isPlaying());

  // The gauge reads the game time since the shot; the button is back one second after it.
  EXPECT_FALSE(shown("HUD/Shot_Button"));
  EXPECT_NEAR(gauge(), 1.0 / 60, 1e-5);
  frames(29);
  EXPECT_NEAR(gauge(), 0.5, 1e-5);
  frames(29);
  EXPECT_FALSE(shown("HUD/Shot_Button"));
  EXPECT_NEAR(gauge(), 59.0 / 60, 1e-5);
  frame();
  EXPECT_TRUE(shown("HUD/Shot_Button"));
  EXPECT_NEAR(gauge(), 1, 1e-5);  // a sum of frame times
  frames(10);
  EXPECT_FLOAT_EQ(gauge(), 1);  // raised every frame, but never past full
}

TEST_F(FireControlsTest, FrozenTimeHoldsTheGaugeAndTheReload) {
  loadStage("BomFx_Script");
  click("HUD/Shot_Button");
  frames(29);
  world->time().setTimeScale(0);
  frames(300);
  EXPECT_NEAR(gauge(), 0.5, 1e-5);
  EXPECT_FALSE(shown("HUD/Shot_Button"));

  world->time().setTimeScale(1);
  frames(29);
  EXPECT_FALSE(shown("HUD/Shot_Button"));
  frame();
  EXPECT_TRUE(shown("HUD/Shot_Button"));
  EXPECT_NEAR(gauge(), 1, 1e-5);
}

TEST_F(FireControlsTest, EachCannonFiresFromItsOwnButtonAndHidesItsAmmunitionUntilTheNextFrame) {
  const struct {
    const char* type;
    const char* button;
    std::vector<std::string> props;
    bool sound;
  } cannons[] = {
      {"BomFx_Script", "HUD/Shot_Button", {}, true},
      {"BombFX_Cannon_01", "HUD/Shot_Button_Cannon_01", {}, false},
      {"BombFX_Cannon_02", "HUD/Shot_Button_Cannon_02", {"Props/Arrow", "Props/Rope"}, false},
      {"BombFX_Cannon_03", "HUD/Shot_Button_Cannon_03", {"Props/Knife_A", "Props/Knife_B"}, false},
  };
  for (const auto& c : cannons) {
    SCOPED_TRACE(c.type);
    loadStage(c.type);
    for (const std::string& prop : c.props) EXPECT_TRUE(shown(prop)) << "shown at start";

    // Between frames, to see what the shot does before the next per-frame step.
    invoke(std::string("Cannons/") + c.type, c.type, "Fire");
    EXPECT_EQ(copies("Ball"), 1u);
    EXPECT_EQ(copies("Flash"), 1u);
    EXPECT_FALSE(shown(c.button));
    EXPECT_FLOAT_EQ(gauge(), 0);
    for (const std::string& prop : c.props) EXPECT_FALSE(shown(prop)) << "hidden by the shot";
    frame();
    for (const std::string& prop : c.props) EXPECT_TRUE(shown(prop)) << "back a frame later";

    // Only the general cannon makes a sound of its own.
    EXPECT_EQ(named(std::string("Cannons/") + c.type).get<AudioSource>()->isPlaying(), c.sound);

    seconds(1);
    ASSERT_TRUE(shown(c.button));
    click(c.button);
    EXPECT_EQ(copies("Ball"), 2u) << "the shot button fires this cannon";
  }
}

TEST_F(FireControlsTest, APendingReloadShowsTheButtonEvenIfTheRapidFireButtonReplacedIt) {
  loadStage("BomFx_Script");
  click("HUD/Shot_Button");
  // What buying rapid fire does meanwhile: the rapid-fire button takes the shot button's place.
  named("HUD/Shot_Button").setActive(false);
  named("Cannons/BombFx_Speed_Script").setActive(true);
  seconds(1);
  EXPECT_TRUE(shown("HUD/Shot_Button"));
  EXPECT_TRUE(shown("HUD/Shot_Button_Speed"));
}

TEST_F(FireControlsTest, AReloadEndsWithItsCannonAndLeavesTheButtonHidden) {
  loadStage("BomFx_Script");
  click("HUD/Shot_Button");
  named("Cannons/BomFx_Script").setActive(false);
  frames(10);
  named("Cannons/BomFx_Script").setActive(true);
  seconds(2);
  EXPECT_FALSE(shown("HUD/Shot_Button"));
}

TEST_F(FireControlsTest, RapidFireFiresOnEveryPressAndLeavesButtonAndGaugeAlone) {
  loadStage("BombFx_Speed_Script");
  named("HUD/Green_Image").get<Image>()->setFillAmount(0.3f);
  const auto* sound = named("Cannons/BombFx_Speed_Script").get<AudioSource>();
  for (std::size_t shot = 1; shot <= 4; ++shot) {
    click("HUD/Shot_Button_Speed");
    EXPECT_EQ(copies("Ball"), shot);
    EXPECT_EQ(copies("Flash"), shot);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_LT(sound->time(), 0.02) << "each press starts the sound afresh";
    frames(3);
  }
  EXPECT_TRUE(shown("HUD/Shot_Button"));
  EXPECT_TRUE(shown("HUD/Shot_Button_Speed"));
  EXPECT_FLOAT_EQ(gauge(), 0.3f);
}

TEST_F(FireControlsTest, MissingButtonGaugeTemplatesAndSoundAreSkipped) {
  // No HUD at all: the fire control still fires what it has.
  load(Json::parse(R"({"objects": [
      {"name": "Bare", "components": {"BomFx_Script": {"Ball_01": "Test_Ball"}}},
      {"name": "Empty", "components": {"BombFX_Cannon_02": {}}}]})"));
  invoke("Bare", "BomFx_Script", "Fire");
  invoke("Empty", "BombFX_Cannon_02", "Fire");
  frames(90);
  EXPECT_EQ(copies("Ball"), 1u);
  EXPECT_EQ(copies("Flash"), 0u);
}

}  // namespace
}  // namespace bs
