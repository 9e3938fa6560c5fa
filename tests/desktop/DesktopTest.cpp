// The desktop front end in a real window with a real GL context (SDL's offscreen driver: no
// display needed): the menus and a stage render, and taps, clicks, keys and focus reach the game
// through SDL's own event queue; sound reaches SDL's disk audio driver. Screenshots are kept as
// test artefacts beside the test binary.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "apps/broadside/FrontEnd.h"
#include "apps/broadside/KeyControls.h"
#include "apps/common/GameReplay.h"
#include "apps/common/GameSystems.h"
#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/adverts/AdvertOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Feedback.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Looks.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayStore.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/replay/Replayer.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/options/Options_Script.h"
#include "game/options/PlayerOptions.h"
#include "game/performance/FPS.h"
#include "game/score/Score_Script.h"
#include "game/shop/Shop_Control_Script.h"
#include "game/stage/Stages.h"
#include "game/weapons/RapidFireControl.h"
#include "tests/desktop/ColourVision.h"
#include "tests/game/support/GameWorld.h"
#include "tests/support/ToolRun.h"

// Mesa's drivers leave allocations behind when SDL unloads them at exit, and by then
// LeakSanitizer cannot even name the module they came from: leak detection is off for this
// binary (and, through the environment, the game it starts). The address and undefined-behaviour
// checks stay on, and the engine's own tests keep leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace bs {
namespace {

const std::filesystem::path kAssets = BROADSIDE_TEST_FIXTURES "/desktop/assets";
const std::filesystem::path kArtefacts = BROADSIDE_TEST_ARTEFACTS;
constexpr glm::ivec2 kScreen{1280, 720};

struct Rgb {
  float r, g, b;
};

// Whether a pixel is the colour lit by some light: the colour times a factor within the lighting's
// range (the renderer's ambient is 0.4), or the colour itself for flat UI.
bool isShadeOf(const std::uint8_t* p, Rgb c, float tolerance = 14) {
  const glm::vec3 pixel(p[0], p[1], p[2]);
  const glm::vec3 colour = glm::vec3(c.r, c.g, c.b) * 255.0f;
  const float k = glm::dot(pixel, colour) / glm::dot(colour, colour);
  return k > 0.35f && k < 1.05f && glm::length(pixel - k * colour) < tolerance;
}

bool isColour(const std::uint8_t* p, Rgb c, float tolerance = 10) {
  return glm::length(glm::vec3(p[0], p[1], p[2]) - glm::vec3(c.r, c.g, c.b) * 255.0f) < tolerance;
}

// Pixels within a rectangle (top-left origin) that pass `test`.
template <class Test>
int count(const Picture& p, glm::ivec2 min, glm::ivec2 max, Test test) {
  int n = 0;
  for (int y = std::max(min.y, 0); y < std::min(max.y, p.height); ++y)
    for (int x = std::max(min.x, 0); x < std::min(max.x, p.width); ++x)
      n += test(p.at(x, y)) ? 1 : 0;
  return n;
}

int anywhere(const Picture& p, Rgb c) {
  return count(p, {0, 0}, {p.width, p.height},
               [&](const std::uint8_t* px) { return isShadeOf(px, c); });
}

class Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { openWindow(kScreen); }
  static void openWindow(glm::ivec2 size) {
    // A window without a display; an X server or Wayland are used only when asked for.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    // The pictures are of the English interface, whatever this machine's locale says.
    setenv("LC_ALL", "C.UTF-8", 1);
    // The offscreen window never has the keyboard's focus, and SDL gives a controller's input
    // only to a focused window unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::filesystem::create_directories(kArtefacts);
    try {
      FrontEndOptions o;
      o.window.size = size;
      o.assetsDir = BROADSIDE_ASSETS_DIR;  // the shipped languages' letters
      frontEnd_ = new FrontEnd(o);
    } catch (const std::runtime_error& e) {
      noGl_ = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete frontEnd_;
    frontEnd_ = nullptr;
  }

  void SetUp() override {
    if (!frontEnd_) {
      if (std::getenv("BROADSIDE_REQUIRE_GL")) FAIL() << "no GL: " << noGl_;
      GTEST_SKIP() << "no GL here, the desktop is not tested: " << noGl_;
    }
    settingsDir_ = std::filesystem::temp_directory_path() /
                   ("broadside-desktop-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(settingsDir_);
    registerShippedTypes(types_);
    game::resetGameStatics();
    WorldOptions wo;
    wo.assetsDir = assets();
    wo.settingsDir = settingsDir_;
    wo.seed = 7;
    world_ = makeWorld(types_, wo);
    frontEnd_->attach(*world_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    if (frontEnd_) frontEnd_->detach();
    world_.reset();
    std::filesystem::remove_all(settingsDir_);
  }

  virtual std::filesystem::path assets() const { return kAssets; }
  UiSystem& ui() { return *world_->system<UiSystem>(); }

  // Frames as the game loop runs them: events, the frame, the picture.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontEnd_->pollEvents();
      world_->frame(1.0 / 60);
      frontEnd_->present();
    }
  }
  // The same without drawing them: game time on the way to a picture.
  void undrawnFrames(int n) {
    for (int i = 0; i < n; ++i) {
      frontEnd_->pollEvents();
      world_->frame(1.0 / 60);
    }
  }
  void load(const std::string& scene) {
    ASSERT_TRUE(scenes(*world_).load(*world_, scene));
    frames(2);
    ASSERT_EQ(world_->sceneName(), scene);
  }
  // Runs frames until the scene is `scene`; false after `limit` frames.
  bool framesUntilScene(const std::string& scene, int limit = 600) {
    for (int i = 0; i < limit && world_->sceneName() != scene; ++i) frames(1);
    return world_->sceneName() == scene;
  }
  // Draws the world as it is now and reads the picture back.
  Picture shot(const std::string& artefact) {
    frontEnd_->render();
    Picture p = frontEnd_->screenshot();
    writePng(kArtefacts / (artefact + ".png"), p);
    return p;
  }
  // Where an element is, in SDL's terms: pixels from the top-left of the window.
  glm::vec2 windowPoint(const std::string& name) {
    Object* o = world_->findByName(name);
    EXPECT_TRUE(o) << name;
    glm::vec2 at(0.0f);
    if (o) {
      EXPECT_TRUE(ui().screenCenterOf(*o, at)) << name << " is not on screen";
    }
    return {at.x, static_cast<float>(kScreen.y) - at.y};
  }
  // Where a point of the world was drawn in the last picture (top-left origin).
  glm::ivec2 picturePoint(glm::vec3 at) {
    const DrawList& list = frontEnd_->lastDrawList();
    const glm::vec4 clip = list.projection * list.view * glm::vec4(at, 1);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kScreen.x),
            static_cast<int>((0.5f - ndc.y * 0.5f) * kScreen.y)};
  }
  // The rectangle of an element in the screenshot (top-left origin).
  std::pair<glm::ivec2, glm::ivec2> pictureRect(const std::string& name) {
    const ScreenRect r = placementOf(*world_->findByName(name)).pixels();
    return {{r.min.x, kScreen.y - r.max.y}, {r.max.x, kScreen.y - r.min.y}};
  }

  // A tap on the start button: the stage runs.
  void startStage() {
    const glm::vec2 start = windowPoint("Start_Button");
    finger(SDL_FINGERDOWN, 5, start);
    finger(SDL_FINGERUP, 5, start);
    frames(1);
    EXPECT_EQ(world_->findByName("Start_Button"), nullptr) << "the tap started the stage";
    EXPECT_EQ(world_->time().timeScale(), 1.0);
  }

  static void finger(Uint32 type, SDL_FingerID id, glm::vec2 windowPoint) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = windowPoint.x / kScreen.x;
    e.tfinger.y = windowPoint.y / kScreen.y;
    SDL_PushEvent(&e);
  }
  static void mouse(Uint32 type, glm::vec2 windowPoint) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(windowPoint.x);
    e.button.y = static_cast<int>(windowPoint.y);
    SDL_PushEvent(&e);
  }
  static void key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }

  static FrontEnd* frontEnd_;
  static std::string noGl_;
  TypeRegistry types_;
  std::unique_ptr<World> world_;
  std::filesystem::path settingsDir_;
};
FrontEnd* Desktop::frontEnd_ = nullptr;
std::string Desktop::noGl_;

TEST_F(Desktop, TheMainMenuRendersAndATapOnPlayOpensTheStagePanel) {
  load("TQD_MainMenu");
  const Picture menu = shot("main-menu");
  ASSERT_EQ(menu.width, kScreen.x);
  ASSERT_EQ(menu.height, kScreen.y);
  EXPECT_TRUE(isColour(menu.at(5, 5), {0.2f, 0.3f, 0.5f})) << "the camera's sky";
  EXPECT_GT(anywhere(menu, {0.55f, 0.3f, 0.12f}), 500) << "the ship, lit";
  const auto [playMin, playMax] = pictureRect("Play");
  EXPECT_GT(count(menu, playMin, playMax,
                  [](auto* p) {
                    return isColour(p, {0.1f, 0.7f, 0.2f});
                  }),
            10000)
      << "the play button's green";
  EXPECT_GT(count(menu, playMin, playMax,
                  [](auto* p) {
                    return isColour(p, {1, 1, 1});
                  }),
            200)
      << "its label";
  const auto [titleMin, titleMax] = pictureRect("Title");
  EXPECT_GT(count(menu, titleMin, titleMax,
                  [](auto* p) {
                    return isColour(p, {1, 0.85f, 0.2f});
                  }),
            1000)
      << "the title's letters";

  const glm::vec2 play = windowPoint("Play");
  finger(SDL_FINGERDOWN, 77, play);
  finger(SDL_FINGERUP, 77, play);
  EXPECT_TRUE(framesUntilScene("TQD_PanelStages")) << "the tap reached the play button";
}

TEST_F(Desktop, TheStagePanelShowsItsButtonsAndAClickOpensTheStage) {
  load("TQD_PanelStages");
  const Picture panel = shot("stage-panel");
  const glm::vec2 one = windowPoint("1"), two = windowPoint("2");
  const Rgb orange{0.95f, 0.6f, 0.1f};
  EXPECT_TRUE(
      isColour(panel.at(static_cast<int>(one.x) + 50, static_cast<int>(one.y) + 50), orange));
  const std::uint8_t* locked = panel.at(static_cast<int>(two.x) + 50, static_cast<int>(two.y) + 50);
  EXPECT_FALSE(isColour(locked, orange)) << "a locked stage looks it";
  EXPECT_LT(locked[0], 200);
  const auto [sliderMin, sliderMax] = pictureRect("Volume");
  EXPECT_GT(count(panel, sliderMin, sliderMax,
                  [](auto* p) {
                    return isColour(p, {0.86f, 0.56f, 0.12f});
                  }),
            2000)
      << "the slider's filled half";

  mouse(SDL_MOUSEBUTTONDOWN, one);
  mouse(SDL_MOUSEBUTTONUP, one);
  EXPECT_TRUE(framesUntilScene("2")) << "the click reached stage 1's button";
}

TEST_F(Desktop, AStageInPlayShowsTheSceneAndTheHudWhereTheyBelong) {
  load("2");
  startStage();
  frames(20);
  const Picture stage = shot("stage-in-play");

  const auto [heartMin, heartMax] = pictureRect("Heart_Bar");
  EXPECT_LT(heartMax.y, 100) << "the health bar is at the top";
  EXPECT_LT(heartMax.x, 300) << "on the left";
  EXPECT_GT(count(stage, heartMin, heartMax,
                  [](auto* p) {
                    return isColour(p, {0.9f, 0.1f, 0.1f});
                  }),
            (heartMax.x - heartMin.x) * (heartMax.y - heartMin.y) * 9 / 10)
      << "the health bar is red and whole";
  const auto [scoreMin, scoreMax] = pictureRect("MenuScoreText");
  EXPECT_LT(std::abs((scoreMin.x + scoreMax.x) / 2 - kScreen.x / 2), 5) << "the score is centred";
  EXPECT_GT(count(stage, scoreMin, scoreMax,
                  [](auto* p) {
                    return isColour(p, {1, 1, 1});
                  }),
            150)
      << "the score's digits";

  EXPECT_GT(anywhere(stage, {0.55f, 0.3f, 0.12f}), 2000) << "the vessel";
  EXPECT_GT(anywhere(stage, {0.2f, 0.8f, 0.2f}), 500) << "Monster_01";
  EXPECT_GT(anywhere(stage, {0.05f, 0.35f, 0.5f}), 100000) << "the sea";
  // One a batch, one for the user interface, one for the sky and one for the sea.
  EXPECT_LE(frontEnd_->lastDrawCalls(), frontEnd_->lastDrawList().batches.size() + 3);
}

// A cannonball that strikes the monster ahead makes it flash white where it is, for a moment.
TEST_F(Desktop, AHitFlashesTheTargetWhereItIs) {
  load("2");
  startStage();
  frames(5);
  Object* monster = world_->findByName("Monster_01");
  ASSERT_NE(monster, nullptr);
  const auto white = [](auto* p) { return p[0] > 215 && p[1] > 210 && p[2] > 190; };
  const auto around = [](glm::ivec2 c) { return std::pair(c - 50, c + 50); };

  const Picture before = shot("hit-before");
  const auto [min, max] = around(picturePoint(monster->position()));
  EXPECT_GT(count(before, min, max,
                  [](auto* p) {
                    return isShadeOf(p, {0.2f, 0.8f, 0.2f});
                  }),
            1000)
      << "the monster is there";
  EXPECT_LT(count(before, min, max, white), 50) << "and not white";

  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  frames(1);
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  for (int i = 0; i < 60 && !world_->feedback().flashing(); ++i) frames(1);
  ASSERT_TRUE(world_->feedback().flashing()) << "the ball struck the monster";
  const Picture hit = shot("hit-flash");
  const auto [hitMin, hitMax] = around(picturePoint(monster->position()));
  EXPECT_GT(count(hit, hitMin, hitMax, white), 1500) << "the monster flashes white";
  EXPECT_LT(count(hit, {0, kScreen.y / 2}, {kScreen.x / 4, kScreen.y}, white), 50)
      << "and nothing far from it";

  frames(static_cast<int>(Feedback::kStruckSeconds * 60) + 2);
  const Picture after = shot("hit-after");
  const auto [afterMin, afterMax] = around(picturePoint(monster->position()));
  EXPECT_LT(count(after, afterMin, afterMax, white), 50) << "the flash is over";
}

TEST_F(Desktop, KeysFireSteerPauseAndGoBackThroughTheHud) {
  load("2");
  startStage();
  ASSERT_EQ(world_->findByName("Ball_01"), nullptr);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  frames(1);
  EXPECT_NE(world_->findByName("Ball_01"), nullptr) << "space fired the cannon in use";
  EXPECT_EQ(world_->findByName("Shot_Button"), nullptr) << "the button hides while reloading";
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  frames(1);

  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  frames(1);
  Object* padObject = world_->findByName("Pad");
  ASSERT_NE(padObject, nullptr);
  const TouchPad* pad = padObject->get<TouchPad>();
  EXPECT_GT(pad->vector().x, 0.5f) << "right and up: a diagonal";
  EXPECT_GT(pad->vector().y, 0.5f);
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  key(SDL_KEYUP, SDL_SCANCODE_W);
  frames(1);
  EXPECT_FALSE(pad->held());

  // Escape is a phone's back: in play it pauses, while paused it plays on; the stage's own back
  // button (leaving the run) is not touched.
  Object* backButton = world_->findByName("Back_Button");
  ASSERT_NE(backButton, nullptr);
  bool back = false;
  backButton->get<Button>()->addClickListener([&] { back = true; });
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  frames(1);
  EXPECT_EQ(world_->time().timeScale(), 0.0) << "Escape in play pauses";
  EXPECT_NE(world_->findByTag("PlayTag"), nullptr);
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  frames(1);
  EXPECT_EQ(world_->time().timeScale(), 1.0) << "Escape while paused plays on";
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(back) << "the run goes on";

  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  frames(1);
  EXPECT_EQ(world_->time().timeScale(), 0.0) << "P pauses as the pause button does";
  EXPECT_NE(world_->findByTag("PlayTag"), nullptr);
  key(SDL_KEYUP, SDL_SCANCODE_P);
  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  frames(1);
  EXPECT_EQ(world_->time().timeScale(), 1.0) << "and again plays on";
  key(SDL_KEYUP, SDL_SCANCODE_P);

  // Elsewhere Escape taps the screen's back button: the stage panel's.
  load("TQD_PanelStages");
  bool panelBack = false;
  world_->findByName("Back")->get<Button>()->addClickListener([&] { panelBack = true; });
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  frames(1);
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(panelBack) << "Escape on the stage panel";
}

// A controller (SDL's virtual one, as a real one appears to SDL) connected in the middle of a
// stage: the left stick steers, the south button fires, start pauses and plays on, B goes back.
TEST_F(Desktop, AControllerConnectedMidStageSteersFiresPausesAndGoesBack) {
  load("2");
  startStage();
  frames(2);
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const auto button = [&](SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    frames(1);
  };
  frames(1);  // the connection is seen

  const TouchPad* pad = world_->findByName("Pad")->get<TouchPad>();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up, in SDL's terms
  frames(2);
  EXPECT_GT(pad->vector().x, 0.5f) << "the stick steers right";
  EXPECT_GT(pad->vector().y, 0.5f) << "and up";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // at rest, not quite 0
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
  frames(2);
  EXPECT_FALSE(pad->held()) << "a stick at rest lets the pad go";

  ASSERT_EQ(world_->findByName("Ball_01"), nullptr);
  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_NE(world_->findByName("Ball_01"), nullptr) << "the south button fires";
  button(SDL_CONTROLLER_BUTTON_A, false);

  button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(world_->time().timeScale(), 0.0) << "start pauses";
  button(SDL_CONTROLLER_BUTTON_START, false);
  button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(world_->time().timeScale(), 1.0) << "and plays on";
  button(SDL_CONTROLLER_BUTTON_START, false);
  button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(world_->time().timeScale(), 0.0) << "B is back: in play it pauses";
  button(SDL_CONTROLLER_BUTTON_B, false);
  button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(world_->time().timeScale(), 1.0) << "and while paused plays on";
  button(SDL_CONTROLLER_BUTTON_B, false);

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  frames(1);
}

TEST_F(Desktop, OneFingerSteersWhileAnotherFires) {
  load("2");
  startStage();
  const glm::vec2 pad = windowPoint("Pad"), fire = windowPoint("Shot_Button");
  finger(SDL_FINGERDOWN, 1, pad);
  finger(SDL_FINGERMOTION, 1, pad + glm::vec2(-80, 0));
  finger(SDL_FINGERDOWN, 2, fire);
  frames(1);
  Object* padObject = world_->findByName("Pad");
  ASSERT_NE(padObject, nullptr);
  EXPECT_LT(padObject->get<TouchPad>()->vector().x, -0.5f) << "the first finger steers";
  EXPECT_NE(world_->findByName("Ball_01"), nullptr) << "the second one fired";
  finger(SDL_FINGERUP, 2, fire);
  frames(1);
  EXPECT_TRUE(padObject->get<TouchPad>()->held()) << "lifting one finger keeps the other";
  finger(SDL_FINGERUP, 1, pad);
  frames(1);
  EXPECT_FALSE(padObject->get<TouchPad>()->held());
}

// A stage played in the window, at frame times as uneven as a real display's, with fingers, the
// mouse and keys, is recorded and plays back the same headless and in the window.
TEST_F(Desktop, APlayInTheWindowIsRecordedAndReplaysTheSameHeadlessAndInTheWindow) {
  installGameSystems(*world_);
  load("2");
  startStage();
  const glm::vec2 pad = windowPoint("Pad"), fire = windowPoint("Shot_Button");
  finger(SDL_FINGERDOWN, 1, pad);
  for (int i = 0; i < 150; ++i) {
    finger(SDL_FINGERMOTION, 1, pad + glm::vec2(60.0f * std::sin(i * 0.1f), 30.0f));
    if (i % 40 == 5) key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    if (i % 40 == 9) key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    if (i % 40 == 25) mouse(SDL_MOUSEBUTTONDOWN, fire);
    if (i % 40 == 26) mouse(SDL_MOUSEBUTTONUP, fire);
    frontEnd_->pollEvents();
    world_->frame(i % 3 == 0 ? 1.0 / 41 : 1.0 / 77);
    frontEnd_->present();
  }
  finger(SDL_FINGERUP, 1, pad);
  frames(2);
  load("TQD_PanelStages");  // leaving the stage ends its run

  const auto file = ReplayStore(settingsDir_).latest();
  ASSERT_TRUE(file);
  const RecordingRead read = readRecording(*file);
  ASSERT_TRUE(read.recording) << read.error;
  const Recording& run = *read.recording;
  EXPECT_EQ(run.outcome(), "left");
  std::set<int> pointers;
  int frameTimes = 0, keys = 0;
  for (const Recording::Event& e : run.events) {
    if (e.kind == Recording::Kind::Pointer) pointers.insert(e.pointer.pointer);
    frameTimes += e.kind == Recording::Kind::FrameTime;
    keys += e.kind == Recording::Kind::Key;
  }
  EXPECT_GT(frameTimes, 100) << "every change of frame time";
  EXPECT_EQ(keys, 8);
  EXPECT_TRUE(pointers.count(0)) << "the mouse";
  EXPECT_TRUE(pointers.count(1)) << "the finger";
  EXPECT_TRUE(pointers.count(KeyControls::kFirePointer)) << "the space key's pointer";
  ASSERT_GE(run.hashes.size(), 2u);

  game::resetGameStatics();
  WorldOptions wo;
  wo.assetsDir = assets();
  const std::unique_ptr<World> made = makeWorld(types_, wo);
  World& headless = *made;
  installGameSystems(headless);
  Replayer replayer(headless, run);
  ASSERT_TRUE(replayer.begin()) << replayer.error();
  while (replayer.step()) {
  }
  EXPECT_TRUE(replayer.matches()) << replayer.difference();
  EXPECT_EQ(replayer.framesPlayed(), replayer.frameCount());

  const test::ToolResult r =
      test::runTool(std::string(BROADSIDE_DESKTOP) + " --mute --size 320x180 --assets " +
                        assets().string() + " --replay " + file->string() + " --screenshot " +
                        (kArtefacts / "replay-window.png").string(),
                    settingsDir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dumps().at(0)["matches"], true) << r.out;
}

// A run played in the window is watched in the same world, drawn as it plays whatever the
// window's own frame times; it returns to the stage panel at its end, or at once at a finger's
// tap or a key, and the stored settings are as before.
TEST_F(Desktop, ARunWatchedInTheWindowPlaysToItsEndAndATapOrAKeyLeavesIt) {
  installGameSystems(*world_);
  load("2");
  startStage();
  const glm::vec2 pad = windowPoint("Pad");
  finger(SDL_FINGERDOWN, 1, pad);
  for (int i = 0; i < 40; ++i) {
    finger(SDL_FINGERMOTION, 1, pad + glm::vec2(50.0f * std::sin(i * 0.1f), 20.0f));
    frontEnd_->pollEvents();
    world_->frame(i % 2 == 0 ? 1.0 / 45 : 1.0 / 70);
    frontEnd_->present();
  }
  finger(SDL_FINGERUP, 1, pad);
  frames(2);
  load("TQD_PanelStages");  // leaving the stage ends its run
  const Recording run = *world_->system<ReplayRecorder>()->last();
  world_->settings().flush();
  const auto settings = world_->settings().all();
  const auto runs = ReplayStore(settingsDir_).runs();

  // The window's frames come a tenth of a second apart: the replay keeps its own times.
  const auto windowFrames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frontEnd_->pollEvents();
      world_->frame(0.1);
      frontEnd_->present();
    }
  };
  ReplayWatch& watch = *world_->system<ReplayWatch>();
  ASSERT_TRUE(watch.watch(run, "TQD_PanelStages"));
  windowFrames(20);
  EXPECT_EQ(world_->sceneName(), "2");
  shot("watched-replay");
  for (int i = 0; i < 200 && watch.watching(); ++i) windowFrames(1);
  windowFrames(1);
  EXPECT_EQ(world_->sceneName(), "TQD_PanelStages");
  // A run left within its first second holds no state hash: nothing differed, nothing was proved.
  EXPECT_FALSE(watch.lastResult().contains("difference")) << watch.lastResult().dump();
  EXPECT_TRUE(watch.lastResult().contains("note")) << watch.lastResult().dump();
  EXPECT_EQ(watch.lastResult().value("left", ""), "end");

  const struct {
    const char* how;
    std::function<void()> leave;
  } leaving[] = {
      {"a tap",
       [&] {
         finger(SDL_FINGERDOWN, 3, {100, 100});
         finger(SDL_FINGERUP, 3, {100, 100});
       }},
      {"a key", [&] { key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE); }},
  };
  for (const auto& l : leaving) {
    SCOPED_TRACE(l.how);
    ASSERT_TRUE(watch.watch(run, "TQD_PanelStages"));
    windowFrames(10);
    ASSERT_TRUE(watch.watching());
    l.leave();
    windowFrames(2);
    EXPECT_FALSE(watch.watching());
    EXPECT_EQ(world_->sceneName(), "TQD_PanelStages");
    EXPECT_EQ(watch.lastResult().value("left", ""), "player");
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    windowFrames(1);
  }
  EXPECT_EQ(world_->settings().all(), settings);
  EXPECT_EQ(ReplayStore(settingsDir_).runs(), runs) << "no run saved by watching";
}

TEST_F(Desktop, AKeyNeverTapsAPanelThatCoversItsButton) {
  load("2");
  startStage();
  Object* panel = world_->findPath("HUD/ReturnPlayPanel");
  Object* again = world_->findPath("HUD/ReturnPlayPanel/Again");
  Object* pause = world_->findByTag("PauseTag");
  ASSERT_TRUE(panel && again && pause);
  // The panel's button right over the pause button.
  again->get<Rect>()->setPosition(pause->get<Rect>()->position());
  bool tapped = false;
  again->get<Button>()->addClickListener([&] { tapped = true; });
  panel->setActive(true);
  frames(1);
  key(SDL_KEYDOWN, SDL_SCANCODE_P);
  frames(1);
  EXPECT_FALSE(tapped) << "P is for the pause button, not for what covers it";
  EXPECT_EQ(world_->time().timeScale(), 1.0);
}

TEST_F(Desktop, EveryQualityLevelDrawsTheStageAndCheapChangesKeepTheMultisampling) {
  load("2");
  QualitySettings& quality = world_->quality();
  for (int level = 0; level < quality.count(); ++level) {
    quality.setLevel(level);
    const Picture p = shot("quality-" + std::to_string(level));
    EXPECT_GT(anywhere(p, {0.05f, 0.35f, 0.5f}), 100000) << "the sea at level " << level;
    EXPECT_GT(anywhere(p, {0.55f, 0.3f, 0.12f}), 1000) << "the vessel at level " << level;
    EXPECT_EQ(frontEnd_->viewSamples() > 0, quality.current().multisampling > 0) << level;
  }
  const int samples = frontEnd_->viewSamples();
  ASSERT_GT(samples, 0) << "the top level multisamples";
  quality.setLevel(0, false);
  frontEnd_->render();
  EXPECT_EQ(frontEnd_->viewSamples(), samples) << "a cheap change leaves the render targets be";
  quality.setLevel(1, true);
  frontEnd_->render();
  EXPECT_EQ(frontEnd_->viewSamples(), 0);
}

TEST_F(Desktop, LosingFocusPausesTheStageAndFlushesTheSettings) {
  load("2");
  startStage();
  world_->settings().set("desktopTest", 5);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = frontEnd_->window().id();
  SDL_PushEvent(&e);
  frames(1);
  EXPECT_EQ(world_->time().timeScale(), 0.0);
  EXPECT_NE(world_->findByTag("PlayTag"), nullptr) << "paused as the pause button would";
  EXPECT_FALSE(world_->settings().pending());
  EXPECT_TRUE(std::filesystem::exists(world_->settings().filePath()));
}

// The game's own scenes, from the main menu into stage 1, as a player goes: every screen on the
// way renders, and the taps, clicks and keys of the way reach the game. Colours are read from
// the scenes themselves so that the test follows the art.
class ShippedGame : public Desktop {
 protected:
  std::filesystem::path assets() const override { return BROADSIDE_ASSETS_DIR; }

  Rgb colourOf(const Color& c) { return {c.r, c.g, c.b}; }
  Rgb imageColour(const std::string& name) {
    Object* o = world_->findByName(name);
    EXPECT_TRUE(o && o->get<Image>()) << name;
    return o && o->get<Image>() ? colourOf(o->get<Image>()->color()) : Rgb{0, 0, 0};
  }
  void tap(const std::string& name) {
    const glm::vec2 at = windowPoint(name);
    finger(SDL_FINGERDOWN, 3, at);
    finger(SDL_FINGERUP, 3, at);
    frames(1);
  }
  // Every screen a player meets, pictured once in this window's size (kept as artefacts in
  // `folder`: cover, story, main menu, options, stage panel, shop, rewarded advert, stage 1 in
  // play, paused, lost, interstitial advert (its wait, then its close button), won, and a run
  // being watched); each must show a screen, not a blank. Buttons are clicked through the
  // interface, so the walk is the same at any size. The stages in play at every size are
  // pictured by EveryStageInPlayIsPictured.
  void pictureEveryScreen(const std::string& folder) {
    std::filesystem::create_directories(kArtefacts / folder);
    // Game frames without drawing them: only the pictures are drawn, to keep the walk cheap.
    const auto run = [&](int n) {
      for (int i = 0; i < n; ++i) world_->frame(1.0 / 60);
    };
    const auto click = [&](const char* name) {
      Object* o = world_->findByName(name);
      ASSERT_NE(o, nullptr) << name;
      EXPECT_TRUE(ui().click(*o)) << name;
      run(1);
    };
    const auto picture = [&](const std::string& screen, int settle = 30) {
      run(settle);  // past the veil that lifts as a scene comes in
      const Picture p = shot(folder + "/" + screen);
      EXPECT_GT(colours(p), 20u) << screen << " is blank";
    };
    const auto call = [&](const char* object, const char* type, const char* op) {
      Object* o = world_->findByName(object);
      ASSERT_NE(o, nullptr) << object;
      const TypeInfo* t = types_.find(type);
      ASSERT_TRUE(t && t->operation(op)) << type << "." << op;
      Component* c = o->getByType(t);
      ASSERT_NE(c, nullptr) << object << " has no " << type;
      t->operation(op)->invoke(*c, OpArg{});
      run(1);
    };
    installGameSystems(*world_);  // the recorder and the replays, as the game has them
    ASSERT_TRUE(scenes(*world_).load(*world_, "TQD_MainMenu"));
    run(2);
    picture("cover", 10);
    run(3 * 60);  // the cover lifts
    picture("story");
    click("Skip");
    picture("main-menu");
    click("Options");
    picture("options");
    click("Options_Back");
    click("Play");
    for (int i = 0; i < 600 && world_->sceneName() != "TQD_PanelStages"; ++i) run(1);
    picture("stage-panel");
    click("1");
    for (int i = 0; i < 1200 && world_->sceneName() != "2"; ++i) run(1);
    ASSERT_EQ(world_->sceneName(), "2");
    picture("shop", 60);
    click("Reward_Button");
    picture("advert-rewarded", 60);
    run(6 * 60);  // it pays and closes
    click("Return_Button");
    picture("stage-1-in-play", 4 * 60);
    click("Pause_Button");
    picture("paused");
    click("Play_Button");
    run(60);
    call("Vessel", "CharacterControl_Script", "GameCompleted");  // won: the advert, then the panel
    run(4 * 60);
    click(AdvertOverlay::kCloseName);
    picture("won");
    ASSERT_TRUE(scenes(*world_).load(*world_, "2"));
    run(30);
    click("Return_Button");
    run(60);
    call("Vessel", "CharacterControl_Script", "GameOver");  // sunk: the advert, then the panel
    picture("advert-interstitial", 30);
    picture("advert-interstitial-closable", 3 * 60);
    click(AdvertOverlay::kCloseName);
    picture("lost");
    click("Watch");
    picture("replay-watch", 3 * 60);
    EXPECT_TRUE(world_->system<ReplayWatch>()->watching()) << "the run just lost plays";
  }

  // Distinct colours in a picture, to tell a screen from a blank one.
  static std::size_t colours(const Picture& p) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < p.height; y += 4)
      for (int x = 0; x < p.width; x += 4) {
        const std::uint8_t* px = p.at(x, y);
        seen.insert(static_cast<std::uint32_t>(px[0] << 16 | px[1] << 8 | px[2]));
      }
    return seen.size();
  }
};

TEST_F(ShippedGame, FromTheMainMenuIntoAStageInPlay) {
  load("TQD_MainMenu");
  frames(static_cast<int>(3.5 * 60));  // the cover lifts
  tap("Skip");
  const Picture menu = shot("shipped-main-menu");
  EXPECT_GT(colours(menu), 50u);
  const auto [playMin, playMax] = pictureRect("Play");
  const Rgb play = imageColour("Play");
  EXPECT_GT(count(menu, playMin, playMax, [&](auto* p) { return isColour(p, play); }), 5000)
      << "the play button";

  tap("Play");
  ASSERT_TRUE(framesUntilScene("TQD_PanelStages"));
  frames(30);
  const Picture panel = shot("shipped-stage-panel");
  EXPECT_GT(colours(panel), 30u);
  const auto [oneMin, oneMax] = pictureRect("1");
  const Rgb one = imageColour("1");
  EXPECT_GT(count(panel, oneMin, oneMax, [&](auto* p) { return isColour(p, one, 24); }), 2000)
      << "stage 1's button";

  const glm::vec2 stageOne = windowPoint("1");
  mouse(SDL_MOUSEBUTTONDOWN, stageOne);
  mouse(SDL_MOUSEBUTTONUP, stageOne);
  ASSERT_TRUE(framesUntilScene("2", 20 * 60));
  frames(30);
  tap("Return_Button");  // out of the cannon shop: set sail
  frames(3 * 60);
  EXPECT_EQ(world_->time().timeScale(), 1.0) << "the stage is running";

  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  frames(1);
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  EXPECT_NE(world_->findByName("Ball_01"), nullptr) << "space fired the general cannon";
  frames(10);

  const Picture stage = shot("shipped-stage-in-play");
  EXPECT_GT(colours(stage), 50u);
  const auto [heartMin, heartMax] = pictureRect("Heart_Bar");
  EXPECT_LT(heartMax.y, 100) << "the health bar is at the top left";
  EXPECT_LT(heartMax.x, 300);
  const Rgb heart = imageColour("Heart_Bar");
  EXPECT_GT(count(stage, heartMin, heartMax, [&](auto* p) { return isColour(p, heart); }),
            (heartMax.x - heartMin.x) * (heartMax.y - heartMin.y) / 2)
      << "the health bar";
  Object* scoreText = world_->findByName("MenuScoreText");
  ASSERT_TRUE(scoreText && scoreText->get<Text>());
  const Rgb score = colourOf(scoreText->get<Text>()->color());
  const auto [scoreMin, scoreMax] = pictureRect("MenuScoreText");
  EXPECT_LT(scoreMax.y, 120) << "the score is at the top";
  EXPECT_GT(count(stage, scoreMin, scoreMax, [&](auto* p) { return isColour(p, score, 30); }), 100)
      << "the score's digits";
  Object* vessel = world_->findByName("Vessel");
  ASSERT_TRUE(vessel && vessel->get<Shape>());
  EXPECT_GT(anywhere(stage, colourOf(vessel->get<Shape>()->color())), 500) << "the vessel";
}

// The main menu and a stage's cannon shop in every language of the list, kept as artefacts
// (languages/menu-TAG.png, shop-TAG.png) to look at: each says its own words at once.
TEST_F(ShippedGame, TheMenuAndTheShopArePicturedInEveryLanguage) {
  std::filesystem::create_directories(kArtefacts / "languages");
  Languages& languages = *world_->system<Languages>();
  ASSERT_GE(languages.tags().size(), 6u);
  const auto differs = [](const Picture& a, const Picture& b) {
    int changed = 0;
    for (int y = 0; y < a.height; y += 2)
      for (int x = 0; x < a.width; x += 2) changed += a.at(x, y)[0] != b.at(x, y)[0] ? 1 : 0;
    return changed;
  };
  for (const char* scene : {"TQD_MainMenu", "2"}) {
    SCOPED_TRACE(scene);
    load(scene);
    frames(static_cast<int>(3.5 * 60));  // past the menu's cover, into the shop's
    if (std::string(scene) == "TQD_MainMenu") tap("Skip");
    std::optional<Picture> english;
    for (const std::string& tag : languages.tags()) {
      languages.choose(tag);
      frames(1);
      const Picture p =
          shot(std::string("languages/") + (std::string(scene) == "2" ? "shop-" : "menu-") + tag);
      if (!english) {
        english = p;
      } else {
        EXPECT_GT(differs(p, *english), 200) << tag << " reads as English";
      }
    }
    languages.choose("en");
  }
}

// Paused within the first seconds of a stage, while its title and story card still show, the
// PAUSED layer's card hides them both: only the pause layer's words are read.
TEST_F(ShippedGame, PausedInAStagesFirstSecondsItsTitleAndStoryHideUnderThePausedCard) {
  load("2");
  undrawnFrames(30);
  tap("Return_Button");  // set sail: the title and the story show for 3 s
  undrawnFrames(30);
  ASSERT_TRUE(world_->findByName("Line_3") && world_->findByName("StageTitle"));
  const Rgb title = colourOf(world_->findByName("StageTitle")->get<Text>()->color());
  // The title's upper half (the PAUSED title is drawn across its lower half), and a line of the
  // story (its words light on the card's dark backing, dimmed by the cover).
  const auto titleShown = [&](const Picture& p) {
    const auto [min, max] = pictureRect("StageTitle");
    return count(p, min, {max.x, (min.y + max.y) / 2},
                 [&](auto* px) { return isColour(px, title, 40); });
  };
  const auto storyShown = [&](const Picture& p) {
    const auto [min, max] = pictureRect("Line_3");
    return count(p, min, max, [](auto* px) { return px[0] + px[1] + px[2] > 330; });
  };
  const Picture intro = shot("stage-intro");
  ASSERT_GT(titleShown(intro), 200) << "the stage's title";
  ASSERT_GT(storyShown(intro), 200) << "the story card";
  tap("Pause_Button");
  frames(2);
  const Picture paused = shot("stage-intro-paused");
  EXPECT_EQ(titleShown(paused), 0);
  EXPECT_EQ(storyShown(paused), 0);
}

// A run played on a wide phone (2400x1080) and watched in this 1280x720 window: the phone's
// screen is fitted whole into the window with black bars above and below, the replay's badge
// shows at its top right, and the shot button and the pad, drawn where they were in play, are not.
TEST_F(ShippedGame, AReplayFromAnotherScreenIsFittedIntoTheWindowWithItsBadgeAndNoControls) {
  installGameSystems(*world_);
  const glm::vec2 phone(2400, 1080);
  ui().setScreenSize(phone.x, phone.y);  // as the phone's front end had it
  load("2");
  for (int i = 0; i < 300 && !ui().reachable(*world_->findByName("Return_Button")); ++i) {
    undrawnFrames(1);
  }
  ASSERT_TRUE(ui().click(*world_->findByName("Return_Button")));  // set sail
  undrawnFrames(60);
  ASSERT_EQ(world_->time().timeScale(), 1.0);
  // Where an element is in the picture: the phone's screen is drawn at 1280/2400 of its size,
  // 72 pixels down (top-left origin).
  const float scale = kScreen.x / phone.x;
  const int top = static_cast<int>((kScreen.y - phone.y * scale) / 2);
  ASSERT_EQ(top, 72);
  const auto inPicture = [&](const char* name) {
    const ScreenRect r = placementOf(*world_->findByName(name)).pixels();
    return std::pair<glm::ivec2, glm::ivec2>{{r.min.x * scale, top + (phone.y - r.max.y) * scale},
                                             {r.max.x * scale, top + (phone.y - r.min.y) * scale}};
  };
  const Rgb fire = imageColour("Shot_Button");
  const auto fireRect = inPicture("Shot_Button");
  const auto fireShown = [&](const Picture& p) {
    return count(p, fireRect.first, fireRect.second,
                 [&](auto* px) { return isShadeOf(px, fire, 24); });
  };
  const Picture played = shot("replay-as-played");
  ASSERT_GT(fireShown(played), 500) << "the shot button, in play";
  load("TQD_PanelStages");  // leaving the stage ends its run
  const Recording run = *world_->system<ReplayRecorder>()->last();
  ASSERT_EQ(run.start.screen, phone);

  ui().setScreenSize(kScreen.x, kScreen.y);  // the window's own
  ReplayWatch& watch = *world_->system<ReplayWatch>();
  ASSERT_TRUE(watch.watch(run, "TQD_PanelStages"));
  for (int i = 0; i < 600 && world_->time().timeScale() != 1.0; ++i) undrawnFrames(1);
  undrawnFrames(30);
  ASSERT_TRUE(watch.watching());
  const Picture p = shot("replay-fitted");
  const auto lit = [](const std::uint8_t* px) { return px[0] + px[1] + px[2] > 0; };
  EXPECT_EQ(count(p, {0, 0}, {kScreen.x, top}, lit), 0) << "a black bar above";
  EXPECT_EQ(count(p, {0, kScreen.y - top}, {kScreen.x, kScreen.y}, lit), 0) << "and below";
  EXPECT_GT(colours(p), 50u) << "the stage between them";
  const Rgb badge{1.0f, 0.32f, 0.28f};  // the badge's title
  EXPECT_GT(count(p, {kScreen.x - 200, top}, {kScreen.x, top + 60},
                  [&](auto* px) { return isColour(px, badge, 40); }),
            100)
      << "the REPLAY badge at the top right";
  EXPECT_LT(fireShown(p), 20) << "no shot button";
  const auto [padMin, padMax] = inPicture("Pad");
  const Rgb pad = imageColour("Pad");
  EXPECT_LT(count(p, padMin, padMax, [&](auto* px) { return isColour(px, pad, 6); }),
            count(played, padMin, padMax, [&](auto* px) { return isColour(px, pad, 6); }) / 4 + 1)
      << "no pad";

  finger(SDL_FINGERDOWN, 3, {640, 360});
  finger(SDL_FINGERUP, 3, {640, 360});
  undrawnFrames(3);
  EXPECT_FALSE(watch.watching());
  EXPECT_EQ(ui().screenSize(), glm::vec2(kScreen));
  const Picture back = shot("replay-left");
  EXPECT_GT(count(back, {0, 0}, {kScreen.x, top}, lit), kScreen.x * top / 2)
      << "the stage panel fills the window again";
}

// A picture of every shipped stage in play, kept as artefacts (stages/stage-N.png in the
// artefacts folder; the menus are pictured below); each must at least show a scene, not a blank.
TEST_F(ShippedGame, EveryStageInPlayIsPictured) {
  std::filesystem::create_directories(kArtefacts / "stages");
  // Game time without drawing each frame: only the picture is drawn.
  const auto play = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world_->frame(1.0 / 60);
  };
  // Seconds into each stage: late enough for its monsters (and bosses) to be in sight.
  const double into[] = {9, 12, 14, 12, 16};
  const game::Stages& stages = game::Stages::of(BROADSIDE_ASSETS_DIR);
  ASSERT_EQ(std::size(into), stages.scenes().size());
  for (int stage = 1; stage <= static_cast<int>(stages.scenes().size()); ++stage) {
    SCOPED_TRACE(stage);
    load(*stages.scene(stage));
    play(1);
    tap("Cannon_General_Button");
    tap("Return_Button");
    ASSERT_EQ(world_->time().timeScale(), 1.0) << "set sail";
    const glm::vec2 fire = windowPoint("Shot_Button");
    finger(SDL_FINGERDOWN, 4, fire);
    frames(1);
    play(into[stage - 1]);
    EXPECT_GT(colours(shot("stages/stage-" + std::to_string(stage))), 50u);
    finger(SDL_FINGERUP, 4, fire);
    frames(1);
  }
}

// Every shipped stage in play on a wide phone (2400x1080), kept as artefacts
// (stages/stage-N-2400x1080.png) beside the reference size's above. Buttons are clicked through
// the interface rather than tapped, as taps here are placed for the reference window.
class WidePhone : public ShippedGame {
 protected:
  static void SetUpTestSuite() { openWindow({2400, 1080}); }
};

TEST_F(WidePhone, EveryStageInPlayIsPictured) {
  std::filesystem::create_directories(kArtefacts / "stages");
  const auto play = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world_->frame(1.0 / 60);
  };
  const auto object = [&](const char* name) {
    Object* o = world_->findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  };
  const double into[] = {9, 12, 14, 12, 16};
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE(stage);
    load(std::to_string(stage + 1));
    play(1);
    for (const char* button : {"Cannon_General_Button", "Return_Button"}) {
      if (Object* o = object(button)) ui().click(*o);
      frames(1);
    }
    ASSERT_EQ(world_->time().timeScale(), 1.0) << "set sail";
    if (Object* fire = object("Shot_Button")) ui().press(*fire);
    play(into[stage - 1]);
    const Picture p = shot("stages/stage-" + std::to_string(stage) + "-2400x1080");
    EXPECT_EQ(p.width, 2400);
    EXPECT_GT(colours(p), 50u);
    if (Object* fire = object("Shot_Button")) ui().release(*fire);
    frames(1);
  }
}

TEST_F(ShippedGame, EveryScreenIsPictured) { pictureEveryScreen("screens"); }
TEST_F(WidePhone, EveryScreenIsPictured) { pictureEveryScreen("screens-2400x1080"); }

// Every menu of the game pictured (kept as artefacts: menu-*.png). The shop covers the stage
// whole: wherever nothing is drawn on it, the picture is its own colour; the end-of-stage panels
// let the stage show through them.
class ShippedMenus : public ShippedGame {
 protected:
  // The picture of a menu, as a player sees it once it has come in.
  Picture menu(const std::string& name) {
    frames(30);  // past the veil that lifts as a scene comes in
    return shot("menu-" + name);
  }
  // Points on a grid over the panel where nothing is drawn over it, each with whether the
  // picture there is exactly the panel's colour.
  std::pair<int, int> panelShowsItself(const Picture& picture, const std::string& panel) {
    Object* o = world_->findByName(panel);
    EXPECT_TRUE(o && o->get<Image>()) << panel;
    if (!o || !o->get<Image>()) return {0, 0};
    const std::vector<UiElement*> drawn = ui().drawList();
    const auto self = std::find(drawn.begin(), drawn.end(), o->get<Image>());
    EXPECT_NE(self, drawn.end()) << panel << " is drawn";
    std::vector<ScreenRect> over;
    for (auto it = self + 1; it != drawn.end(); ++it) {
      const auto* image = dynamic_cast<const Image*>(*it);
      if (image && image->color().a * image->fadeLeft(world_->time().realTime()) <= 0) continue;
      over.push_back((*it)->screenRect());
    }
    const ScreenRect area = placementOf(*o).pixels();
    const Rgb c = colourOf(o->get<Image>()->color());
    const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    int points = 0, own = 0;
    for (float y = area.min.y + 2; y < area.max.y - 2; y += 8) {
      for (float x = area.min.x + 2; x < area.max.x - 2; x += 8) {
        const glm::vec2 at(x, y);
        if (std::any_of(over.begin(), over.end(),
                        [&](const ScreenRect& r) { return r.contains(at); })) {
          continue;
        }
        ++points;
        const std::uint8_t* px =
            picture.at(static_cast<int>(x), kScreen.y - 1 - static_cast<int>(y));
        own += std::abs(px[0] - byte(c.r)) <= 2 && std::abs(px[1] - byte(c.g)) <= 2 &&
               std::abs(px[2] - byte(c.b)) <= 2;
      }
    }
    return {points, own};
  }
};

TEST_F(ShippedMenus, EveryMenuIsPicturedAndTheEndPanelsShowTheStageBehind) {
  load("TQD_MainMenu");
  const Picture cover = menu("cover");
  EXPECT_GT(colours(cover), 5u);
  frames(static_cast<int>(3 * 60));  // the cover lifts
  menu("story");
  tap("Skip");
  const Picture main = menu("main");
  EXPECT_GT(colours(main), 50u);

  tap("Play");
  ASSERT_TRUE(framesUntilScene("TQD_PanelStages"));
  menu("stages");

  const glm::vec2 stageOne = windowPoint("1");
  mouse(SDL_MOUSEBUTTONDOWN, stageOne);
  mouse(SDL_MOUSEBUTTONUP, stageOne);
  ASSERT_TRUE(framesUntilScene("2", 20 * 60));
  const Picture shop = menu("shop");
  const auto [shopPoints, shopOwn] = panelShowsItself(shop, "Shop");
  EXPECT_GT(shopPoints, 1000) << "most of the shop is bare panel";
  EXPECT_EQ(shopOwn, shopPoints) << "the shop hides the stage behind it";

  tap("Return_Button");
  frames(60);
  const auto [ringMin, ringMax] = pictureRect("Green_Image");
  tap("Pause_Button");
  const Picture paused = menu("paused");
  EXPECT_LT(
      count(paused, ringMin, ringMax, [](auto* p) { return p[1] > p[0] + 15 && p[1] > p[2] + 8; }),
      50)
      << "no reload ring under the PAUSED card";
  EXPECT_GT(count(paused, {0, 0}, {kScreen.x, kScreen.y},
                  [](auto* p) {
                    return isColour(p, {1, 0.88f, 0.45f}, 30);
                  }),
            1500)
      << "the word PAUSED across the stage";
  tap("Play_Button");
  frames(10);
  EXPECT_EQ(world_->time().timeScale(), 1.0);

  tap("Back_Button");  // give the stage up
  const Picture over = menu("game-over");
  const auto [overPoints, overOwn] = panelShowsItself(over, "ReturnPlayPanel");
  EXPECT_GT(overPoints, 5000);
  EXPECT_LT(overOwn, overPoints / 2) << "the stage shows through the game-over panel";

  // The stage-completed panel, shown over a stage in play as its ending shows it.
  load("2");
  frames(30);
  tap("Return_Button");
  frames(30);
  Object* completed = world_->findPath("Kit/HUD/GameCompletedPanel");
  ASSERT_NE(completed, nullptr);
  completed->setActive(true);
  const Picture done = menu("stage-completed");
  const auto [donePoints, doneOwn] = panelShowsItself(done, "GameCompletedPanel");
  EXPECT_GT(donePoints, 5000);
  EXPECT_LT(doneOwn, donePoints / 2) << "the stage shows through the stage-completed panel";
}

// The states the HUD and the shop show by colour, pictured in each palette and seen as the common
// colour-blind eyes see them (tests/desktop/ColourVision.h): each pair of states stays plainly
// apart for every eye. Pictures kept in the artefacts' colours/ folder.
class ShippedColours : public ShippedGame {
 protected:
  using Area = std::pair<glm::ivec2, glm::ivec2>;
  // The colour most of an area shows (its pixels in bins of 8 levels a channel, the fullest
  // bin's mean), leaving out pixels within `apartFrom` of `from`: with them in, a button's fill;
  // with its background left out, a label's letters.
  static glm::vec3 mainColour(const Picture& p, Area area, glm::vec3 from = glm::vec3(-1),
                              float apartFrom = 0) {
    std::map<int, std::pair<int, glm::vec3>> bins;
    for (int y = std::max(area.first.y, 0); y < std::min(area.second.y, p.height); ++y)
      for (int x = std::max(area.first.x, 0); x < std::min(area.second.x, p.width); ++x) {
        const std::uint8_t* px = p.at(x, y);
        const glm::vec3 c = glm::vec3(px[0], px[1], px[2]) / 255.0f;
        if (glm::length(c - from) * 255.0f < apartFrom) continue;
        auto& bin = bins[(px[0] >> 3) << 10 | (px[1] >> 3) << 5 | (px[2] >> 3)];
        bin.first += 1;
        bin.second += c;
      }
    if (bins.empty()) return glm::vec3(0);
    const auto fullest = std::max_element(
        bins.begin(), bins.end(), [](auto& a, auto& b) { return a.second.first < b.second.first; });
    return fullest->second.second / static_cast<float>(fullest->second.first);
  }
  static glm::vec3 letters(const Picture& p, Area area) {
    return mainColour(p, area, mainColour(p, area), 60);
  }
  // Game time without drawing each frame: only the pictures are drawn.
  void play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world_->frame(1.0 / 60);
  }

  // Every pair of `states` (what a colour says, and the colour pictured) apart for every eye.
  static void expectApart(const std::string& what,
                          const std::vector<std::pair<std::string, glm::vec3>>& states) {
    constexpr float kApart = 25;  // CIE76: plainly another colour
    for (std::size_t i = 0; i < states.size(); ++i)
      for (std::size_t j = i + 1; j < states.size(); ++j)
        for (test::Vision v : test::kVisions) {
          EXPECT_GE(test::difference(v, states[i].second, states[j].second), kApart)
              << what << ": " << states[i].first << " and " << states[j].first << " for "
              << test::nameOf(v);
        }
  }
};

TEST_F(ShippedColours, EveryStateStaysApartForEveryEyeInEveryPalette) {
  std::filesystem::create_directories(kArtefacts / "colours");
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "colour-safe palette" : "standard palette");
    const std::string palette = safe ? "colour-safe" : "standard";
    world_->settings().set(std::string(game::PlayerOptions::kColourSafe), safe ? 1 : 0);
    world_->settings().set(std::string(game::PlayerOptions::kShowFrameRate), 1);

    // The frame-rate label at a count in each range (counted with the clock stopped, so that the
    // label shows only when asked).
    load("TQD_MainMenu");
    play(3.5);                                    // the cover lifts
    if (world_->findByName("Skip")) tap("Skip");  // the story, the first time
    world_->time().setTimeScale(0);
    Object* label = world_->findByName("FPS_Text");
    ASSERT_TRUE(label && label->get<game::FPS>());
    std::vector<std::pair<std::string, glm::vec3>> rates;
    for (int count : {20, 40, 60}) {
      label->get<game::FPS>()->UpdateFPS();
      for (int i = 0; i < count; ++i) world_->frame(1.0 / 60);
      label->get<game::FPS>()->UpdateFPS();
      const std::string name = "FPS: " + std::to_string(count);
      ASSERT_EQ(label->get<Text>()->text(), name);
      rates.emplace_back(name, letters(shot("colours/" + palette + "-fps-" + std::to_string(count)),
                                       pictureRect("FPS_Text")));
    }
    expectApart("the frame-rate label", rates);

    // The shop with one cannon affordable and one not, then with one chosen.
    game::Score_Script::Score = 2500;
    load("2");
    play(0.5);
    const Picture offer = shot("colours/" + palette + "-shop");
    const glm::vec3 affordable = mainColour(offer, pictureRect("Cannon_01_Button"));
    const glm::vec3 locked = mainColour(offer, pictureRect("Cannon_03Look_Button"));
    tap("Cannon_01_Button");
    frames(2);
    const Picture chosen = shot("colours/" + palette + "-shop-chosen");
    expectApart("the shop", {{"affordable", affordable},
                             {"locked", locked},
                             {"chosen", mainColour(chosen, pictureRect("Cannon_01Tick_Button"))}});

    // In play: the health bar at a quarter against the emptied part of its frame.
    tap("Return_Button");
    play(8);  // past the stage's card
    Rect* bar = world_->findByName("Heart_Bar")->get<Rect>();
    bar->setWidth(bar->width() / 4);
    frames(1);
    const Picture hud = shot("colours/" + palette + "-hud");
    const auto [frameMin, frameMax] = pictureRect("Heart_Frame");
    const auto [barMin, barMax] = pictureRect("Heart_Bar");
    expectApart(
        "the health bar",
        {{"health", mainColour(hud, {barMin, barMax})},
         {"health lost", mainColour(hud, {{barMax.x + 4, barMin.y}, {frameMax.x - 6, barMax.y}})}});
    // The cannon bought, loaded (its shot button), against the reload ring round it, which sweeps
    // while it reloads.
    const auto [ringMin, ringMax] = pictureRect("Green_Image");
    const int middle = (ringMin.x + ringMax.x) / 2;
    expectApart("the cannon", {{"loaded", mainColour(hud, pictureRect("Shot_Button_Cannon_01"))},
                               {"reloading", mainColour(hud, {{middle - 8, ringMin.y + 2},
                                                              {middle + 8, ringMin.y + 9}})}});
    game::Score_Script::Score = 0;
  }
}

// Sound through SDL's disk driver: the samples the device played, read back from its file.
class DesktopSound : public Desktop {
 protected:
  void SetUp() override {
    file_ = kArtefacts /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".raw");
    std::filesystem::remove(file_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    Desktop::SetUp();
  }
  void TearDown() override {
    Desktop::TearDown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Plays a tone for about a third of a second of real time, then closes the device.
  std::vector<float> play(bool paused) {
    EXPECT_TRUE(frontEnd_->audioOpen());
    auto tone = std::make_shared<AudioClip>();
    tone->name = "tone";
    for (int i = 0; i < kAudioSampleRate; ++i) tone->samples.push_back(0.5f * std::sin(i * 0.06f));
    AudioSystem& mixer = *world_->system<AudioSystem>();
    mixer.setPaused(paused);
    mixer.play(tone, {.loop = true});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
    while (std::chrono::steady_clock::now() < until) {
      frames(1);
      SDL_Delay(5);
    }
    frontEnd_->detach();
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples;
    for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    return samples;
  }
  std::filesystem::path file_;
};

float loudest(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST_F(DesktopSound, TheMixerIsHeardThroughTheDevice) {
  const std::vector<float> samples = play(false);
  EXPECT_GT(samples.size(), 4000u);
  EXPECT_GT(loudest(samples), 0.4f);
}

TEST_F(DesktopSound, ThePauseIsSilence) {
  const std::vector<float> samples = play(true);
  EXPECT_GT(samples.size(), 4000u) << "the device keeps playing";
  EXPECT_EQ(loudest(samples), 0.0f);
}

// The keys on the shipped HUD, headless: no window is needed to press a key's button. With rapid
// fire bought only its own shot button shows, and space presses that one.
class ShippedKeys : public test::GameWorld {};

TEST_F(ShippedKeys, SpaceFiresTheRapidFireCannonOnceItIsBought) {
  ASSERT_TRUE(scenes(*world).load(*world, "2"));
  frames(3);
  game::Score_Script::Add(game::Shop_Control_Script::kRapidFirePrice);
  UiSystem& ui = *world->system<UiSystem>();
  ASSERT_TRUE(ui.click(named("Cannon_General_Button")));  // rapid fire is offered on top of it
  frame();
  ASSERT_TRUE(ui.click(named("CannonG_Speed_Button")));
  frame();
  ASSERT_TRUE(ui.click(named("Return_Button")));
  frames(2);
  ASSERT_NE(world->findByName(game::BombFx_Speed_Script::kShotButton), nullptr);
  ASSERT_EQ(world->findByName("Ball_01"), nullptr);

  KeyControls keys;
  keys.keyDown(*world, SDL_SCANCODE_SPACE, false);
  frame();
  keys.keyUp(*world, SDL_SCANCODE_SPACE);
  frame();
  EXPECT_NE(world->findByName("Ball_01"), nullptr) << "space fired the rapid-fire cannon";
}

// The command line: --frames with a scenario renders a stage and writes its last frame.
class DesktopCommand : public test::ToolTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    ToolTest::SetUp();
  }
};

// With OpenGL ES and with desktop OpenGL 3.3 core, the same picture.
TEST_F(DesktopCommand, RendersAScenarioAndWritesTheLastFrame) {
  const auto scenario = write("play.json", R"({"seed": 3, "steps": [
    {"load": "2"}, {"frames": 5}, {"click": "Start_Button"}, {"press": "Shot_Button"},
    {"frames": 10}]})");
  for (const std::string gl : {"es", "core"}) {
    SCOPED_TRACE(gl);
    const std::filesystem::path png = kArtefacts / ("command-stage-" + gl + ".png");
    std::filesystem::remove(png);
    const test::ToolResult r = run(
        "BROADSIDE_GL=" + gl + " " + BROADSIDE_DESKTOP + " --frames 40 --size 640x360 --assets " +
        kAssets.string() + " --settings-dir " + (dir_ / "s").string() + " --mute --scenario " +
        scenario.string() + " --screenshot " + png.string());
    if (r.status == 3 && !std::getenv("BROADSIDE_REQUIRE_GL")) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("40 frames"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(gl == "es" ? "(ES)" : "(core)"), std::string::npos) << r.err;
    const Picture p = readPng(png);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    EXPECT_GT(anywhere(p, {0.55f, 0.3f, 0.12f}), 300) << "the vessel";
    EXPECT_GT(count(p, {0, 0}, {200, 60},
                    [](auto* px) {
                      return isColour(px, {0.9f, 0.1f, 0.1f});
                    }),
              500)
        << "the health bar";
  }
}

// The shipped stage on a 20:9 phone and a 4:3 tablet, kept as artefacts: the health bar keeps
// to the top-left corner and the reload gauge over the shot button to the bottom-right one.
TEST_F(DesktopCommand, TheShippedHudKeepsToItsCornersOnAPhoneAndATablet) {
  const auto scenario = write("sail.json", R"({"seed": 3, "steps": [
    {"load": "2"}, {"frames": 3}, {"click": "Return_Button"}, {"frames": 2}]})");
  for (const glm::ivec2 size : {glm::ivec2{2400, 1080}, glm::ivec2{2048, 1536}}) {
    const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(name);
    const std::filesystem::path png = kArtefacts / ("shipped-stage-" + name + ".png");
    std::filesystem::remove(png);
    const test::ToolResult r =
        // 40 frames: past the veil that lifts as the stage comes in.
        run(std::string(BROADSIDE_DESKTOP) + " --frames 40 --size " + name + " --settings-dir " +
            (dir_ / "s").string() + " --mute --scenario " + scenario.string() + " --screenshot " +
            png.string());
    if (r.status == 3 && !std::getenv("BROADSIDE_REQUIRE_GL")) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture p = readPng(png);
    ASSERT_EQ(p.width, size.x);
    ASSERT_EQ(p.height, size.y);
    // By hue: the stage's title card still dims the HUD.
    const auto red = [](auto* px) { return px[0] > 80 && px[0] > 2 * px[1] && px[0] > 2 * px[2]; };
    const auto green = [](auto* px) {
      return px[1] > 60 && px[1] > 2 * px[0] && px[1] > 2 * px[2];
    };
    const int w = size.x, h = size.y;
    EXPECT_GT(count(p, {0, 0}, {w / 5, h / 8}, red), 3000) << "the health bar, top left";
    EXPECT_GT(count(p, {w * 3 / 4, h * 2 / 3}, {w, h}, green), 1000)
        << "the reload gauge, bottom right";
  }
}

// The main menu and a stage's shop with the interface at 150% on a wide phone, kept as artefacts
// (interface-150-*.png) to be looked at: each drawn whole, its green button on screen.
TEST_F(DesktopCommand, TheMainMenuAndTheShopAtTheLargestInterfaceSize) {
  const struct {
    const char* name;
    const char* steps;
  } screens[] = {{"main-menu", R"({"load": "TQD_MainMenu"}, {"frames": 3}, {"click": "Cover"})"},
                 {"shop", R"({"load": "2"}, {"frames": 3})"}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    const auto scenario =
        write(std::string(screen.name) + ".json",
              std::string(R"({"seed": 3, "settings": {"Options_InterfaceSize": 150, )") +
                  R"("Menu_StorySeen": 1}, "steps": [)" + screen.steps + "]}");
    const std::filesystem::path png =
        kArtefacts / ("interface-150-" + std::string(screen.name) + ".png");
    std::filesystem::remove(png);
    const test::ToolResult r =
        // Half a 2400x1080 phone's pixels, the same layout; past the veil that lifts as a scene
        // comes in.
        run(std::string(BROADSIDE_DESKTOP) + " --frames 24 --size 1200x540 --settings-dir " +
            (dir_ / "s").string() + " --mute --scenario " + scenario.string() + " --screenshot " +
            png.string());
    if (r.status == 3 && !std::getenv("BROADSIDE_REQUIRE_GL")) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture p = readPng(png);
    ASSERT_EQ(p.width, 1200);
    const auto green = [](auto* px) {
      return px[1] > 100 && px[1] > 1.5f * px[0] && px[1] > 1.3f * px[2];
    };
    // PLAY, and the shop's SET SAIL.
    EXPECT_GT(count(p, {0, 0}, {p.width, p.height}, green), 5000);
  }
}

// On a wide phone the sea reaches both sides of the screen: at the edges, between the horizon
// and the controls, there is water like the water further in, not sky or a rim of the world.
TEST_F(DesktopCommand, TheSeaReachesBothSidesOfAWidePhone) {
  const auto scenario = write("sail.json", R"({"seed": 3, "steps": [
    {"load": "2"}, {"frames": 3}, {"click": "Return_Button"}, {"frames": 2}]})");
  const std::filesystem::path png = kArtefacts / "sea-2400x1080.png";
  std::filesystem::remove(png);
  const test::ToolResult r =
      run(std::string(BROADSIDE_DESKTOP) + " --frames 8 --size 2400x1080 --settings-dir " +
          (dir_ / "s").string() + " --mute --scenario " + scenario.string() + " --screenshot " +
          png.string());
  if (r.status == 3 && !std::getenv("BROADSIDE_REQUIRE_GL")) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture p = readPng(png);
  ASSERT_EQ(p.width, 2400);
  const glm::vec3 sky(p.at(0, p.height / 20)[0], p.at(0, p.height / 20)[1],
                      p.at(0, p.height / 20)[2]);
  int water = 0, edge = 0;
  for (int y = p.height * 45 / 100; y < p.height * 58 / 100; y += 4) {
    // Further in, but clear of the stage card's backing in the middle of the screen.
    const std::uint8_t* inner = p.at(p.width * 8 / 100, y);
    for (int x : {0, 1, 6, 11, p.width - 12, p.width - 7, p.width - 2, p.width - 1}) {
      const std::uint8_t* px = p.at(x, y);
      const glm::vec3 c(px[0], px[1], px[2]);
      // By hue and against the sky and the water further in, not by brightness: the veil that
      // lifts as the scene comes in still dims the picture.
      const bool blue = c.z > 1.3f * c.x + 4 && c.z > c.y + 4;
      const bool darkerThanSky = c.x + c.y + c.z < 0.85f * (sky.x + sky.y + sky.z);
      const bool likeInner = glm::length(c - glm::vec3(inner[0], inner[1], inner[2])) < 20;
      water += blue && darkerThanSky && likeInner ? 1 : 0;
      ++edge;
    }
  }
  EXPECT_GE(water, edge * 95 / 100)
      << "of " << edge << " pixels at the edges, " << water << " are sea";
}

// The shipped stages the pilot played headless replay to the same end in the window. (The two
// long voyages, stages 1 and 2, are replayed headless by the tools' tests; here the boss stages.)
TEST_F(DesktopCommand, RecordedStagesReplayToTheirEndInTheWindow) {
  const std::filesystem::path settings = dir_ / "s";
  const test::ToolResult played = run(std::string(BROADSIDE_SIM) + " --quiet --seed 2 --autoplay " +
                                      "--settings-dir " + settings.string());
  ASSERT_EQ(played.status, 0) << played.err;
  const auto stages = played.dumps();
  for (int stage : {3, 4, 5}) {
    SCOPED_TRACE(stage);
    const test::ToolResult r =
        run(std::string(BROADSIDE_DESKTOP) + " --mute --size 320x180 --replay " +
            (settings / "replays" / ("run-00000" + std::to_string(stage) + ".jsonl")).string() +
            " --screenshot " +
            (kArtefacts / ("replay-stage-" + std::to_string(stage) + ".png")).string());
    if (r.status == 3 && !std::getenv("BROADSIDE_REQUIRE_GL")) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json line = r.dumps().at(0);
    EXPECT_EQ(line["matches"], true) << r.out;
    EXPECT_EQ(line["outcome"], stages.at(stage - 1)["outcome"]);
    EXPECT_EQ(line["score"], stages.at(stage - 1)["score"]);
  }
  // The window keeps to a frame bound as broadside-sim does, and refuses before it opens.
  const test::ToolResult bounded =
      run(std::string(BROADSIDE_DESKTOP) + " --replay " +
          (settings / "replays" / "run-000003.jsonl").string() + " --max-frames 100");
  EXPECT_EQ(bounded.status, 2);
  EXPECT_NE(bounded.err.find("past the limit of 100 (--max-frames raises the limit)"),
            std::string::npos)
      << bounded.err;
}

TEST_F(DesktopCommand, RejectsBadArguments) {
  for (const char* args :
       {"--frames 3", "--screenshot x.png", "--size 12 --frames 1 --screenshot x.png",
        "--scenario s.json", "--quality 9", "--bogus"}) {
    EXPECT_EQ(run(std::string(BROADSIDE_DESKTOP) + " " + args).status, 2) << args;
  }
}

}  // namespace
}  // namespace bs
