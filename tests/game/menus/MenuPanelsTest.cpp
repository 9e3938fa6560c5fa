/*
 * Runs menu buttons and panels in a headless world and checks what a player would see or hear. A
 * test loads a scene, presses a button or calls an operation by name, then steps frames or seconds
 * and looks again. The cases of a table share one world, so settings, time scale and scene carry
 * over from case to case, and each case sets what it depends on. Removal is seen through
 * ObjectRef, which turns false once its object is gone.
 */
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/ButtonClick_01_Script.h"
#include "game/menus/Promo_Panel_Script.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/menus/MenuWorld.h"

namespace bs::test {
namespace {

using MenuPanels = MenuWorld;

// A stored number n opens the stages up to n + 1: 3 opens "1" to "4", and nothing stored opens "1"
// alone. "Back" stays open in each case.
TEST_F(MenuPanels, StageButtonsOpenAsFarAsTheStoredProgressAllows) {
  struct Case {
    std::optional<int> stored;
    std::set<std::string> open;
  };
  const Case cases[] = {
      {std::nullopt, {"1", "Back"}},
      {3, {"1", "2", "3", "4", "Back"}},
      // "7" would be open, but the data closed it; the top of the range does not overflow.
      {2147483647, {"1", "2", "3", "4", "5", "6", "Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    if (c.stored) {
      world->settings().set("stage", *c.stored);
    } else {
      // Erased, not set to 0: the case is about a key that is absent.
      world->settings().erase("stage");
    }
    // The setting is written before the scene loads, because the new buttons read it as they
    // start.
    enter("TQD_PanelStages");
    frame();  // the buttons check before their first frame
    // The full list of buttons is walked, so one that is wrongly open fails as surely as one that
    // is wrongly closed.
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "Back"}) {
      EXPECT_EQ(named(std::string("Panel/") + name).get<Button>()->interactable(),
                c.open.count(name) == 1)
          << "button " << name;
    }
  }
}

// One button that plays a clip of constant level. The mixed level divided by kLevel is then the
// number of clicks sounding at that moment.
class ClickSound : public MenuWorld {
 protected:
  // A power of two, so 0.25 and the sum 0.5 are exact floats and can be compared with EXPECT_EQ.
  static constexpr float kLevel = 0.25f;

  ClickSound() {
    // A second of one level: overlapping clicks add up to a multiple of it.
    audio().clips().add(audiotest::constantClip("TestClick", kLevel, audiotest::samplesFor(1)));
    scenes(*world).loadInline(*world, Json::parse(R"({"objects": [
        {"name": "HUD", "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720}},
         "children": [
           {"name": "Clicker", "components": {
              "Rect": {"width": 200, "height": 100}, "Image": {}, "Button": {},
              "ButtonClick_01_Script": {"sound": "TestClick"}}}]}]})"),
                              "click.json");
    frame();
  }
  AudioSystem& audio() { return *world->system<AudioSystem>(); }
  float level() const { return world->system<AudioSystem>()->lastFrame().at(0); }
  const AudioSource& source() {
    return *named("HUD/Clicker").get<game::ButtonClick_01_Script>()->source();
  }
};

TEST_F(ClickSound, QuickClicksSoundOnTopOfEachOther) {
  EXPECT_FALSE(source().playOnActivation);
  click("HUD/Clicker");
  EXPECT_EQ(level(), kLevel);
  // The clip lasts a second and a click runs one frame, so the first sound is still playing and
  // the levels add up to 0.5.
  click("HUD/Clicker");
  EXPECT_EQ(level(), 2 * kLevel);
  EXPECT_EQ(source().oneShots(), 2);
}

TEST_F(ClickSound, ClicksUnderTheGlobalPauseAreSilentThenAndLater) {
  click("HUD/Clicker");
  audio().setPaused(true);
  click("HUD/Clicker");
  click("HUD/Clicker");
  // The peak covers the whole frame, where level() reads only its first sample.
  EXPECT_EQ(audiotest::peak(audio().lastFrame()), 0.0f);
  audio().setPaused(false);
  frame();
  // The two clicks under the pause are dropped, not queued: queued, they would bring the level to
  // 0.75. The first click's sound goes on where it was held.
  EXPECT_EQ(level(), kLevel) << "only the click before the pause sounds";
  EXPECT_EQ(source().oneShots(), 1);
}

// With a delay of 10, the panel must outlive 11 frozen seconds, still stand after 9.95 seconds of
// running time and be gone 0.1 later.
TEST_F(MenuPanels, TimedRemoversTakeTheirObjectAwayAfterTheirDelayOfGameTime) {
  struct Case {
    const char* type;
    double delay;
    bool startsHidden;
  };
  const Case cases[] = {
      {"PanelHide1_Script", 10, false},
      {"PanelHide2_Script", 5, false},
      {"CoverHide_Script", 3, false},
      {"StoryHide2_Script", 3, false},
      {"Hide_Panel_03_second", 0.3, false},
      // Hidden, it has no frames: its delay begins when it is first shown.
      {"PanelHide2_Script", 5, true},
  };
  enter("3");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.startsHidden ? " hidden at first" : ""));
    Object& panel = world->createObject("Panel");
    // After the removal only the refs may be asked; the plain reference `panel` would dangle.
    const ObjectRef panelRef = panel;
    const ObjectRef contents = world->createObject("Contents", &panel);
    addBehaviour(panel, c.type);
    if (c.startsHidden) {
      panel.setActive(false);
      // Longer than the whole delay, so a countdown that ran while hidden would already have
      // removed the panel.
      seconds(c.delay + 1);
      ASSERT_TRUE(panelRef);
      panel.setActive(true);
    }
    frame();  // its first frame
    world->time().setTimeScale(0);
    seconds(c.delay + 1);
    EXPECT_TRUE(panelRef) << "gone while frozen";
    world->time().setTimeScale(1);
    seconds(c.delay - 0.05);
    EXPECT_TRUE(panelRef) << "gone early";
    seconds(0.1);
    EXPECT_FALSE(panelRef);
    EXPECT_FALSE(contents);
  }
}

// The object outlives the call itself, so the operation can finish on a live component; the next
// frame takes it away with its children.
TEST_F(MenuPanels, PressedRemoversTakeTheirObjectAwayAtTheEndOfTheFrame) {
  enter("3");
  for (const auto& [type, op] :
       {std::pair{"StoryHide1_Script", "Skip"}, std::pair{"imageHide_Script", "Hide"}}) {
    SCOPED_TRACE(type);
    Object& screen = world->createObject("Screen");
    const ObjectRef screenRef = screen;
    const ObjectRef contents = world->createObject("Contents", &screen);
    call(addBehaviour(screen, type), op);
    EXPECT_TRUE(screenRef);
    frame();
    EXPECT_FALSE(screenRef);
    EXPECT_FALSE(contents);
  }
}

TEST_F(MenuPanels, ThePromotionalPanelOpensOnlyWhenAsked) {
  ASSERT_TRUE(scenes(*world).loadInline(*world, Json::parse(R"({"objects": [
      {"name": "Panel", "components": {
         "Canvas": {}, "Promo_Panel_Script": {"Promo_Panel": "Panel/Promo"}},
       "children": [
         {"name": "Promo"},
         {"name": "LoadingScreen2", "children": [
            {"name": "OrangeLoading", "components": {"Image": {"fillAmount": 1}}}]}]}]})"),
                                        "promo.json"));
  frame();
  auto& promo = *named("Panel").get<game::Promo_Panel_Script>();
  const Image& bar = *named("Panel/LoadingScreen2/OrangeLoading").get<Image>();
  EXPECT_FALSE(named("Panel/Promo").activeSelf());
  EXPECT_FALSE(named("Panel/LoadingScreen2").activeSelf());
  // The data sets the bar to 1, so this value shows that the script has reset it.
  EXPECT_EQ(bar.fillAmount(), game::LoadingScreen::kInitialFill);
  promo.Promo_Panel_Open();
  EXPECT_TRUE(named("Panel/Promo").activeSelf());
  // Shown by hand, so that a hidden panel cannot be the reason the bar stands still.
  named("Panel/LoadingScreen2").setActive(true);
  seconds(2);
  EXPECT_EQ(bar.fillAmount(), game::LoadingScreen::kInitialFill) << "it never fills the bar";
}

}  // namespace
}  // namespace bs::test
