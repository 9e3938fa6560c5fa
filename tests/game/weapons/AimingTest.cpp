/*
 * Exercises three kinds of steering in a headless world: a boat slid by a touch pad, a cannon
 * turned by four HUD buttons, and a camera that follows a tagged target. Scenes are built as JSON,
 * input goes in through the UI system as a player's hold or press would, and frames are run before
 * positions and rotations are compared with worked values. Held input only has an effect while
 * frames run, so the helpers press, run frames, release, then run a little longer.
 */
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/support/GameWorld.h"

namespace bs {
namespace {

// Compares by the length of the difference, so one tolerance covers the three axes together. A
// tolerance of 0 demands that nothing moved at all.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(glm::distance(actual, expected), 0, tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// Orientations are equal when their quaternions are, up to sign.
void expectSameTurn(const glm::quat& actual, const glm::quat& expected) {
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1. It is
  // the cosine of half the angle between the turns, so 1e-6 lets through about 0.16 degrees.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1, 1e-6);
}

UiSystem& ui(World& world) { return *world.system<UiSystem>(); }

// A boat steered by the touch pad, turned so that its own axes are not the world's.
class PlayerMoveControllerTest : public test::GameWorld {
 protected:
  // A failed assertion inside load() returns only from load(), but googletest skips the test body
  // after a fatal failure in the fixture's constructor.
  PlayerMoveControllerTest() {
    load(Json::parse(R"({"objects": [
        {"name": "HUD", "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720}},
         "children": [{"name": "Pad", "components": {
             "Rect": {"position": [-400, -200, 0], "width": 200, "height": 200},
             "Image": {}, "TouchPad": {}}}]},
        {"name": "Boat", "position": [1, 2, 3], "rotation": [0, 30, 40],
         "components": {"Body": {"kinematic": true},
                        "PlayerMoveController": {"leftController": "HUD/Pad"}}}]})"));
  }
  Object& boat() { return named("Boat"); }
  // Holds the pad at `vector` for `s` seconds of frames, then lets go and lets the last move
  // take its step.
  void steer(glm::vec2 vector, double s) {
    ASSERT_TRUE(ui(*world).holdPad(named("HUD/Pad"), vector));
    seconds(s);
    ASSERT_TRUE(ui(*world).release(named("HUD/Pad")));
    // Two frames last 0.033 s, longer than a physics step of 0.02 s, so at least one step falls
    // within them.
    frames(2);
  }
};

TEST_F(PlayerMoveControllerTest, ThePadSlidesTheObjectAlongItsOwnAxesAtItsSpeed) {
  // The expected slide is the pad's vector times 5 units a second times the time held: {-0.6, 0.8}
  // for 0.5 s gives {-1.5, 2}. The scene sets no speed, so the 5 is the component's default.
  const struct {
    glm::vec2 vector;
    double seconds;
    glm::vec3 along;  // in the boat's own frame
  } cases[] = {
      {{1, 0}, 1, {5, 0, 0}},
      {{0, -0.5f}, 2, {0, -5, 0}},
      {{-0.6f, 0.8f}, 0.5, {-1.5f, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vector.x << ", " << c.vector.y);
    // Read afresh for each case, because the boat goes on from where the last case left it.
    const glm::vec3 start = boat().position();
    const glm::quat turn = boat().rotation();
    steer(c.vector, c.seconds);
    // Multiplying by the turn takes the slide from the boat's own frame into the world's. The boat
    // is turned about two axes, so a slide along the world's axes would end elsewhere.
    expectNear(boat().position(), start + turn * c.along);
    expectSameTurn(boat().rotation(), turn);  // never turned
  }
}

TEST_F(PlayerMoveControllerTest, ReleasingThePadOrFreezingTimeStopsTheObject) {
  steer({1, 0}, 0.5);
  // Taken after the settling frames in steer(), so the exact comparison below allows no drift at
  // all.
  const glm::vec3 stopped = boat().position();
  frames(30);
  expectNear(boat().position(), stopped, 0);

  world->time().setTimeScale(0);
  ASSERT_TRUE(ui(*world).holdPad(named("HUD/Pad"), {1, 1}));
  frames(30);
  // Time runs again while the pad is still held, but no frame passes before the release. The two
  // frames after it then show that movement held back during the freeze is not made up later.
  world->time().setTimeScale(1);
  ASSERT_TRUE(ui(*world).release(named("HUD/Pad")));
  frames(2);
  expectNear(boat().position(), stopped, 0);
}

TEST_F(PlayerMoveControllerTest, WithoutAPadNothingMoves) {
  // The controller is given no leftController, so it has to run its frames without a pad to read.
  load(Json::parse(R"({"objects": [{"name": "Boat", "position": [1, 2, 3],
      "components": {"Body": {"kinematic": true}, "PlayerMoveController": {}}}]})"));
  frames(30);
  expectNear(boat().position(), {1, 2, 3}, 0);
}

// "Cannon_02", its four turn controls and their buttons on a HUD.
class TurnControlsTest : public test::GameWorld {
 protected:
  // Each word gives a button's name, a component type and two operations: "Left" leads to
  // LeftTurn_Script, LeftTurn on press and LeftTurnExit on release. A new entry needs a registered
  // type that follows the same pattern.
  static constexpr const char* kTurns[] = {"Left", "Right", "Up", "Down"};

  TurnControlsTest() {
    Json buttons = Json::array();
    Json controls = Json::object();
    float x = -450;
    for (const std::string turn : kTurns) {
      const std::string type = turn + "Turn_Script";
      controls[type] = Json::object();
      buttons.push_back(
          {{"name", turn},
           {"components",
            {{"Rect", {{"position", {x, -250, 0}}, {"width", 100}, {"height", 100}}},
             {"Image", Json::object()},
             {"Button",
              {{"onPress", {{{"object", "Turns"}, {"type", type}, {"op", turn + "Turn"}}}},
               {"onRelease",
                {{{"object", "Turns"}, {"type", type}, {"op", turn + "TurnExit"}}}}}}}}});
      // Buttons 100 wide set 150 apart leave gaps of 50, so none covers its neighbour.
      x += 150;
    }
    // The controls sit on "Turns" and no field here points them at the cannon. The cannon starts
    // out turned, so that a turn about the world's axes would not pass for one about its own.
    load({{"objects",
           {{{"name", "HUD"},
             {"components", {{"Canvas", {{"referenceWidth", 1280}, {"referenceHeight", 720}}}}},
             {"children", buttons}},
            {{"name", "Cannon_02"}, {"rotation", {10, 30, 0}}},
            {{"name", "Turns"}, {"components", controls}}}}});
  }
  Object& cannon() { return named("Cannon_02"); }
  // Holds the named buttons for `n` frames, then lets go.
  void hold(const std::vector<std::string>& turns, int n) {
    for (const std::string& turn : turns) ASSERT_TRUE(ui(*world).press(named("HUD/" + turn)));
    frames(n);
    for (const std::string& turn : turns) ASSERT_TRUE(ui(*world).release(named("HUD/" + turn)));
    // In all n + 1 frames run, yet the tests expect turning for exactly n of them.
    frame();
  }
};

TEST_F(TurnControlsTest, HeldButtonsTurnTheCannonAboutItsOwnAxes) {
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 forward(0, 0, 1);
  const struct {
    std::vector<std::string> held;
    int frames;
    glm::vec3 axis;  // own axis
    float degrees;
  } cases[] = {
      {{"Left"}, 30, up, -40},        {{"Right"}, 30, up, 40},
      {{"Up"}, 30, forward, 40},      {{"Down"}, 30, forward, -40},
      {{"Left", "Right"}, 30, up, 0}, {{"Up", "Down"}, 60, forward, 0},
      {{"Right"}, 300, up, 400},  // no limit: past a full turn
  };
  // The controls turn 80 degrees a second, so 30 frames give 40 degrees and 300 give 400. Opposite
  // buttons held together cancel out. The cases follow on from each other, so the start is read
  // each time.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held.front() << " x" << c.held.size());
    const glm::quat start = cannon().rotation();
    hold(c.held, c.frames);
    // The turn is multiplied on the right, which makes it a turn about the cannon's own axis. The
    // quaternion for 400 degrees is the negative of the one for 40, a difference of sign that
    // expectSameTurn ignores.
    expectSameTurn(cannon().rotation(), start * glm::angleAxis(glm::radians(c.degrees), c.axis));
  }
  // Left turns the nose towards the left, Up turns the right side upwards.
  cannon().setRotation(glm::quat(1, 0, 0, 0));
  hold({"Left"}, 67);  // 89.3 degrees
  EXPECT_LT(cannon().forward().x, -0.99f);
  // Back to no rotation, so that the Up turn is measured alone and not on top of the Left one.
  cannon().setRotation(glm::quat(1, 0, 0, 0));
  hold({"Up"}, 67);
  EXPECT_GT(cannon().right().y, 0.99f);
}

TEST_F(TurnControlsTest, PressSetsTheHeldFlagUntilReleaseAndFrozenTimeTurnsNothing) {
  Object& turns = named("Turns");
  // The component and its fields are reached by their reflected names, so this test needs no
  // header of the game's.
  Component& left = *turns.getByTypeName("LeftTurn_Script");
  const FieldInfo& held = *left.type()->field("LeftTurnButton");
  ASSERT_TRUE(ui(*world).press(named("HUD/Left")));
  frames(3);
  EXPECT_EQ(held.get(left), true);
  // The button is still held here, so it is the frozen time alone that keeps the cannon still.
  world->time().setTimeScale(0);
  const glm::quat start = cannon().rotation();
  frames(30);
  expectSameTurn(cannon().rotation(), start);
  ASSERT_TRUE(ui(*world).release(named("HUD/Left")));
  // Time is still frozen in this frame: a release has to clear the flag without any game time
  // passing.
  frame();
  EXPECT_EQ(held.get(left), false);
  // The scene does not set this field, so 80 is its default, the rate behind the angles in the
  // test above.
  EXPECT_EQ(left.type()->field("LeftTurnSpeed")->get(left), 80);
}

TEST_F(TurnControlsTest, WithoutTheCannonTheControlsDoNothing) {
  // The flag is set in the scene's data, so the control is trying to turn from the start without a
  // HUD. The cannon exists but is inactive, which has to count as not being there.
  load(Json::parse(R"({"objects": [{"name": "Cannon_02", "active": false},
      {"name": "Turns", "components": {"LeftTurn_Script": {"LeftTurnButton": true}}}]})"));
  const glm::quat start = cannon().rotation();
  frames(30);
  expectSameTurn(cannon().rotation(), start);
}

// The follow camera over one physics step of 0.02 s.
TEST(CameraControl01Step, KeepsStillInsideTheMarginsAndSmoothsOutsideThem) {
  struct Case {
    const char* what;
    glm::vec3 camera;
    std::optional<glm::vec3> target;  // none: no object carries the tag
    glm::vec3 expected;
  };
  // Margins 1, xSmooth 8 and ySmooth 4 (closing 16% and 8% of a gap per step), bounds -10..10.
  const Case cases[] = {
      {"inside both margins", {0, 0, -10}, glm::vec3{0.8f, -0.9f, 0}, {0, 0, -10}},
      {"on a margin: not outside it", {0, 0, -10}, glm::vec3{1, 1, 5}, {0, 0, -10}},
      {"outside in x", {0, 0, -10}, glm::vec3{1.5f, 0.5f, 0}, {0.24f, 0, -10}},
      {"outside in y", {2, 1, -10}, glm::vec3{2.5f, -2, 0}, {2, 1 - 0.24f, -10}},
      {"outside in both", {0, 0, -10}, glm::vec3{-5, 5, 0}, {-0.8f, 0.4f, -10}},
      {"out of bounds, target inside the margin",
       {12, -11, -10},
       glm::vec3{11.5f, -10.5f, 0},
       {10, -10, -10}},
      {"no target: stays put, even out of bounds", {12, -11, -10}, std::nullopt, {12, -11, -10}},
  };
  // Each case gets its own world, so no leftover step time carries over. Smoothing closes speed
  // times 0.02 of the gap: a gap of 1.5 at xSmooth 8 moves the camera 0.24. With the target inside
  // the margins nothing is smoothed, and the bounds alone bring 12 back to 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypeRegistry types;
    registerShippedTypes(types);
    World world(types);
    installScenes(world);
    installEngineSystems(world);
    Json objects = Json::array();
    if (c.target) {
      objects.push_back({{"name", "Target"},
                         {"tag", "Camera_Control_Tag"},
                         {"position", {c.target->x, c.target->y, c.target->z}}});
    }
    objects.push_back({{"name", "Camera"},
                       {"position", {c.camera.x, c.camera.y, c.camera.z}},
                       {"rotation", {15, 0, 0}},
                       {"components",
                        {{"CameraControl01",
                          {{"xSmooth", 8},
                           {"ySmooth", 4},
                           {"minXAndY", {-10, -10, 0}},
                           {"maxXAndY", {10, 10, 0}}}}}}});
    ASSERT_TRUE(scenes(world).loadInline(world, {{"objects", objects}}, "camera.json"));
    world.frame(0);  // the scene goes in at the end of a frame
    Object& camera = *world.findByName("Camera");
    const glm::quat turn = camera.rotation();
    world.frame(0.02);  // one physics step
    // The expected z stays at -10 whatever the target's z is: the camera follows in x and y only.
    expectNear(camera.position(), c.expected);
    expectSameTurn(camera.rotation(), turn);
  }
}

class CameraControl01Test : public test::GameWorld {
 protected:
  // The fields are spliced in as raw JSON after "ySmooth", so they must be empty or begin with a
  // comma.
  void loadCamera(const std::string& fields) {
    load(Json::parse(R"({"objects": [
        {"name": "Target", "tag": "Camera_Control_Tag", "position": [40, -30, 0]},
        {"name": "Camera", "position": [3, -2, -10],
         "components": {"CameraControl01": {"xSmooth": 8, "ySmooth": 8)" +
                     fields + "}}}]}"));
  }
  glm::vec3 camera() { return named("Camera").position(); }
};

TEST_F(CameraControl01Test, StopsAtItsBoundsAndFreezesWithTime) {
  loadCamera(R"(, "minXAndY": [-5, -3, 0], "maxXAndY": [6, 4, 0])");
  // The target lies far outside the bounds: the first step alone would take x from 3 to 8.92,
  // which is cut to 6, and y from -2 to -6.48, cut to -3.
  seconds(5);
  expectNear(camera(), {6, -3, -10});
  named("Target").setPosition({0, 0, 0});
  world->time().setTimeScale(0);
  seconds(2);
  expectNear(camera(), {6, -3, -10});
  world->time().setTimeScale(1);
  seconds(5);
  // Back until the target is within the margins: at their edge, not on the target.
  EXPECT_LE(camera().x, 1.0f);
  // Each step leaves 84% of the gap and the last one starts from a gap above 1, so the camera
  // comes to rest between 0.84 and 1 from the target.
  EXPECT_GT(camera().x, 0.8f);
  EXPECT_GE(camera().y, -1.0f);
  EXPECT_LT(camera().y, -0.8f);
}

TEST_F(CameraControl01Test, BoundsLeftAtZeroPinTheCameraAtTheOrigin) {
  loadCamera("");
  // The frame is as long as a physics step, so that at least one step runs. Both bounds are left
  // out, and x and y are held to 0 although the target is far away.
  frame(0.02);
  expectNear(camera(), {0, 0, -10}, 0);
}

TEST_F(CameraControl01Test, StaysWhereItIsOnceItsTargetIsGone) {
  loadCamera(R"(, "minXAndY": [-50, -50, 0], "maxXAndY": [50, 50, 0])");
  // After 0.2 s the camera is still several units short of its target and well within its bounds,
  // so only the loss of the target can explain why it stops.
  seconds(0.2);
  world->destroy(named("Target"));
  frame();
  const glm::vec3 left = camera();
  seconds(1);
  expectNear(camera(), left, 0);
}

}  // namespace
}  // namespace bs
