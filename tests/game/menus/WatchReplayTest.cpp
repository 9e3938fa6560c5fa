// Replays watched in the game: "Watch replay" on the end panels plays the run just ended to
// the same end and returns to the stage panel; the stage panel shows each stage's best run as
// the recordings folder keeps it and plays it; a tap leaves a replay at once. Watching never
// changes the stored settings, the kept recordings or the running score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/TypeRegistry.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/ReplayStore.h"
#include "engine/replay/ReplayWatch.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/menus/BestRun_Script.h"
#include "game/menus/DirectLoads.h"
#include "game/score/Score_Script.h"
#include "game/stage/Stages.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameOverWatch = "Kit/HUD/ReturnPlayPanel/Watch";
constexpr const char* kCompletedWatch = "Kit/HUD/GameCompletedPanel/Watch";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file of the settings folder with its contents: what must not change.
std::map<std::string, std::string> storedFiles(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = readFile(e.path());
  }
  return out;
}

class WatchReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    game::resetGameStatics();
    dir_ = fs::temp_directory_path() / ("broadside-watch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    registerShippedTypes(types_);
    RunnerOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.settingsDir = dir_;
    o.seed = 2;
    o.echoLog = false;
    runner_ = std::make_unique<Runner>(types_, gameRunnerHooks(), o, out_, err_);
  }
  void TearDown() override {
    runner_.reset();
    game::resetGameStatics();
    fs::remove_all(dir_);
  }

  World& world() { return runner_->world(); }
  UiSystem& ui() { return *world().system<UiSystem>(); }
  ReplayWatch& watch() { return *world().system<ReplayWatch>(); }
  Object* find(const std::string& path) { return Runner::resolve(world(), path); }

  // Runs frames until `done`, at most `seconds` of frames; false if it never came.
  template <class Done>
  bool runUntil(Done done, double seconds) {
    for (double t = 0; t < seconds; t += runner_->frameTime()) {
      if (done()) return true;
      runner_->runFrame();
    }
    return done();
  }
  bool tap(const std::string& path) {
    runUntil([&] { return find(path) && ui().reachable(*find(path)); }, 10);
    Object* o = find(path);
    if (!o || !ui().click(*o)) return false;
    runner_->runFrame();
    return true;
  }
  void closeAdvert() {
    if (world().system<LocalAdvertService>()->closeOpen()) runner_->runFrames(2);
  }

  // The pilot plays a stage to its end panel.
  void pilotPlays(const std::string& scene) {
    ASSERT_EQ(runAutoplay(*runner_, scene, out_, err_), 0) << err_.str();
    closeAdvert();
  }
  // Sets sail on stage 1 with the free cannon and gives up at once: a lost run (played on
  // `screen` when one is given).
  void giveUp(std::optional<glm::vec2> screen = std::nullopt) {
    runner_->openWorld();
    if (screen) ui().setScreenSize(screen->x, screen->y);
    ASSERT_TRUE(runner_->requestScene("2"));
    ASSERT_TRUE(tap("Return_Button"));
    ui().holdPad(*find("Pad"), {1, 0});
    runner_->runFrames(120);
    ASSERT_TRUE(tap("Back_Button"));
    ASSERT_TRUE(runUntil([&] { return find("ReturnPlayPanel") != nullptr; }, 5));
    closeAdvert();
  }

  // Taps the button, then follows the replay back to the stage panel; what the player had
  // before must all be there again.
  Json watchFrom(const std::string& button, const std::string& scene) {
    world().settings().flush();
    const auto files = storedFiles(dir_);
    const auto settings = world().settings().all();
    const int score = game::Score_Script::Score;
    const std::uint64_t lastFrames = world().system<ReplayRecorder>()->last()->endFrame();
    // The phone has turned since the run: the replay lays out as recorded, then the insets of
    // the moment come back.
    const Insets notch{44.0f, 0.0f, 21.0f, 0.0f};
    ui().setInsets(notch);

    EXPECT_TRUE(tap(button)) << button;
    runner_->runFrames(2);
    EXPECT_TRUE(watch().watching());
    EXPECT_EQ(world().sceneName(), scene) << "the replay plays the stage";
    EXPECT_TRUE(runUntil([&] { return !watch().watching(); }, 400)) << "it never returned";
    runner_->runFrame();
    EXPECT_EQ(world().sceneName(), game::kStagePanelScene);
    EXPECT_EQ(game::Score_Script::Score, score);
    EXPECT_EQ(world().settings().all(), settings);
    EXPECT_EQ(ui().insets(), notch);
    world().settings().flush();
    EXPECT_EQ(storedFiles(dir_), files) << "nothing stored changed, no run was saved";
    EXPECT_EQ(world().system<ReplayRecorder>()->last()->endFrame(), lastFrames);
    return watch().lastResult();
  }

  // The stage panel takes taps again once a replay has returned to it.
  void expectStagePanelPlays() {
    ASSERT_TRUE(tap("Panel/1"));
    EXPECT_NE(world().findByName("LoadingScreen2"), nullptr) << "a tap on stage 1 loads it";
  }

  fs::path dir_;
  TypeRegistry types_;
  std::ostringstream out_, err_;
  std::unique_ptr<Runner> runner_;
};

TEST_F(WatchReplay, TheEndPanelsPlayTheRunJustEndedToItsEndAndReturnToTheStagePanel) {
  const struct {
    const char* scene;
    const char* button;
    const char* outcome;
  } cases[] = {{"4", kCompletedWatch, "won"}, {"2", kGameOverWatch, "lost"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    if (c.scene == std::string("2")) {
      giveUp();
    } else {
      pilotPlays(c.scene);
    }
    const Recording played = *world().system<ReplayRecorder>()->last();
    ASSERT_EQ(played.outcome(), c.outcome);
    const Json result = watchFrom(c.button, c.scene);
    EXPECT_EQ(result.value("matches", false), true) << result.dump();
    EXPECT_EQ(result.value("left", ""), "end");
    EXPECT_EQ(result.value("outcome", ""), c.outcome);
    EXPECT_EQ(result.value("score", -1), played.score());
    expectStagePanelPlays();
  }
}

TEST_F(WatchReplay, ATapLeavesTheReplayAtOnce) {
  giveUp();
  world().settings().flush();
  const auto files = storedFiles(dir_);
  ASSERT_TRUE(tap(kGameOverWatch));
  runner_->runFrames(30);
  ASSERT_TRUE(watch().watching());
  ui().pointerDown(1, ui().screenSize() / 2.0f);
  ui().pointerUp(1, ui().screenSize() / 2.0f);
  runner_->runFrames(2);
  EXPECT_FALSE(watch().watching());
  EXPECT_EQ(world().sceneName(), game::kStagePanelScene);
  ASSERT_TRUE(watch().lastResult().is_object()) << err_.str();
  EXPECT_EQ(watch().lastResult().value("left", ""), "player");
  world().settings().flush();
  EXPECT_EQ(storedFiles(dir_), files);
  expectStagePanelPlays();
}

// A run played on a wide phone, watched in a window of another shape: laid out for the phone's
// screen (which the front end fits into its window), with the replay's badge and without the
// player's controls, which the recorded taps still reach. The window changing meanwhile is what
// comes back.
TEST_F(WatchReplay, AReplayIsLaidOutForItsScreenWithItsBadgeAndNoControls) {
  const glm::vec2 phone(2400, 1080), window(1280, 720), resized(1600, 720);
  giveUp(phone);
  ui().setScreenSize(window.x, window.y);
  ASSERT_TRUE(tap(kGameOverWatch));
  // Into the stage, as the run set sail.
  ASSERT_TRUE(runUntil([&] { return world().time().timeScale() == 1.0; }, 10));
  runner_->runFrames(10);
  ASSERT_TRUE(watch().watching());
  EXPECT_EQ(ui().screenSize(), phone);
  EXPECT_TRUE(ui().replayView());
  EXPECT_NE(world().findByName(ReplayBadge::kRootName), nullptr);
  const auto drawn = [&](const char* name) {
    for (const UiSystem::Drawn& d : ui().placedDrawList()) {
      if (d.element->object().name() == name) return d.shown;
    }
    return false;
  };
  for (const char* control : {"Pad", "Shot_Button", "Pause_Button", "Back_Button"}) {
    SCOPED_TRACE(control);
    EXPECT_FALSE(drawn(control));
    EXPECT_TRUE(ui().reachable(*find(control))) << "the recorded taps reach it";
  }
  EXPECT_TRUE(drawn("Heart_Bar"));
  EXPECT_TRUE(drawn("MenuScoreText"));

  ui().setScreenSize(resized.x, resized.y);  // the window changes under the replay
  runner_->runFrames(2);
  EXPECT_EQ(ui().screenSize(), phone);
  ui().pointerDown(1, {10, 10});
  ui().pointerUp(1, {10, 10});
  runner_->runFrames(2);
  ASSERT_FALSE(watch().watching());
  EXPECT_EQ(ui().screenSize(), resized);
  EXPECT_FALSE(ui().replayView());
  runner_->runFrame();
  EXPECT_EQ(world().findByName(ReplayBadge::kRootName), nullptr);
  EXPECT_TRUE(drawn("1")) << "the stage panel is drawn as ever";
}

TEST_F(WatchReplay, TheStagePanelShowsEachStagesBestRunAndPlaysIt) {
  giveUp();         // stage 1, lost
  pilotPlays("4");  // stage 3, won
  ASSERT_TRUE(runner_->requestScene(game::kStagePanelScene));
  runner_->runFrames(2);
  const ReplayStore store(dir_);
  int shown = 0;
  const game::Stages& stages = game::Stages::of(BROADSIDE_ASSETS_DIR);
  for (int stage = 1; stage <= static_cast<int>(stages.scenes().size()); ++stage) {
    const std::string scene = *stages.scene(stage);
    SCOPED_TRACE(scene);
    const std::string button = "Panel/Best_" + std::to_string(stage);
    const auto best = store.best(scene);
    ASSERT_NE(find(button), nullptr);
    EXPECT_EQ(find(button)->activeInScene(), best.has_value());
    if (!best) continue;
    ++shown;
    const RecordingRead read = readRecording(*best);
    ASSERT_TRUE(read.recording) << read.error;
    EXPECT_EQ(find(button + "/Score")->get<Text>()->text(),
              game::BestRun_Script::scoreText(read.recording->score(),
                                              read.recording->outcome() == "won"));
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(find("Panel/Best_1/Score")->get<Text>()->text().find("LOST") != std::string::npos,
            true);

  const Json result = watchFrom("Panel/Best_3", "4");
  EXPECT_EQ(result.value("matches", false), true) << result.dump();
  EXPECT_EQ(result.value("outcome", ""), "won");
  expectStagePanelPlays();
}

// A damaged best run (here one whose end's outcome is a number, which once aborted the game as
// the stage panel opened and again as the stage ended) is refused with its reason and set aside;
// the panel hides its button and the next run of the stage becomes its best.
TEST_F(WatchReplay, ADamagedBestRunIsSetAsideAndTheNextRunTakesItsPlace) {
  giveUp();
  const fs::path best = ReplayStore(dir_).bestPath("2");
  std::string text = readFile(best);
  const auto at = text.find("\"outcome\":\"lost\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("\"outcome\":\"lost\"").size(), "\"outcome\":7");
  std::ofstream(best, std::ios::binary | std::ios::trunc) << text;

  ASSERT_TRUE(runner_->requestScene(game::kStagePanelScene));
  runner_->runFrames(2);
  EXPECT_FALSE(find("Panel/Best_1")->activeInScene());
  bool warned = false;
  for (const LogEntry& e : world().log().entries()) {
    warned = warned || (e.text.find("best-2.jsonl") != std::string::npos &&
                        e.text.find("\"end.outcome\" must be text") != std::string::npos &&
                        e.text.find("kept it as best-2.jsonl.unreadable-") != std::string::npos);
  }
  EXPECT_TRUE(warned) << "the warning names the file, the member and where it went";
  EXPECT_FALSE(fs::exists(best));
  int aside = 0;
  for (const auto& e : fs::directory_iterator(best.parent_path())) {
    if (e.path().filename().string().starts_with("best-2.jsonl.unreadable-")) {
      ++aside;
      EXPECT_EQ(readFile(e.path()), text) << "the player's file is kept as it was";
    }
  }
  EXPECT_EQ(aside, 1);

  giveUp();
  const RecordingRead read = readRecording(best);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->outcome(), "lost");
}

}  // namespace
}  // namespace bs
