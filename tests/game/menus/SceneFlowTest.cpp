/*
 * Follows the game from scene to scene: by operations, by buttons with a loading bar, and by a
 * countdown. A request leaves the current scene in place until a later frame swaps it, so the
 * tests look both before and after that frame. An ObjectRef or ComponentRef into the old scene
 * tells whether the swap happened, even when the new scene has the same name. Time scale, log and
 * the persistent object outlive a scene, so the cases set the scale themselves and compare error
 * counts as differences.
 */
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Image.h"
#include "game/menus/Camera_DontDestroy_Script.h"
#include "game/menus/ChangeSceneCountdown.h"
#include "game/menus/MenuControl_Script.h"
#include "game/menus/StageGo_Script.h"
#include "tests/game/menus/MenuWorld.h"

namespace bs::test {
namespace {

using SceneFlow = MenuWorld;

// The two New_Stage operations treat their argument differently. StageGo_Script loads the scene it
// names, while NextStage_Script goes by the current scene: given "2" it moves from "3" to "4", and
// from "4", the last stage, it fails.
TEST_F(SceneFlow, EveryLoadOperationReachesItsTarget) {
  struct Case {
    const char* from;  // null: a scene that is not in the build list
    const char* type;
    const char* op;
    OpArg arg;
    const char* to;
    bool replaced;  // false: an error in the log and the player stays
  };
  const Case cases[] = {
      {"3", "MainMenuGo_Script", "MainMenuGo", {}, "TQD_MainMenu", true},
      {"3", "PanelStages_GO", "PanelStagesGo", {}, "TQD_PanelStages", true},
      {"3", "LevelTransition_Script", "PanelMenuGo", {}, "TQD_PanelStages", true},
      {"TQD_MainMenu", "MenuControl_Script", "PlayGame", {}, "TQD_PanelStages", true},
      {"TQD_PanelStages", "StageGo_Script", "New_Stage", std::string("4"), "4", true},
      {"TQD_PanelStages", "StageGo_Script", "New_Stage", std::string("9"), "TQD_PanelStages",
       false},
      {"3", "NextStage_Script", "New_Stage", std::string("2"), "4", true},
      {"4", "NextStage_Script", "New_Stage", std::string("2"), "4", false},
      {nullptr, "NextStage_Script", "New_Stage", std::string("2"), "inline", false},
      {"3", "SceneChange_Script", "ReturnPlay", {}, "3", true},
      {"2", "FinishMenu01_Script", "Stage2Play", {}, "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.op + " from " + (c.from ? c.from : "inline"));
    if (c.from) {
      enter(c.from);
    } else {
      ASSERT_TRUE(scenes(*world).loadInline(*world, Json::parse(R"({"objects": []})"), "t"));
      frame();
    }
    // The caller belongs to the scene it was pressed in, so it goes with that scene.
    Object& caller = world->createObject("Caller");
    const ObjectRef callerRef = caller;
    // The log keeps the errors of earlier cases, so only the increase counts.
    const std::size_t errors = errorCount();
    call(addBehaviour(caller, c.type), c.op, c.arg);
    frames(3);  // long enough for a background load too
    EXPECT_EQ(world->sceneName(), c.to);
    // The name alone cannot prove a reload: ReturnPlay goes from "3" to "3", and only the lost
    // caller shows that the scene was replaced.
    EXPECT_EQ(!callerRef, c.replaced);
    EXPECT_EQ(errorCount(), errors + (c.replaced ? 0 : 1)) << lastLogLine();
  }
}

// The scale is read twice: right after the call, which shows what the operation itself did, and
// after the swap, which adds what the new scene did. PanelMenuGo starts time in the call;
// PanelStagesGo leaves it at 0 and the panel starts it.
TEST_F(SceneFlow, TheTimeScaleSurvivesLoadsUntilSomethingStartsTimeAgain) {
  struct Case {
    const char* type;
    const char* op;
    float afterCall;
    float inNewScene;
  };
  const Case cases[] = {
      {"MainMenuGo_Script", "MainMenuGo", 0, 0},
      {"NextStage_Script", "New_Stage", 0, 0},
      {"SceneChange_Script", "ReturnPlay", 0, 0},
      {"LevelTransition_Script", "PanelMenuGo", 1, 1},
      // The stage panel's time switch starts time when the panel is created.
      {"PanelStages_GO", "PanelStagesGo", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.op);
    enter("3");
    world->time().setTimeScale(0);  // the stage ended frozen
    Object& caller = world->createObject("Caller");
    const ObjectRef callerRef = caller;
    // One argument serves the whole table; it decides none of the targets here.
    call(addBehaviour(caller, c.type), c.op, std::string("3"));
    EXPECT_EQ(world->time().timeScale(), c.afterCall);
    frame();
    EXPECT_FALSE(callerRef) << "not replaced";
    EXPECT_EQ(world->time().timeScale(), c.inNewScene);
  }
}

TEST_F(SceneFlow, LoadingBarsFillAtTheirPaceOfGameTimeAndStopAtFull) {
  struct Case {
    const char* scene;
    const char* holder;
    const char* type;
    // Seconds of game time from the initial fill to a full bar.
    double fullAfter;
  };
  const Case cases[] = {
      {"TQD_MainMenu", "Menu", "MenuControl_Script", 3.57},
      {"TQD_PanelStages", "Panel", "StageGo_Script", 12.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    enter(c.scene);
    // The lookup by type name gives a plain component; the cast holds because both types in the
    // table are loading screens.
    auto& screen = static_cast<game::LoadingScreen&>(*named(c.holder).getByTypeName(c.type));
    ASSERT_TRUE(screen.OrangeControl);
    const Image& bar = *screen.OrangeControl;
    // A real load would replace the scene within frames; filling on its own shows the pace.
    screen.filling = true;
    world->time().setTimeScale(0);
    // Longer than either fill time, so a bar that ignored the time scale would be full by now.
    seconds(20);
    EXPECT_EQ(bar.fillAmount(), game::LoadingScreen::kInitialFill) << "moved while frozen";
    world->time().setTimeScale(1);
    seconds(c.fullAfter - 0.05);
    EXPECT_LT(bar.fillAmount(), 1.0f);
    // Close bounds on both sides pin the pace: at 3.52 of 3.57 seconds the bar is nearly full but
    // not yet there, and 0.1 later it is exactly 1.
    EXPECT_GT(bar.fillAmount(), 0.98f);
    seconds(0.1);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
    seconds(1);
    // A further second must not push the fill past 1.
    EXPECT_EQ(bar.fillAmount(), 1.0f);
  }
}

TEST_F(SceneFlow, ALoadThatIsReadyFirstReplacesTheSceneWithTheBarPartFilled) {
  struct Case {
    const char* scene;
    const char* button;
    const char* panel;
    const char* target;
  };
  const Case cases[] = {
      {"TQD_MainMenu", "Menu/Play", "Menu/LoadingScreen", "TQD_PanelStages"},
      {"TQD_PanelStages", "Panel/1", "Panel/LoadingScreen2", "2"},
  };
  for (const Case& c : cases) {
    for (float timeScale : {1.0f, 0.0f}) {  // frozen, the bar stands still but the load goes on
      SCOPED_TRACE(std::string(c.button) + " at time scale " + std::to_string(timeScale));
      enter(c.scene);
      // Set after the scene is in, since the stage panel starts time again when it is created.
      world->time().setTimeScale(timeScale);
      Object& panel = named(c.panel);
      // This ref empties when the load replaces the scene, which ends the loop below before it
      // reads a bar that is gone.
      const ComponentRef<Image> bar = panel.child(0).get<Image>();
      EXPECT_FALSE(panel.activeSelf());
      EXPECT_EQ(bar->fillAmount(), game::LoadingScreen::kInitialFill);
      click(c.button);
      // The click has already run a frame, yet the old scene must still stand here.
      EXPECT_TRUE(panel.activeSelf());
      float lastFill = 0;
      for (int i = 0; i < 5 && bar; ++i) {
        // Read before the frame, so the last value kept is the one the bar had just before the
        // scene went.
        lastFill = bar->fillAmount();
        frame();
      }
      EXPECT_EQ(world->sceneName(), c.target);
      if (timeScale > 0) {
        EXPECT_GT(lastFill, game::LoadingScreen::kInitialFill);
        EXPECT_LT(lastFill, 0.2f);
      } else {
        EXPECT_EQ(lastFill, game::LoadingScreen::kInitialFill);
      }
    }
  }
}

TEST_F(SceneFlow, OnlyThePersistentObjectOfTheFirstSceneRemains) {
  auto keepers = [&] {
    int n = 0;
    world->visit([&](Object& o) {
      n += o.name() == "Keeper";
      return false;
    });
    return n;
  };
  enter("TQD_MainMenu");
  const ObjectRef first = named("Keeper");
  EXPECT_EQ(game::Camera_DontDestroy_Script::instance, first);
  for (const char* next : {"2", "3"}) {  // "2" brings a copy of its own
    SCOPED_TRACE(next);
    enter(next);
    frame();  // a copy removes itself at the end of its first frame
    EXPECT_EQ(keepers(), 1);
    // A count of one would also fit a copy that had ousted the original; the ref shows that the
    // first object is the one that stayed.
    EXPECT_TRUE(first);
    EXPECT_EQ(game::Camera_DontDestroy_Script::instance, first);
  }
}

// With a wait of 2 seconds, the scene still stands after 1.9 and changes by 2.1. "Nowhere" is not
// in the build list, so that case stays in "2" with an error.
TEST_F(SceneFlow, ACountdownChangesTheSceneAfterItsGameTime) {
  struct Case {
    const char* sceneToLoad;
    const char* endsIn;
  };
  const Case cases[] = {{"4", "4"}, {"Nowhere", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sceneToLoad);
    enter("2");
    // Built apart from the world and attached once its fields are set, so the countdown never runs
    // with other values. Moving the pointer does not move the object, so `countdown` stays valid.
    auto tree = std::make_unique<Object>(*world, "Story");
    auto& countdown = tree->add<game::ChangeSceneCountdown>();
    countdown.waitForSeconds = 2;
    countdown.sceneToLoad = c.sceneToLoad;
    world->attach(std::move(tree));
    world->time().setTimeScale(0);
    seconds(10);
    EXPECT_EQ(world->sceneName(), "2") << "counted while frozen";
    world->time().setTimeScale(1);
    seconds(1.9);
    EXPECT_EQ(world->sceneName(), "2");
    const std::size_t errors = errorCount();
    seconds(0.2);
    EXPECT_EQ(world->sceneName(), c.endsIn);
    // Frames go on after the wait is over, so exactly one error also shows that a failed load is
    // not tried again in each of them.
    EXPECT_EQ(errorCount(), errors + (std::string(c.endsIn) == "2" ? 1 : 0));
  }
}

TEST_F(SceneFlow, TheMainMenuSwitchesSoundAndQuits) {
  enter("TQD_MainMenu");
  auto& menu = *named("Menu").get<game::MenuControl_Script>();
  auto& audio = *world->system<AudioSystem>();
  menu.MusicOff();
  EXPECT_TRUE(audio.paused());
  menu.MusicOn();
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(world->quitRequested());
  EXPECT_TRUE(named("Quit").activeInScene());
  // Quitting only raises a request; the world lives on, so the flag can be read afterwards.
  menu.PlayQuit();
  EXPECT_TRUE(world->quitRequested());
}

// A browser's tab cannot close itself: there the menu offers no quit button.
TEST_F(SceneFlow, WhereTheGameCannotCloseTheMenuHidesQuit) {
  // Must come before the scene loads, so that the menu finds it when it starts.
  world->setCanQuit(false);
  enter("TQD_MainMenu");
  EXPECT_EQ(world->findByName("Quit"), nullptr);
  EXPECT_TRUE(named("Play").activeInScene());
}

}  // namespace
}  // namespace bs::test
