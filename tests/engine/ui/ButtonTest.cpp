/*
 * Checks how a Button turns pointer input into press, release and click calls. Most tests use a
 * scene built from JSON, in which the fire button's operations go to a Gunnery component that
 * lists each call as text; the tests compare that list, order included. Pointer events take effect
 * in the next frame, so a test sends input, runs a frame and then reads the list. The last test
 * builds its button in C++ and listens with functions instead of named operations.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

using Calls = std::vector<std::string>;

// The middle of the 1280 x 720 screen, where the fire button and the larger one below it overlap.
// The other point lies outside both, so a tap there reaches neither.
constexpr glm::vec2 kOnFire{640, 360};
constexpr glm::vec2 kOffFire{100, 100};

// A fire button bound to every kind of operation argument, over a button of its own below it.
class ButtonTest : public UiTest {
 protected:
  ButtonTest() { loadHud(); }

  // `fireKeys` go into the fire button's object, `buttonFields` into its Button; with `wrapped`
  // the button sits inside an inactive panel.
  void loadHud(const std::string& fireKeys = "", const std::string& buttonFields = "",
               bool wrapped = false) {
    // Both strings are pasted in front of further keys, so each must be empty or end with its own
    // comma, as `"active": false,` does.
    const std::string fireButton = R"({"name": "Fire", )" + fireKeys + R"( "components": {
        "Rect": {"width": 200, "height": 100}, "Image": {},
        "Button": {)" + buttonFields +
                                   R"(
          "onPress": [{"object": "Gun", "type": "Gunnery", "op": "Fire"}],
          "onRelease": [{"object": "Gun", "type": "Gunnery", "op": "Cease"}],
          "onClick": [{"object": "Gun", "type": "Gunnery", "op": "Buy", "arg": 3},
                      {"object": "Gun", "type": "Gunnery", "op": "Hail", "arg": "ahoy"},
                      {"object": "Gun", "type": "Gunnery", "op": "Elevate", "arg": 12.5},
                      {"object": "Gun", "type": "Gunnery", "op": "Target",
                       "arg": "Gun"}]}}})";
    // Wrapping also changes the path to HUD/Panel/Fire, so fire() does not find the button in that
    // arrangement.
    const std::string placed =
        wrapped ? R"({"name": "Panel", "active": false, "children": [)" + fireButton + "]}"
                : fireButton;
    // Under comes before the fire button among the children, so the fire button lies on top and
    // gets the pointer first.
    load(R"({"objects": [
        {"name": "Gun", "components": {"Gunnery": {}}},
        {"name": "HUD", "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720}},
         "children": [
          {"name": "Under", "components": {"Rect": {"width": 300, "height": 300},
              "Button": {"onClick": [{"object": "Gun", "type": "Gunnery", "op": "Hail",
                                      "arg": "under"}]}}},
          )" +
         placed + "]}]}");
  }

  // Looked up anew on each call, so it follows the Gun of the scene loaded last.
  Calls& calls() { return find("Gun").get<Gunnery>()->calls; }
  Object& fire() { return find("HUD/Fire"); }
};

// The list after one full tap. Release comes before click, and the click operations run in the
// order the data gives them. The number 12.5 is written with six decimals.
const Calls kClick = {"Fire", "Cease", "Buy 3", "Hail ahoy", "Elevate 12.500000", "Target Gun"};

TEST_F(ButtonTest, PressReleaseAndClickCallTheirOperationsWithTheirArguments) {
  ui().pointerDown(1, kOnFire);
  EXPECT_TRUE(calls().empty());  // not before the next frame
  frame();
  EXPECT_EQ(calls(), Calls{"Fire"});
  EXPECT_TRUE(fire().get<Button>()->pressed());
  ui().pointerUp(1, kOnFire);
  frame();
  EXPECT_EQ(calls(), kClick);
  EXPECT_FALSE(fire().get<Button>()->pressed());
}

TEST_F(ButtonTest, AClickNeedsTheSamePointerToComeUpOverTheButton) {
  enum Kind { Down, Move, Up };
  struct Step {
    Kind kind;
    int pointer;
    glm::vec2 at;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    Calls calls;
  } cases[] = {
      {"a tap", {{Down, 1, kOnFire}, {Up, 1, kOnFire}}, kClick},
      {"slid off and lifted: released, not clicked",
       {{Down, 1, kOnFire}, {Move, 1, kOffFire}, {Up, 1, kOffFire}},
       {"Fire", "Cease"}},
      {"slid off and back on", {{Down, 1, kOnFire}, {Move, 1, kOffFire}, {Up, 1, kOnFire}}, kClick},
      {"landed elsewhere and lifted over it", {{Down, 1, kOffFire}, {Up, 1, kOnFire}}, {}},
      {"another finger lifted over it does not release it",
       {{Down, 1, kOnFire}, {Down, 2, kOffFire}, {Up, 2, kOnFire}},
       {"Fire"}},
      {"two fingers on it: each presses and releases",
       {{Down, 1, kOnFire}, {Down, 2, kOnFire}, {Up, 1, kOffFire}, {Up, 2, kOffFire}},
       {"Fire", "Fire", "Cease", "Cease"}},
  };
  // The button keeps track of the pointers that pressed it. One that landed elsewhere can neither
  // release nor click it, and with two fingers down each gives its own "Fire" and "Cease".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls().clear();
    for (const Step& s : c.steps) {
      if (s.kind == Down) ui().pointerDown(s.pointer, s.at);
      if (s.kind == Move) ui().pointerMove(s.pointer, s.at);
      if (s.kind == Up) ui().pointerUp(s.pointer, s.at);
      // A frame after each step, so that every event is handled on its own before the next one is
      // sent.
      frame();
    }
    EXPECT_EQ(calls(), c.calls);
    // The case with another finger leaves pointer 1 holding the button. Without this its press
    // would last into the next case. The "Cease" it causes here is wiped by the clear at the top
    // of the loop.
    for (int p : {1, 2}) ui().pointerUp(p, kOffFire);  // lift whatever a case left down
    frame();
  }
}

TEST_F(ButtonTest, AnInactiveOrNonInteractableButtonDoesNotReact) {
  const struct {
    const char* what;
    const char* fireKeys;
    const char* buttonFields;
    bool wrapped;
    Calls calls;  // an inactive button lets the pointer through to the one below
  } cases[] = {
      {"inactive", R"("active": false,)", "", false, {"Hail under"}},
      {"inside an inactive panel", "", "", true, {"Hail under"}},
      {"not interactable", "", R"("interactable": false,)", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadHud(c.fireKeys, c.buttonFields, c.wrapped);
    tap(1, kOnFire);
    // A button that is not interactable still stops the pointer: the list stays empty, without the
    // "Hail under" that an inactive one lets through.
    EXPECT_EQ(calls(), c.calls);
  }
}

TEST_F(ButtonTest, AHeldButtonThatStopsBeingInteractableStillReleasesButDoesNotClick) {
  ui().pointerDown(1, kOnFire);
  frame();
  fire().get<Button>()->setInteractable(false);
  ui().pointerUp(1, kOnFire);
  frame();
  // The release still comes, so whatever the press began gets its end, but none of the click
  // operations run.
  EXPECT_EQ(calls(), (Calls{"Fire", "Cease"}));
}

TEST_F(ButtonTest, AHeldButtonThatGoesInactiveForgetsThePointer) {
  ui().pointerDown(1, kOnFire);
  frame();
  fire().setActive(false);
  // Read before any frame has run: going inactive drops the pointer at once, and no "Cease" is
  // called for it. Lifting that pointer over the reactivated button then does nothing, since the
  // button no longer knows it.
  EXPECT_FALSE(fire().get<Button>()->pressed());
  frame();
  fire().setActive(true);
  ui().pointerUp(1, kOnFire);
  frame();
  EXPECT_EQ(calls(), Calls{"Fire"});
}

TEST_F(ButtonTest, AReleaseOperationThatHidesTheButtonEndsItBeforeTheClick) {
  // Runs between release and click, next to the operation from the data. "Cease" is still called,
  // but the click must check the button again and finds it inactive.
  fire().get<Button>()->addReleaseListener([this] { fire().setActive(false); });
  tap(1, kOnFire);
  EXPECT_EQ(calls(), (Calls{"Fire", "Cease"}));
}

// How the advert overlays build a button: from C++, listening with a function.
TEST_F(UiTest, AButtonBuiltInCodeCallsItsListeners) {
  Object& overlay = world.createObject("AdvertOverlay");
  overlay.add<Canvas>().setSortOrder(100);
  Object& close = world.createObject("Close", &overlay);
  Rect& r = close.add<Rect>();
  // Anchors and pivot at {1, 1} pin the button's top-right corner to that of the canvas. With y
  // growing upward, the square reaches left and down from there.
  r.setAnchors({1, 1}, {1, 1});
  r.setPivot({1, 1});
  r.setSize(120, 120);
  close.add<Image>().setColor({0.1f, 0.1f, 0.1f, 0.8f});
  Button& button = close.add<Button>();
  std::vector<std::string> heard;
  button.addPressListener([&] { heard.push_back("press"); });
  button.addReleaseListener([&] { heard.push_back("release"); });
  button.addClickListener([&] { heard.push_back("click"); });

  glm::vec2 at;
  // Nothing else sets `at`, so a failure has to stop the test before the tap uses it.
  ASSERT_TRUE(ui().screenCenterOf(close, at));
  EXPECT_GT(at.x, 1180);  // the top-right corner of a 1280 x 720 screen
  EXPECT_GT(at.y, 620);
  tap(1, at);
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "release", "click"}));
}

}  // namespace
}  // namespace bs::test
