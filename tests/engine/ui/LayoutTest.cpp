#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3);
  EXPECT_NEAR(r.min.y, min.y, 1e-3);
  EXPECT_NEAR(r.width(), size.x, 1e-3);
  EXPECT_NEAR(r.height(), size.y, 1e-3);
}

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
    canvas.setMatch(c.match);
    EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5);
  }
}

TEST_F(UiTest, CanvasCoversTheScreenAndScalesItsContent) {
  Object& hud = world.createObject("HUD");
  hud.add<Canvas>();  // the default 1920x1080 reference
  Object& full = world.createObject("Full", &hud);
  full.add<Rect>().setAnchors({0, 0}, {1, 1});
  full.get<Rect>()->setSize(0, 0);
  Object& badge = world.createObject("Badge", &hud);
  badge.add<Rect>().setSize(192, 108);

  struct Screen {
    float w, h;
  };
  for (const Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2560, 1440}}) {
    SCOPED_TRACE(s.w);
    ui().setScreenSize(s.w, s.h);
    const float k = s.w / 1920;
    expectRect(full.get<Rect>()->screenRect(), {0, 0}, {s.w, s.h});
    expectRect(badge.get<Rect>()->screenRect(), {s.w / 2 - 96 * k, s.h / 2 - 54 * k},
               {192 * k, 108 * k});
    EXPECT_NEAR(hud.get<Canvas>()->scale(), k, 1e-5);
  }
}

TEST_F(UiTest, RectsLayOutInsideTheirParent) {
  Object& hud = canvas();
  Object& panel = box(hud, "Panel", {300, 200}, {400, 200});  // (100,100)-(500,300)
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

TEST_F(UiTest, ObjectsWithoutRectTakeTheirParentsRectangle) {
  Object& hud = canvas();
  Object& panel = box(hud, "Panel", {300, 200}, {400, 200});
  Object& group = world.createObject("Group", &panel);  // no Rect
  Image& fill = world.createObject("Fill", &group).add<Image>();
  expectRect(fill.screenRect(), {100, 100}, {400, 200});
  // An element straight on the canvas's object covers the screen.
  expectRect(hud.add<Image>().screenRect(), {0, 0}, {1280, 720});
}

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
  EXPECT_EQ(ui().elementAt({640, 360}), nullptr);
  glm::vec2 center;
  EXPECT_FALSE(ui().screenCenterOf(bar, center));

  rect.setWidth(200);
  EXPECT_EQ(rect.screenRect().width(), 200);
  EXPECT_TRUE(image.visible());
}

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
}  // namespace bs::test
