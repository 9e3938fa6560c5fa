#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

// Takes a minimum corner and a size, not two corners. The tolerance absorbs the rounding that
// scales such as 2/3 leave in the floats.
void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3);
  EXPECT_NEAR(r.min.y, min.y, 1e-3);
  EXPECT_NEAR(r.width(), size.x, 1e-3);
  EXPECT_NEAR(r.height(), size.y, 1e-3);
}

// The two ratios of screen to reference are blended as powers: width ratio^(1 - match) times
// height ratio^match. On 1920x540 they are 1 and 0.5, so a match of 0.5 gives sqrt(0.5), about
// 0.707, where a plain average would give 0.75. A reference side of 0 cannot be divided by, so its
// ratio counts as 1.
TEST(CanvasTest, ScaleBlendsWidthAndHeightRatios) {
  const struct {
    glm::vec2 reference;
    float match;
    glm::vec2 screen;
    float scale;
  } cases[] = {
      {{1920, 1080}, 0.5f, {1280, 720}, 2.0f / 3.0f},      // same aspect: every match agrees
      {{1920, 1080}, 0.0f, {1920, 540}, 1.0f},             // fit the width
      {{1920, 1080}, 1.0f, {1920, 540}, 0.5f},             // fit the height
      {{1920, 1080}, 0.5f, {1920, 540}, std::sqrt(0.5f)},  // between, geometrically
      {{1920, 1080}, 0.5f, {3840, 1080}, std::sqrt(2.0f)},
      {{1920, 1080}, 7.0f, {1920, 540}, 0.5f},  // match beyond 1 counts as 1
      {{0, 1080}, 0.0f, {1920, 540}, 1.0f},     // no reference width: the width fits as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reference.x << "x" << c.reference.y << " match " << c.match
                                    << " on " << c.screen.x << "x" << c.screen.y);
    Canvas canvas;
    canvas.setReferenceResolution(c.reference.x, c.reference.y);
    canvas.setScaleMode(Canvas::kMatch);
    canvas.setMatch(c.match);
    EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5);
  }
}

// Expand takes the smaller of the two ratios, so no part of the reference is cut off. 2400x1080
// over 1280x720 gives 1.875 and 1.5, hence 1.5; 2048x1536 gives 1.6 and 2.13, hence 1.6; 1080x2400
// gives 0.84375 and 3.33, hence 0.84375.
TEST(CanvasTest, ExpandFitsTheWholeReferenceOnEveryScreenShape) {
  const struct {
    glm::vec2 screen;
    float scale;
  } cases[] = {
      {{1920, 1080}, 1.5f},  // 16:9 as the reference: every mode agrees
      {{2400, 1080}, 1.5f},  // wider: the height fits, the spare width goes to the sides
      {{2048, 1536}, 1.6f},  // taller: the width fits
      {{1080, 2400}, 0.84375f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    Canvas canvas;
    canvas.setReferenceResolution(1280, 720);
    EXPECT_EQ(canvas.scaleMode(), Canvas::kExpand);  // the default
    EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5);
    canvas.setScaleMode("sideways");  // unknown: as expand
    EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5);
  }
}

TEST_F(UiTest, CanvasCoversTheScreenAndScalesItsContent) {
  Object& hud = world.createObject("HUD");
  hud.add<Canvas>();  // the default 1920x1080 reference
  Object& full = world.createObject("Full", &hud);
  full.add<Rect>().setAnchors({0, 0}, {1, 1});
  // With stretched anchors the size is added to the span between them, so 0 by 0 means exactly as
  // big as the parent.
  full.get<Rect>()->setSize(0, 0);
  Object& badge = world.createObject("Badge", &hud);
  badge.add<Rect>().setSize(192, 108);

  struct Screen {
    float w, h;
  };
  for (const Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2560, 1440}}) {
    SCOPED_TRACE(s.w);
    ui().setScreenSize(s.w, s.h);
    // The three screens have the reference's 16:9 shape, so the width alone gives the scale. At
    // 1280x720 k is 2/3, and the 192x108 badge is drawn 128x72 with its corner at (576, 324).
    const float k = s.w / 1920;
    expectRect(full.get<Rect>()->screenRect(), {0, 0}, {s.w, s.h});
    expectRect(badge.get<Rect>()->screenRect(), {s.w / 2 - 96 * k, s.h / 2 - 54 * k},
               {192 * k, 108 * k});
    EXPECT_NEAR(hud.get<Canvas>()->scale(), k, 1e-5);
  }
}

// Each axis is worked out alone: the drawn size is the anchors' span in the parent plus the Rect's
// size, and the pivot point lands on the anchor point plus the position. For the top-right case
// that point is (500, 300) + (-5, -5) = (495, 295); a pivot of (1, 1) puts the whole 50x30 box to
// its left and below, so its corner is (445, 265).
TEST_F(UiTest, RectsLayOutInsideTheirParent) {
  Object& hud = canvas();
  Object& panel = box(hud, "Panel", {300, 200}, {400, 200});  // (100,100)-(500,300)
  // One Rect serves all the cases, so the loop sets every layout property each time; one left out
  // would carry over from the case before. In the last case the width is 400 - 500 = -100, drawn
  // as 0 at the pivot's x of 300, while the height is still 200 - 20 = 180.
  Rect& r = world.createObject("Child", &panel).add<Rect>();

  const struct {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec2 min, drawnSize;
  } cases[] = {
      {"centred by default",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {50, 20},
       {275, 190},
       {50, 20}},
      {"bottom-left corner, moved",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {50, 30},
       {110, 120},
       {50, 30}},
      {"top-right corner, pivot at its own top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {50, 30},
       {445, 265},
       {50, 30}},
      {"stretched, 10 in from each side",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {110, 110},
       {380, 180}},
      {"stretched across, fixed height at the bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 0},
       {0, 40},
       {100, 100},
       {400, 40}},
      {"shrunk past nothing draws empty at its pivot",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-500, -20},
       {300, 110},
       {0, 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    r.setAnchors(c.anchorMin, c.anchorMax);
    r.setPivot(c.pivot);
    r.setPosition(c.position);
    r.setSize(c.size.x, c.size.y);
    expectRect(r.screenRect(), c.min, c.drawnSize);
  }
}

// A panel stretched over its parent with limits on its content: the panel covers the room, and
// what lies on it keeps to a box cut to the maximum in its middle or, short of the minimum,
// laid out at it and drawn smaller.
TEST_F(UiTest, APanelKeepsItsContentWithinItsLimitsAndShrinksItToFit) {
  Object& hud = canvas();
  Object& room = box(hud, "Room", {300, 200}, {400, 200});  // (100,100)-(500,300)
  Object& panel = world.createObject("Panel", &room);
  Rect& r = panel.add<Rect>();
  r.setAnchors({0, 0}, {1, 1});
  r.setSize(0, 0);
  Object& button = box(panel, "Button", {20, 10}, {40, 20});  // 40x20 at its bottom-left
  Text& label = world.createObject("Label", &button).add<Text>();
  label.setText("GO");
  label.setSize(20);

  const struct {
    const char* what;
    glm::vec2 min, max;
    glm::vec2 contentMin;  // the content's bottom-left corner, in pixels
    float shrink;
  } cases[] = {
      {"no limits: the room", {0, 0}, {0, 0}, {100, 100}, 1.0f},
      {"at most 300 wide: centred", {0, 0}, {300, 0}, {150, 100}, 1.0f},
      {"at most 100 tall: centred", {0, 0}, {0, 100}, {100, 150}, 1.0f},
      {"needs 800 across: half the size", {800, 0}, {0, 0}, {100, 100}, 0.5f},
      {"needs 250 up, 200 across: the larger shortfall", {200, 250}, {0, 0}, {100, 100}, 0.8f},
      {"cut to 100 tall and needs 200: half the size", {0, 200}, {0, 100}, {100, 150}, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    r.setContentMinSize(c.min);
    r.setContentMaxSize(c.max);
    expectRect(r.screenRect(), {100, 100}, {400, 200});  // the backdrop covers the room
    const Placement p = placementOf(button);
    expectRect(p.pixels(), c.contentMin, glm::vec2(40, 20) * c.shrink);
    EXPECT_NEAR(p.scale, c.shrink, 1e-5);
    bool drawn = false;
    for (const UiSystem::Drawn& d : ui().placedDrawList()) {
      if (d.element != &label) continue;
      drawn = true;
      expectRect(d.pixels, c.contentMin, glm::vec2(40, 20) * c.shrink);
      EXPECT_NEAR(d.scale, c.shrink, 1e-5) << "the draw list agrees";
    }
    EXPECT_TRUE(drawn);
  }
}

// A larger interface draws every canvas larger, showing less of its reference resolution; a
// panel that needs the whole of it shrinks its content back to fit, and a canvas that keeps its
// reference does not grow.
TEST_F(UiTest, ALargerInterfaceScalesEveryCanvasAndAPanelThatNeedsTheRoomFits) {
  Object& hud = canvas();
  Object& corner = box(hud, "Corner", {50, 50}, {100, 100});
  Object& panel = world.createObject("Panel", &hud);
  Rect& r = panel.add<Rect>();
  r.setAnchors({0, 0}, {1, 1});
  r.setSize(0, 0);
  r.setContentMinSize({1280, 720});
  Object& inside = box(panel, "Inside", {50, 50}, {100, 100});
  ui().setInterfaceScale(1.5f);
  EXPECT_FLOAT_EQ(hud.get<Canvas>()->scale(), 1.5f);
  expectRect(corner.get<Rect>()->screenRect(), {0, 0}, {150, 150});
  expectRect(inside.get<Rect>()->screenRect(), {0, 0}, {100, 100});

  hud.get<Canvas>()->setKeepReference(true);
  EXPECT_FLOAT_EQ(hud.get<Canvas>()->scale(), 1.0f) << "a menu screen keeps its own scale";

  for (const float odd : {0.1f, 9.0f, std::nanf("")}) {
    ui().setInterfaceScale(odd);
    EXPECT_GE(ui().interfaceScale(), UiSystem::kSmallestInterface) << odd;
    EXPECT_LE(ui().interfaceScale(), UiSystem::kLargestInterface) << odd;
  }
}

TEST_F(UiTest, ObjectsWithoutRectTakeTheirParentsRectangle) {
  Object& hud = canvas();
  Object& panel = box(hud, "Panel", {300, 200}, {400, 200});
  Object& group = world.createObject("Group", &panel);  // no Rect
  Image& fill = world.createObject("Fill", &group).add<Image>();
  expectRect(fill.screenRect(), {100, 100}, {400, 200});
  // An element straight on the canvas's object covers the screen.
  expectRect(hud.add<Image>().screenRect(), {0, 0}, {1280, 720});
}

// The Rect keeps the width it was given, so a bar driven by a value below zero reads back
// unchanged, and only the drawn box is cut to zero. What depends on that box follows: the image is
// hidden, nothing is hit, and no screen centre is reported.
TEST_F(UiTest, NegativeWidthReadsBackButDrawsEmpty) {
  Object& hud = canvas();
  Object& bar = box(hud, "Bar", {640, 360}, {200, 40});
  Rect& rect = *bar.get<Rect>();
  Image& image = bar.add<Image>();
  Object& inner = world.createObject("Inner", &bar);
  inner.add<Rect>().setAnchors({0, 0}, {1, 1});
  inner.get<Rect>()->setSize(0, 0);

  rect.setWidth(-40);
  EXPECT_EQ(rect.width(), -40);
  EXPECT_EQ(rect.height(), 40);
  EXPECT_EQ(rect.screenRect().width(), 0);
  EXPECT_EQ(inner.get<Rect>()->screenRect().width(), 0);  // children inherit the empty box
  EXPECT_FALSE(image.visible());
  // The point is the bar's own centre, so it would be hit if the empty box still counted.
  EXPECT_EQ(ui().elementAt({640, 360}), nullptr);
  glm::vec2 center;
  EXPECT_FALSE(ui().screenCenterOf(bar, center));

  rect.setWidth(200);
  EXPECT_EQ(rect.screenRect().width(), 200);
  EXPECT_TRUE(image.visible());
}

// A Rect and an Image are not enough to be shown: without a Canvas on the object or above it there
// is no scale or screen box to lay out in.
TEST_F(UiTest, ElementsOutsideACanvasAreNotOnScreen) {
  Object& loose = world.createObject("Loose");
  loose.add<Rect>();
  Image& image = loose.add<Image>();
  EXPECT_EQ(image.canvas(), nullptr);
  EXPECT_FALSE(image.visible());
  EXPECT_TRUE(ui().drawList().empty());
  glm::vec2 center;
  EXPECT_FALSE(ui().screenCenterOf(loose, center));
}

}  // namespace

TEST_F(UiTest, CanvasesLayOutInsideTheSafeArea) {
  Object& hud = canvas();
  Object& pause = world.createObject("Pause", &hud);
  Rect& corner = pause.add<Rect>();  // 80x80, 10 units in from the top-right corner
  corner.setAnchors({1, 1}, {1, 1});
  corner.setPivot({1, 1});
  corner.setPosition({-10, -10});
  corner.setSize(80, 80);
  Object& backdrop = world.createObject("Backdrop", &hud);
  Rect& fill = backdrop.add<Rect>();
  fill.setAnchors({0, 0}, {1, 1});
  fill.setSize(0, 0);
  fill.setIgnoreSafeArea(true);
  Object& panel = world.createObject("Panel", &hud);
  panel.add<Rect>().setAnchors({0, 0}, {1, 1});
  panel.get<Rect>()->setSize(0, 0);

  ui().setScreenSize(2560, 1080);  // 21:9 at scale 1.5
  // The order is left, right, bottom, top. On 2560x1080 that leaves 2560 - 120 - 60 = 2380 across
  // and 1080 - 30 = 1050 up, starting at (120, 30).
  ui().setInsets({120, 60, 30, 0});
  expectRect(ui().safeArea(), {120, 30}, {2380, 1050});
  EXPECT_NEAR(hud.get<Canvas>()->scale(), 1050.0f / 720, 1e-5);  // the safe area's height fits
  const float k = 1050.0f / 720;
  // The safe area's top-right corner is (2500, 1080). The box's far side is 10 + 80 = 90 units in
  // from it, and k is about 1.458, so its minimum is (2368.75, 948.75).
  expectRect(corner.screenRect(), {2500 - 90 * k, 1080 - 90 * k}, {80 * k, 80 * k});
  expectRect(panel.get<Rect>()->screenRect(), {120, 30}, {2380, 1050});
  expectRect(fill.screenRect(), {0, 0}, {2560, 1080});  // the backdrop covers the notch too

  // Insets that leave nothing are cut to leave a pixel; negative and unknown ones count as none.
  ui().setInsets({2000, 2000, -5, std::nanf("")});
  const ScreenRect cut = ui().safeArea();
  EXPECT_NEAR(cut.width(), 1, 1e-3);
  EXPECT_NEAR(cut.min.y, 0, 1e-3);
  EXPECT_NEAR(cut.max.y, 1080, 1e-3);
  // A safe area one pixel wide still gives a positive scale, about 1/1280, so nothing that divides
  // by the scale meets a zero.
  EXPECT_GT(hud.get<Canvas>()->scale(), 0);
}

TEST_F(UiTest, APortraitScreenShowsOnlyTheLandscapeCard) {
  Object& hud = canvas();
  Object& fire = box(hud, "Fire", {640, 360}, {200, 200});
  fire.add<Image>();
  Button& button = fire.add<Button>();
  int clicks = 0;
  button.addClickListener([&] { ++clicks; });

  ui().setScreenSize(1080, 2400);
  frame();
  const std::vector<UiElement*> drawn = ui().drawList();
  ASSERT_FALSE(drawn.empty());
  std::vector<std::string> texts;
  // Texts are gathered in draw order, so the comparison after the loop also checks that the title
  // is drawn before the hint and that no other text is drawn.
  for (UiElement* e : drawn) {
    EXPECT_EQ(e->object().root()->name(), LandscapeCard::kRootName);
    if (auto* text = dynamic_cast<Text*>(e)) texts.push_back(text->text());
    // The half pixel of slack on every side allows for rounding in the card's scaled layout.
    const ScreenRect r = e->screenRect();  // wholly on screen
    EXPECT_GE(r.min.x, -0.5f);
    EXPECT_GE(r.min.y, -0.5f);
    EXPECT_LE(r.max.x, 1080.5f);
    EXPECT_LE(r.max.y, 2400.5f);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{LandscapeCard::kTitle, LandscapeCard::kHint}));
  tap(1, {540, 1200});  // the game's button is under the card's backdrop
  EXPECT_EQ(clicks, 0);

  ui().setScreenSize(2400, 1080);  // turned back: the game's interface again
  frame();
  // The front of the list is the bottom element. Finding the game's own object there shows that
  // nothing of the card is left beneath it.
  EXPECT_EQ(ui().drawList().front()->object().name(), "Fire");
  tap(1, {960, 540});  // the button's centre at scale 1.5
  EXPECT_EQ(clicks, 1);
}

}  // namespace bs::test
