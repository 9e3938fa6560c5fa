/*
 * Builds small screens in a headless world and checks the two answers the user interface gives
 * about them: what is drawn, bottom first, and what a pointer at a position lands on. Scenes come
 * as JSON through load() or from canvas() and box(), whose centres count from the parent's
 * bottom-left corner. Lookups such as elementAt(), controlAt() and drawList() are asked directly,
 * while a pointer event changes a button or slider only once frame() has run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

constexpr glm::vec2 kMiddle{640, 360};

// Every Rect here has the default size (100 x 100) at its parent's centre, so all overlap at
// the middle of the screen and only the draw order decides.
TEST_F(UiTest, TheTopmostElementThatTakesPointersIsHit) {
  const struct {
    const char* what;
    const char* objects;
    glm::vec2 at;
    const char* hit;  // empty: nothing
  } cases[] = {
      {"a later sibling is drawn over an earlier one",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "components": {"Rect": {}, "Image": {}}}]}])",
       kMiddle, "HUD/B"},
      {"a child is drawn over its parent",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}},
            "children": [{"name": "C", "components": {"Rect": {}, "Image": {}}}]}]}])",
       kMiddle, "HUD/A/C"},
      {"an inactive element is passed over",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "active": false, "components": {"Rect": {}, "Image": {}}}]}])",
       kMiddle, "HUD/A"},
      {"an element under an inactive parent is passed over",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "P", "active": false, "components": {"Rect": {}},
            "children": [{"name": "B", "components": {"Rect": {}, "Image": {}}}]}]}])",
       kMiddle, "HUD/A"},
      {"an element of zero size is passed over",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "components": {"Rect": {"width": 0}, "Image": {}}}]}])",
       kMiddle, "HUD/A"},
      {"text lets pointers through",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "components": {"Rect": {}, "Text": {"text": "Ready"}}}]}])",
       kMiddle, "HUD/A"},
      {"text flagged to take pointers takes them",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "components": {"Rect": {}, "Text": {"raycastTarget": true}}}]}])",
       kMiddle, "HUD/B"},
      {"an image flagged not to take pointers lets them through",
       R"([{"name": "HUD", "components": {"Canvas": {}}, "children": [
           {"name": "A", "components": {"Rect": {}, "Image": {}}},
           {"name": "B", "components": {"Rect": {}, "Image": {"raycastTarget": false}}}]}])",
       kMiddle, "HUD/A"},
      {"a later canvas is drawn over an earlier one",
       R"([{"name": "Back", "components": {"Canvas": {}},
            "children": [{"name": "A", "components": {"Rect": {}, "Image": {}}}]},
           {"name": "Front", "components": {"Canvas": {}},
            "children": [{"name": "B", "components": {"Rect": {}, "Image": {}}}]}])",
       kMiddle, "Front/B"},
      {"a higher sortOrder puts an earlier canvas on top",
       R"([{"name": "Front", "components": {"Canvas": {"sortOrder": 1}},
            "children": [{"name": "B", "components": {"Rect": {}, "Image": {}}}]},
           {"name": "Back", "components": {"Canvas": {}},
            "children": [{"name": "A", "components": {"Rect": {}, "Image": {}}}]}])",
       kMiddle, "Front/B"},
      {"an inactive canvas draws nothing",
       R"([{"name": "Back", "components": {"Canvas": {}},
            "children": [{"name": "A", "components": {"Rect": {}, "Image": {}}}]},
           {"name": "Front", "active": false, "components": {"Canvas": {}},
            "children": [{"name": "B", "components": {"Rect": {}, "Image": {}}}]}])",
       kMiddle, "Back/A"},
      {"nothing is hit beside the elements",
       R"([{"name": "HUD", "components": {"Canvas": {}},
            "children": [{"name": "A", "components": {"Rect": {}, "Image": {}}}]}])",
       {10, 10},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case holds just the object list, so it is wrapped into a whole scene here. load() also
    // runs the frame that swaps the scene in; without it the lookup would still see the previous
    // case's objects.
    load(std::string(R"({"objects": )") + c.objects + "}");
    const UiElement* hit = ui().elementAt(c.at);
    // A null hit becomes the empty path, which is how the last case expects nothing at {10, 10}:
    // its image starts at x 590.
    EXPECT_EQ(hit ? hit->object().path() : "", c.hit);
  }
}

// The canvases' sortOrder decides first, then a depth-first walk of each canvas: an object's own
// elements in the order they were added, its children, then its next sibling.
TEST_F(UiTest, DrawListIsBottomFirst) {
  Object& hud = canvas();
  Object& a = box(hud, "A", kMiddle, {100, 100});
  Image& back = a.add<Image>();
  Text& label = a.add<Text>();
  Image& badge = box(a, "Badge", {50, 50}, {20, 20}).add<Image>();
  Image& top = box(hud, "B", kMiddle, {100, 100}).add<Image>();
  Object& overlay = world.createObject("Overlay");
  // At equal sortOrder this canvas, created last, would be listed last; -1 moves it below the HUD.
  overlay.add<Canvas>().setSortOrder(-1);
  Image& under = overlay.add<Image>();

  const std::vector<UiElement*> expected = {&under, &back, &label, &badge, &top};
  EXPECT_EQ(ui().drawList(), expected);
}

// Watching a replay, the player's controls (and what lies on them) are not drawn, but the
// replay's recorded pointers still reach them; the badge shows, taking no pointer, until the
// view ends.
TEST_F(UiTest, AReplayViewDrawsNoControlsButStillRoutesToThemAndShowsItsBadge) {
  Object& hud = canvas();
  Object& fire = box(hud, "Fire", kMiddle, {200, 100});
  // Only Fire carries the flag. Icon is left unflagged, so its absence later shows that hiding
  // covers children too.
  fire.get<Rect>()->setHiddenInReplay(true);
  fire.add<Image>();
  fire.add<Button>();
  Image& icon = box(fire, "Icon", {100, 50}, {40, 40}).add<Image>();
  Image& score = box(hud, "Score", {100, 600}, {100, 40}).add<Image>();
  const auto drawn = [&](const UiElement& e) {
    const std::vector<UiElement*> list = ui().drawList();
    return std::find(list.begin(), list.end(), &e) != list.end();
  };
  frame();
  EXPECT_TRUE(drawn(icon));

  ui().setReplayView(true);
  frame();
  EXPECT_FALSE(drawn(*fire.get<Image>()));
  EXPECT_FALSE(drawn(icon)) << "what lies on a hidden control";
  EXPECT_TRUE(drawn(score));
  EXPECT_EQ(ui().controlAt(kMiddle), fire.get<Button>()) << "still there for the replay's taps";
  Object* badge = world.findByName(ReplayBadge::kRootName);
  ASSERT_NE(badge, nullptr);
  // Score ends at x 150 and Fire at x 740, so neither can answer at x 1150; only a badge that took
  // pointers could.
  EXPECT_EQ(ui().elementAt({1150, 660}), nullptr) << "the badge takes no pointer";

  ui().setReplayView(false);
  frame();
  EXPECT_TRUE(drawn(icon));
  EXPECT_EQ(world.findByName(ReplayBadge::kRootName), nullptr) << "hidden";
}

// The search starts at the topmost element and climbs its parents until it meets a control: Icon
// has none, its parent Fire has the Button.
TEST_F(UiTest, APointerReachesTheNearestControlAtOrAboveTheElementHit) {
  Object& hud = canvas();
  Object& fire = box(hud, "Fire", kMiddle, {200, 100});
  Button& button = fire.add<Button>();
  box(fire, "Icon", {100, 50}, {40, 40}).add<Image>();
  EXPECT_EQ(ui().elementAt(kMiddle)->object().name(), "Icon");
  EXPECT_EQ(ui().controlAt(kMiddle), &button);

  // A panel over the button takes the pointer and hands it to no one.
  box(hud, "Panel", kMiddle, {300, 300}).add<Image>();
  // Panel is a later sibling covering x 490..790, so it is hit first. Neither Panel nor HUD has a
  // control, and the search does not fall through to the button below.
  EXPECT_EQ(ui().controlAt(kMiddle), nullptr);
}

TEST_F(UiTest, AControlIsReachableWhereAFingerAtItsCentreWouldLandOnIt) {
  Object& hud = canvas();
  Object& fire = box(hud, "Fire", {300, 300}, {200, 100});
  fire.add<Button>();
  box(fire, "Icon", {100, 50}, {40, 40}).add<Image>();
  EXPECT_TRUE(ui().reachable(fire)) << "its own icon is part of it";

  // Fire covers x 200..400 and y 250..350, the panel only 270..330 of each. Most of the button
  // stays uncovered, yet it counts as unreachable, because the centre is the point asked about.
  Object& panel = box(hud, "Panel", {300, 300}, {60, 60});
  panel.add<Image>();
  EXPECT_FALSE(ui().reachable(fire)) << "a panel over its centre";
  panel.setActive(false);
  EXPECT_TRUE(ui().reachable(fire));

  fire.setActive(false);
  EXPECT_FALSE(ui().reachable(fire)) << "not shown";
}

// Two states change at different times: pointerIsDown() follows the call at once, while pressed()
// waits for the next frame. Reading the button between an event and frame() gives the old state.
TEST_F(UiTest, EventsAreRoutedAtTheNextFramesInputStep) {
  Object& hud = canvas();
  Button& button = box(hud, "Fire", kMiddle, {100, 100}).add<Button>();
  ui().pointerDown(1, kMiddle);
  EXPECT_TRUE(ui().pointerIsDown(1));
  EXPECT_FALSE(button.pressed());
  frame();
  EXPECT_TRUE(button.pressed());
  ui().pointerUp(1, kMiddle);
  EXPECT_FALSE(ui().pointerIsDown(1));
  EXPECT_TRUE(button.pressed());
  frame();
  EXPECT_FALSE(button.pressed());
}

TEST_F(UiTest, ASliderFollowsThePointerThatHoldsIt) {
  Object& hud = canvas();
  Slider& volume = box(hud, "Volume", {200, 100}, {200, 40}).add<Slider>();  // x 100..300
  volume.setRange(0, 10);

  // A quarter of the way along the track: (150 - 100) / 200 = 0.25, and 0.25 of the range 0..10 is
  // 2.5.
  ui().pointerDown(1, {150, 100});
  frame();
  EXPECT_FLOAT_EQ(volume.value(), 2.5f);
  ui().pointerMove(1, {400, 300});  // off the slider, still held
  frame();
  // The same sum at x 400 would give 15, so the value stops at the range's maximum.
  EXPECT_FLOAT_EQ(volume.value(), 10);
  ui().pointerUp(1, {400, 300});
  // Queued after the release but in the same frame. x 100 is the left end, so the value would drop
  // to 0 if the slider were still held.
  ui().pointerMove(1, {100, 100});
  frame();
  EXPECT_FLOAT_EQ(volume.value(), 10);

  volume.setInteractable(false);
  // A press at the left end would set 0 on a slider that took input.
  tap(2, {100, 100});
  EXPECT_FLOAT_EQ(volume.value(), 10);
}

}  // namespace
}  // namespace bs::test
