// The options panel over the shipped menus and stages: each option is stored under its own name,
// survives a restart and changes what it should (the HUD's layout and colours, the mixer's two
// volumes, the share of effects drawn, the quality, vibration on the vessel's hits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/menus/PlayerOptions.h"
#include "game/stage/CharacterControl_Script.h"

namespace bs {
namespace {

namespace fs = std::filesystem;
using game::PlayerOptions;

// Each test gets its own settings folder and a real world, driven through the UI by object name. A
// restart is a second call of start(): it replaces the world and keeps the folder.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's settings.
    dir_ = fs::temp_directory_path() /
           ("broadside-options-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run under the same name would otherwise be read as stored
    // options.
    fs::remove_all(dir_);
    registerShippedTypes(types_);
    start();
  }
  void TearDown() override {
    // The world goes before the statics are reset and its folder is deleted, so neither changes
    // under a live world.
    world_.reset();
    game::resetGameStatics();
    fs::remove_all(dir_);
  }
  // A fresh start of the game over the same settings folder.
  void start() {
    // Without this the assignment below would build the new world while the old one still lived,
    // and the statics would be reset under it.
    world_.reset();
    game::resetGameStatics();
    WorldOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.settingsDir = dir_;
    o.seed = 3;
    world_ = makeWorld(types_, o);
  }
  void enter(const std::string& scene) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next line.
    ASSERT_TRUE(scenes(*world_).load(*world_, scene));
    frames(2);
  }
  void frames(int n) {
    // A fixed step of a sixtieth of a second: the tests' 4 * 60 frames are four seconds of play.
    for (int i = 0; i < n; ++i) world_->frame(1.0 / 60);
  }
  UiSystem& ui() { return *world_->system<UiSystem>(); }
  Object& named(const std::string& name) {
    Object* o = world_->findByName(name);
    // Throwing lets the callers use the result as a reference, and a missing name fails the test
    // with that name in the message.
    if (!o) throw std::runtime_error("no active object " + name);
    return *o;
  }
  void tap(const std::string& name) {
    ASSERT_TRUE(ui().click(named(name))) << name;
    frames(1);
  }
  std::string label(const std::string& button) {
    // A button without a child called Label is expected to carry the Text itself.
    Object* l = named(button).find("Label");
    return l ? l->get<Text>()->text() : named(button).get<Text>()->text();
  }
  glm::vec2 centre(const std::string& name) {
    glm::vec2 at(0.0f);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ui().screenCenterOf(named(name), at)) << name;
    return at;
  }

  fs::path dir_;
  // Serves every world of a test, restarts included, so it is declared before world_ and destroyed
  // after it.
  TypeRegistry types_;
  std::unique_ptr<World> world_;
};

TEST_F(Options, EveryOptionIsStoredSurvivesARestartAndTakesEffect) {
  enter("TQD_MainMenu");
  frames(4 * 60);  // past the cover and the story
  tap("Options");
  ASSERT_TRUE(world_->findByName("Options_Panel")) << "the panel opened";
  EXPECT_EQ(label("LeftHanded"), "LEFT-HANDED: OFF");
  EXPECT_EQ(label("Music"), "MUSIC: 100%");
  EXPECT_EQ(label("Vibration"), "VIBRATION: NOT ON THIS DEVICE") << "the desktop has none";
  EXPECT_EQ(label("Quality"), "QUALITY: AUTOMATIC");

  tap("LeftHanded");
  // Each tap takes off ten points: three bring the music from 100% to 70%, and the single one
  // below brings the effects to 90%.
  for (int i = 0; i < 3; ++i) tap("Music_Down");
  tap("Effects_Down");
  tap("ReducedMotion");
  tap("HighContrast");
  // Two taps step from AUTOMATIC to LOW, the choice that reads back as level 1 after the restart.
  tap("Quality");
  tap("Quality");
  EXPECT_EQ(label("LeftHanded"), "LEFT-HANDED: ON");
  EXPECT_EQ(label("Music"), "MUSIC: 70%");
  EXPECT_EQ(label("Effects"), "EFFECTS: 90%");
  EXPECT_EQ(label("ReducedMotion"), "REDUCED MOTION: ON");
  EXPECT_EQ(label("HighContrast"), "HIGH-CONTRAST HUD: ON");
  EXPECT_EQ(label("Quality"), "QUALITY: LOW");
  EXPECT_FLOAT_EQ(world_->system<AudioSystem>()->busVolume(AudioSystem::Bus::Music), 0.7f)
      << "at once, in the menu";
  tap("Options_Back");
  EXPECT_EQ(world_->findByName("Options_Panel"), nullptr);

  // The names are the game's own, beside the progress and the best score.
  const auto stored = world_->settings().all();
  // Vibration is not in the list because this test never taps it.
  for (std::string_view name : {PlayerOptions::kLeftHanded, PlayerOptions::kMusicVolume,
                                PlayerOptions::kEffectsVolume, PlayerOptions::kReducedMotion,
                                PlayerOptions::kHighContrast, PlayerOptions::kQuality}) {
    EXPECT_TRUE(stored.count(std::string(name))) << name;
    EXPECT_NE(name, "stage");
    EXPECT_NE(name, "HighScoreBoard");
  }

  start();  // the game is closed and opened again
  enter("2");
  // Fetched after start(), since the mixer of the earlier world went with that world.
  AudioSystem& mixer = *world_->system<AudioSystem>();
  EXPECT_FLOAT_EQ(mixer.busVolume(AudioSystem::Bus::Music), 0.7f);
  EXPECT_FLOAT_EQ(mixer.busVolume(AudioSystem::Bus::Effects), 0.9f);
  EXPECT_EQ(world_->quality().level(), 1) << "chosen by hand";
  EXPECT_FLOAT_EQ(world_->quality().effectDensity(), PlayerOptions::kReducedEffectShare);
  EXPECT_EQ(named("MenuScoreText").get<Text>()->color(), game::Options_Apply_Script::kContrastText);

  // Left-handed: the pad and the shot button change sides; the rest keeps its corner.
  const float middle = ui().screenSize().x / 2;
  EXPECT_GT(centre("Pad").x, middle);
  EXPECT_LT(centre("Shot_Button").x, middle);
  EXPECT_GT(centre("Pause_Button").x, middle) << "the pause button stays top right";
  EXPECT_LT(centre("Heart_Bar").x, middle) << "the health bar stays top left";
}

TEST_F(Options, ATapOnTheMirroredControlsStillSteersAndFires) {
  // Stored directly, without the panel, before the stage loads: the stage has to pick the side up
  // by itself.
  world_->settings().set(std::string(PlayerOptions::kLeftHanded), 1);
  enter("2");
  frames(4 * 60);
  tap("Return_Button");  // set sail with the general cannon
  const glm::vec2 shot = centre("Shot_Button");
  ASSERT_TRUE(ui().click(named("Shot_Button")));
  frames(1);
  EXPECT_NE(world_->findByName("Ball_01"), nullptr) << "the shot button fires where it now is";
  EXPECT_LT(shot.x, ui().screenSize().x / 2);
}

TEST_F(Options, ReducedMotionDrawsFewerEffects) {
  enter("2");
  frames(4 * 60);
  tap("Return_Button");
  // Effects on the water: the muzzle flashes and splashes of a few shots.
  for (int i = 0; i < 6; ++i) {
    // Looked up without named(), which would throw: a moment without an active shot button just
    // skips that shot. Six rounds of 20 frames make two seconds.
    if (Object* shot = world_->findByName("Shot_Button")) ui().click(*shot);
    frames(20);
  }
  world_->quality().setLevel(world_->quality().count() - 1);  // every effect drawn
  // No frame runs between the two calls, so both count the same moment and a difference can come
  // only from the option.
  auto drawn = [&] {
    DrawListBuilder builder(nullptr);
    const DrawList& list = builder.build(*world_, ui().screenSize(), world_->quality().drawn());
    return std::pair(list.shapeCount, list.skippedEffects);
  };
  const auto [shapes, skipped] = drawn();
  // The sum at the end needs a first count with nothing left out.
  ASSERT_EQ(skipped, 0u);
  world_->settings().set(std::string(PlayerOptions::kReducedMotion), 1);
  // Applied by hand, because running a frame to pick the option up would also move the effects on.
  game::Options_Apply_Script::applyAll(*world_);
  const auto [fewerShapes, reducedSkipped] = drawn();
  EXPECT_GT(reducedSkipped, 2u) << "most effects are left out";
  // Effects left out must account for the whole difference: if 40 shapes were drawn before and 6
  // are now skipped, 34 must remain.
  EXPECT_EQ(fewerShapes + reducedSkipped, shapes);
}

TEST_F(Options, TheVesselsHitsVibrateWhereThePlatformCanAndThePlayerWants) {
  int pulses = 0;
  // Counts the pulses and ignores the argument, so the test does not depend on how long or strong
  // a pulse is.
  world_->vibration().setDevice([&](int) { ++pulses; });
  enter("2");
  auto* vessel = world_->findFirst<game::CharacterControl_Script>();
  ASSERT_NE(vessel, nullptr);
  Object& rock = world_->createObject("Rock");
  rock.setTag("MonsterRock_Tag");
  // The contact is handed over directly, so the outcome does not hang on a physics step or on
  // where the stage puts its rocks.
  vessel->onContactBegin(rock);
  EXPECT_EQ(pulses, 1);
  // Neither a frame nor applyAll() follows, so the stored value alone has to silence the next hit.
  world_->settings().set(std::string(PlayerOptions::kVibration), 0);
  vessel->onContactBegin(rock);
  EXPECT_EQ(pulses, 1) << "switched off";
}

}  // namespace
}  // namespace bs
