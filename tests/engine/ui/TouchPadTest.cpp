/*
 * Checks the steering pad: how a finger's offset becomes a vector, which finger owns the pad, and
 * how scripted pointers drive it beside a fire button. The shared fixture builds both controls and
 * records the button's press and click in heard. Real and scripted pointers alike are queued and
 * take effect in frame(), so a vector is read after one. Switching the pad off is different: it
 * clears the vector at once.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

constexpr glm::vec2 kPadCenter{300, 200};
constexpr glm::vec2 kFireAt{1000, 200};

// A steering pad (200 x 100, so of radius 50) on the left and a fire button on the right.
class TouchPadTest : public UiTest {
 protected:
  // The initialisers run in the order the members are declared, and pad and fire are built under
  // hud, so hud must stay declared first. The world in the base fixture exists by then and holds
  // the objects these references point to.
  TouchPadTest()
      : hud(canvas()),
        pad(box(hud, "Pad", kPadCenter, {200, 100}).add<TouchPad>()),
        fire(box(hud, "Fire", kFireAt, {150, 150}).add<Button>()) {
    fire.addPressListener([this] { heard.push_back("press"); });
    fire.addClickListener([this] { heard.push_back("click"); });
  }

  Object& hud;
  TouchPad& pad;
  Button& fire;
  std::vector<std::string> heard;
};

void expectVector(const TouchPad& pad, glm::vec2 v) {
  EXPECT_NEAR(pad.horizontal(), v.x, 1e-5);
  EXPECT_NEAR(pad.vertical(), v.y, 1e-5);
}

// The radius is half the shorter side, 100 / 2. An offset of (60, 80) is 100 long, twice the
// radius, and is shortened along its own direction to (0.6, 0.8); clamping each axis alone would
// give (1, 1) and turn the steering.
TEST_F(TouchPadTest, VectorIsTheOffsetOverTheRadiusClampedToLengthOne) {
  EXPECT_FLOAT_EQ(pad.radius(), 50);
  const struct {
    glm::vec2 offset;
    glm::vec2 vector;
  } cases[] = {
      {{0, 0}, {0, 0}},         {{25, 0}, {0.5f, 0}},     {{0, -50}, {0, -1}},
      {{30, 40}, {0.6f, 0.8f}}, {{60, 80}, {0.6f, 0.8f}},  // past the rim: full strength
      {{-900, 0}, {-1, 0}},  // far off the pad: the finger still holds it
  };
  // One finger goes down once and is then moved through all the cases, so the later offsets
  // outside the pad test holding, not landing.
  ui().pointerDown(1, kPadCenter);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
    ui().pointerMove(1, kPadCenter + c.offset);
    frame();
    EXPECT_TRUE(pad.held());
    expectVector(pad, c.vector);
  }
  ui().pointerUp(1, kPadCenter + glm::vec2(-900, 0));
  frame();
  EXPECT_FALSE(pad.held());
  expectVector(pad, {0, 0});
}

TEST_F(TouchPadTest, OneFingerSteersWhileAnotherFires) {
  ui().pointerDown(1, kPadCenter);
  ui().pointerMove(1, kPadCenter + glm::vec2(0, 50));
  frame();
  expectVector(pad, {0, 1});

  ui().pointerDown(2, kFireAt);
  ui().pointerMove(1, kPadCenter + glm::vec2(50, 0));  // steering on while firing
  frame();
  EXPECT_TRUE(fire.pressed());
  expectVector(pad, {1, 0});

  // A third finger landing on the held pad does not take it over.
  ui().pointerDown(3, kPadCenter + glm::vec2(-25, 0));
  ui().pointerMove(3, kPadCenter + glm::vec2(-50, 0));
  // The second finger lifts while the stray one is on the pad, so the click also shows that
  // fingers on different controls do not disturb each other.
  ui().pointerUp(2, kFireAt);
  frame();
  expectVector(pad, {1, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click"}));

  ui().pointerUp(3, kPadCenter);  // lifting the stray finger leaves the pad held
  frame();
  EXPECT_TRUE(pad.held());
  ui().pointerUp(1, kPadCenter + glm::vec2(50, 0));
  frame();
  expectVector(pad, {0, 0});
}

TEST_F(TouchPadTest, APadThatGoesInactiveLetsGo) {
  ui().pointerDown(1, kPadCenter + glm::vec2(50, 0));
  frame();
  expectVector(pad, {1, 0});
  pad.object().setActive(false);
  // No frame has run since the pad was switched off, so letting go does not wait for input
  // routing.
  expectVector(pad, {0, 0});
  pad.object().setActive(true);
  // A move alone does not take hold of the pad, even from a finger that is still down.
  ui().pointerMove(1, kPadCenter + glm::vec2(0, 50));  // the finger it forgot
  frame();
  EXPECT_FALSE(pad.held());
  expectVector(pad, {0, 0});
}

// The headless runner's steps: they queue ordinary pointer events, so routing decides.
TEST_F(TouchPadTest, ScriptedPointersGoThroughTheRouting) {
  EXPECT_TRUE(ui().holdPad(pad.object(), {0, 0.5f}));
  frame();
  expectVector(pad, {0, 0.5f});
  // A second call steers the hold already in place. (3, 4) has length 5 and is shortened to (0.6,
  // 0.8), as for a real finger.
  EXPECT_TRUE(ui().holdPad(pad.object(), {3, 4}));
  frame();
  expectVector(pad, {0.6f, 0.8f});

  EXPECT_TRUE(ui().press(fire.object()));
  frame();
  EXPECT_EQ(heard, std::vector<std::string>{"press"});
  EXPECT_TRUE(ui().release(fire.object()));
  // The first release has not been routed yet, but the pointer already counts as lifted, so a
  // second one is refused.
  EXPECT_FALSE(ui().release(fire.object()));  // nothing left holding it
  frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click"}));
  expectVector(pad, {0.6f, 0.8f});  // the pad's finger is its own

  EXPECT_TRUE(ui().release(pad.object()));
  frame();
  expectVector(pad, {0, 0});

  heard.clear();
  EXPECT_TRUE(ui().click(fire.object()));
  frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click"}));
}

// A caller may choose the pointer's id. An id that is down cannot press something else until it is
// released, and release() also accepts the id alone.
TEST_F(TouchPadTest, ScriptedPointersCanBeGivenIds) {
  EXPECT_TRUE(ui().holdPad(pad.object(), {-1, 0}, 7));
  EXPECT_FALSE(ui().press(fire.object(), 7));  // that finger is on the pad
  EXPECT_TRUE(ui().press(fire.object(), 8));
  frame();
  expectVector(pad, {-1, 0});
  EXPECT_TRUE(fire.pressed());
  EXPECT_TRUE(ui().release(7));
  EXPECT_TRUE(ui().release(8));
  EXPECT_FALSE(ui().release(8));
  frame();
  expectVector(pad, {0, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click"}));
}

TEST_F(TouchPadTest, ScriptedPointersFollowTheScreenAndMeetWhatCoversTheTarget) {
  ui().setScreenSize(1920, 1080);  // the canvas scales by 1.5
  glm::vec2 at;
  ASSERT_TRUE(ui().screenCenterOf(fire.object(), at));
  EXPECT_FLOAT_EQ(at.x, kFireAt.x * 1.5f);
  EXPECT_FLOAT_EQ(at.y, kFireAt.y * 1.5f);
  EXPECT_TRUE(ui().click(fire.object()));
  frame();
  EXPECT_EQ(heard.size(), 2u);

  heard.clear();
  box(hud, "Shade", kFireAt, {400, 400}).add<Image>();
  // True means the pointer events were sent, not that the button got them: the shade on top takes
  // them, so heard stays empty.
  EXPECT_TRUE(ui().click(fire.object()));
  frame();
  EXPECT_TRUE(heard.empty());
}

TEST_F(TouchPadTest, ScriptedPointersRefuseWhatIsNotOnScreen) {
  fire.object().setActive(false);
  glm::vec2 at;
  EXPECT_FALSE(ui().screenCenterOf(fire.object(), at));
  EXPECT_FALSE(ui().click(fire.object()));
  EXPECT_FALSE(ui().press(fire.object()));
  EXPECT_FALSE(ui().holdPad(fire.object(), {1, 0}));
  // The refused calls must not leave a scripted pointer down behind them.
  EXPECT_FALSE(ui().pointerIsDown(UiSystem::kFirstScriptedPointer));
}

// Only y is flipped, as height minus y: 600 - 0 = 600. A screen side below 1 is raised to 1, which
// keeps later divisions by it defined.
TEST(UiSystemTest, TopLeftPositionsTurnIntoBottomLeftOnes) {
  TypeRegistry types;
  World world(types);
  UiSystem ui(world);
  ui.setScreenSize(800, 600);
  EXPECT_EQ(ui.fromTopLeft({10, 0}), glm::vec2(10, 600));
  EXPECT_EQ(ui.fromTopLeft({10, 600}), glm::vec2(10, 0));
  ui.setScreenSize(0, -5);
  EXPECT_EQ(ui.screenSize(), glm::vec2(1, 1));
}

}  // namespace
}  // namespace bs::test
