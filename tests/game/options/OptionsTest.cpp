// The options over the shipped menus and stages: each option is stored under a name of its own,
// survives a restart (a real settings folder) and changes what it should: the HUD's layout and
// colours, the mixer's two buses, the effects drawn, the quality level, vibration. The options
// that only change what is seen and heard leave the game itself as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "apps/common/GameReplay.h"
#include "apps/common/GameSystems.h"
#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Feedback.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/options/Captions.h"
#include "game/options/Options_Script.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"
#include "game/stage/CharacterControl_Script.h"

namespace bs {
namespace {

namespace fs = std::filesystem;
using game::PlayerOptions;

fs::path testFolder(const std::string& what) {
  return fs::temp_directory_path() /
         ("broadside-options-" + std::to_string(::getpid()) + "-" + what + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testFolder("settings");
    fs::remove_all(dir_);
    registerShippedTypes(types_);
    start();
  }
  void TearDown() override {
    world_.reset();
    game::resetGameStatics();
    fs::remove_all(dir_);
  }
  // The game closed (its settings written as at exit) and opened again on the same folder.
  void start() {
    world_.reset();
    game::resetGameStatics();
    WorldOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.settingsDir = dir_;
    o.seed = 3;
    world_ = makeWorld(types_, o);
    installGameSystems(*world_);
  }
  void set(std::string_view name, int value) { world_->settings().set(std::string(name), value); }
  void enter(const std::string& scene) {
    ASSERT_TRUE(scenes(*world_).load(*world_, scene));
    frames(2);
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world_->frame(dt);
  }
  UiSystem& ui() { return *world_->system<UiSystem>(); }
  Object& at(const std::string& path) {
    Object* o = world_->findPath(path);
    if (!o || !o->activeInScene()) throw std::runtime_error("no active object " + path);
    return *o;
  }
  void tap(const std::string& path) {
    ASSERT_TRUE(ui().click(at(path))) << path;
    frames(1);
  }
  std::string label(const std::string& path) {
    Object& o = at(path);
    Object* l = o.find("Label");
    return (l ? l : &o)->get<Text>()->text();
  }
  float centreX(const std::string& path) {
    glm::vec2 centre(0.0f);
    EXPECT_TRUE(ui().screenCenterOf(at(path), centre)) << path;
    return centre.x;
  }
  // Taps a row of an options panel ("Menu/Options_Panel"), paging to it first if need be.
  void tapRow(const std::string& panel, const std::string& row) {
    const std::string path = panel + "/Rows/" + row;
    for (int page = 0; page < 3 && !world_->findPath(path)->activeInScene(); ++page) {
      tap(panel + "/Options_More");
    }
    tap(path);
  }
  float busVolume(AudioSystem::Bus bus) { return world_->system<AudioSystem>()->busVolume(bus); }
  // Into a stage and out of its shop, with the general cannon.
  void sail(const std::string& stage) {
    enter(stage);
    tap("Kit/HUD/ShopControl/Shop/Return_Button");
  }

  fs::path dir_;
  TypeRegistry types_;
  std::unique_ptr<World> world_;
};

TEST_F(Options, EveryOptionIsStoredSurvivesARestartAndTakesEffect) {
  enter("TQD_MainMenu");
  frames(4 * 60);  // past the cover
  tap("Menu/Story/Skip");
  tap("Menu/Options");
  const std::string panel = "Menu/Options_Panel/Rows/";
  EXPECT_EQ(label(panel + "LeftHanded"), "LEFT-HANDED: OFF");
  EXPECT_EQ(label(panel + "Music"), "MUSIC: 100%");
  EXPECT_EQ(label(panel + "Vibration"), "VIBRATION: NOT ON THIS DEVICE") << "the desktop has none";
  EXPECT_EQ(label(panel + "Quality"), "QUALITY: AUTOMATIC");

  tap(panel + "LeftHanded");
  tap(panel + "Music");  // a tap halfway along its slider
  // A drag that stops between two steps stores the nearer one.
  at(panel + "Effects").get<Slider>()->setValue(87.0f);
  frames(1);
  tap(panel + "Vibration");
  tap(panel + "ReducedMotion");
  tap(panel + "HighContrast");
  tap(panel + "Quality");
  tap(panel + "Quality");
  EXPECT_EQ(label(panel + "LeftHanded"), "LEFT-HANDED: ON");
  EXPECT_EQ(label(panel + "Music"), "MUSIC: 50%");
  EXPECT_EQ(label(panel + "Effects"), "EFFECTS: 90%");
  EXPECT_EQ(label(panel + "ReducedMotion"), "REDUCED MOTION: ON");
  EXPECT_EQ(label(panel + "HighContrast"), "HIGH-CONTRAST HUD: ON");
  EXPECT_EQ(label(panel + "Quality"), "QUALITY: LOW");
  EXPECT_FLOAT_EQ(busVolume(AudioSystem::Bus::Music), 0.5f) << "at once, in the menu";
  EXPECT_FLOAT_EQ(at(panel + "Effects").get<Slider>()->value(), 90.0f);
  EXPECT_EQ(world_->quality().level(), 1) << "at once";
  EXPECT_TRUE(world_->feedback().reducedMotion()) << "no shake, fewer particles, at once";
  // The later rows, on whichever page each is; the interface twice, to 150%.
  for (const auto& [row, shows] : {std::pair{"AutoFire", "AUTO-FIRE: ON"},
                                   {"ColourSafe", "COLOUR-SAFE: ON"},
                                   {"Captions", "CAPTIONS: ON"},
                                   {"InterfaceSize", "INTERFACE SIZE: 125%"},
                                   {"InterfaceSize", "INTERFACE SIZE: 150%"}}) {
    tapRow("Menu/Options_Panel", row);
    // Read where it is: a larger interface may have moved it to another page.
    EXPECT_EQ(world_->findPath(panel + row + "/Label")->get<Text>()->text(), shows);
  }
  EXPECT_FLOAT_EQ(ui().interfaceScale(), 1.5f) << "at once";
  tap("Menu/Options_Panel/Options_Back");
  EXPECT_FALSE(world_->findPath("Menu/Options_Panel")->activeInScene());

  start();  // the game is closed and opened again
  enter("2");
  EXPECT_FLOAT_EQ(busVolume(AudioSystem::Bus::Music), 0.5f);
  EXPECT_FLOAT_EQ(busVolume(AudioSystem::Bus::Effects), 0.9f);
  EXPECT_EQ(world_->quality().level(), 1) << "chosen by hand";
  EXPECT_TRUE(PlayerOptions::read(world_->settings()).reducedMotion);
  EXPECT_TRUE(world_->feedback().reducedMotion());
  EXPECT_FALSE(PlayerOptions::read(world_->settings()).vibration);
  EXPECT_EQ(at("Kit/HUD/MenuScoreText").get<Text>()->color(),
            game::Options_Hud_Script::kContrastText);
  EXPECT_GT(centreX("Kit/HUD/Pad"), ui().screenSize().x / 2) << "left-handed";
  const PlayerOptions kept = PlayerOptions::read(world_->settings());
  EXPECT_TRUE(kept.autoFire && kept.colourSafe && kept.captions);
  EXPECT_EQ(kept.interfaceSize, 150);
  EXPECT_FLOAT_EQ(ui().interfaceScale(), 1.5f);
  const Object& bar = at("Kit/HUD/Heart_Bar");
  EXPECT_EQ(bar.get<Image>()->color(), bar.get<game::ColourSafe_Look>()->color);
}

// The first start speaks the device's language; the options row changes it, the whole interface
// says its words at once, and the choice is kept over a restart, whatever the device says then.
// What the behaviours write and compare stays English.
TEST_F(Options, TheLanguageFollowsTheDeviceUntilChosenChangesAtOnceAndIsKept) {
  Languages& languages = *world_->system<Languages>();
  languages.setDevicePreferences({"de-AT", "en"});
  enter("TQD_MainMenu");
  frames(4 * 60);  // past the cover
  tap("Menu/Story/Skip");
  const auto shown = [&](const std::string& path) {
    return at(path).find("Label")->get<Text>()->shown();
  };
  EXPECT_EQ(shown("Menu/Play"), "SPIELEN");
  EXPECT_EQ(label("Menu/Play"), "PLAY");
  EXPECT_FALSE(world_->settings().has(PlayerOptions::kLanguage)) << "followed, not chosen";

  tap("Menu/Options");
  const std::string button = "Menu/Options_Panel/Options_Language";
  EXPECT_EQ(shown(button), "DEUTSCH");
  tap(button);  // the next of the list: French
  EXPECT_EQ(shown(button), "FRANÇAIS");
  EXPECT_EQ(shown("Menu/Play"), "JOUER") << "at once, under the panel";
  EXPECT_EQ(shown("Menu/Options_Panel/Options_Back"), "RETOUR");
  EXPECT_EQ(label(button), "ENGLISH") << "the words the game compares";
  EXPECT_EQ(world_->settings().get(PlayerOptions::kLanguage), 5);

  start();
  world_->system<Languages>()->setDevicePreferences({"de"});
  enter("TQD_MainMenu");
  EXPECT_EQ(world_->system<Languages>()->current(), "fr");
  EXPECT_EQ(world_->findPath("Menu/Play/Label")->get<Text>()->shown(), "JOUER");
  for (int i = 0; i < 2; ++i) game::nextLanguage(*world_);  // round the end of the list
  EXPECT_EQ(world_->system<Languages>()->current(), "en");
  EXPECT_EQ(world_->settings().get(PlayerOptions::kLanguage), 1);
}

// The main menu's sound switch is one button that says what it is, is kept, and stays off in a
// stage (whose start clears the global pause); turning a volume brings sound back.
TEST_F(Options, SoundOffIsShownKeptAndHoldsInAStageUntilTurnedOnOrAVolumeIsTurned) {
  enter("TQD_MainMenu");
  frames(4 * 60);  // past the cover
  tap("Menu/Story/Skip");
  EXPECT_EQ(label("Menu/Sound"), "SOUND: ON");
  tap("Menu/Sound");
  EXPECT_EQ(label("Menu/Sound"), "SOUND: OFF");
  EXPECT_EQ(busVolume(AudioSystem::Bus::Music), 0.0f) << "at once";
  EXPECT_EQ(busVolume(AudioSystem::Bus::Effects), 0.0f);

  start();  // kept
  sail("2");
  EXPECT_EQ(busVolume(AudioSystem::Bus::Music), 0.0f) << "setting sail does not bring it back";
  EXPECT_EQ(busVolume(AudioSystem::Bus::Effects), 0.0f);
  EXPECT_FALSE(PlayerOptions::read(world_->settings()).sound);
  EXPECT_EQ(PlayerOptions::read(world_->settings()).musicVolume, 100) << "the volumes are kept";

  tap("Kit/HUD/Pause_Button");
  tap("Kit/HUD/Paused_Menu/Options");
  at("Kit/HUD/Options_Panel/Rows/Music").get<Slider>()->setValue(60.0f);
  frames(1);
  EXPECT_TRUE(PlayerOptions::read(world_->settings()).sound) << "a volume turned is heard";
  EXPECT_FLOAT_EQ(busVolume(AudioSystem::Bus::Music), 0.6f);
  EXPECT_FLOAT_EQ(busVolume(AudioSystem::Bus::Effects), 1.0f);

  enter("TQD_MainMenu");
  frames(4 * 60);
  EXPECT_EQ(label("Menu/Sound"), "SOUND: ON");
}

// The frame-rate label counts as it always has, but is drawn only when the options show it.
TEST_F(Options, TheFrameRateLabelShowsOnlyWhenTheOptionsShowIt) {
  enter("TQD_MainMenu");
  frames(2 * 60);
  const auto drawn = [&] { return at("Menu/FPS_Text").get<Text>()->visible(); };
  EXPECT_FALSE(drawn());
  EXPECT_NE(at("Menu/FPS_Text").get<Text>()->text(), "") << "still counting";
  frames(2 * 60);
  tap("Menu/Story/Skip");
  tap("Menu/Options");
  EXPECT_EQ(label("Menu/Options_Panel/Rows/FrameRate"), "FRAME RATE: HIDDEN");
  tap("Menu/Options_Panel/Rows/FrameRate");
  EXPECT_EQ(label("Menu/Options_Panel/Rows/FrameRate"), "FRAME RATE: SHOWN");
  frames(1);
  EXPECT_TRUE(drawn());
}

TEST_F(Options, TheNamesAreTheGamesOwnAndClearOfTheProgressAndTheBestScore) {
  std::set<std::string_view> names{game::Score_Script::kStageSetting,
                                   game::Score_Script::kBestScoreSetting};
  for (std::string_view name : PlayerOptions::kAll) {
    EXPECT_TRUE(names.insert(name).second) << name << " is taken";
    EXPECT_EQ(name.rfind("Options_", 0), 0u) << name;
  }
  // Every option written is read back as written, and nothing else is touched.
  set(game::Score_Script::kStageSetting, 4);
  set(game::Score_Script::kBestScoreSetting, 1500);
  PlayerOptions o;
  o.leftHanded = o.reducedMotion = o.highContrast = true;
  o.vibration = false;
  o.musicVolume = 0;
  o.effectsVolume = 40;
  o.quality = QualitySettings::kUltra;
  o.write(world_->settings());
  const PlayerOptions back = PlayerOptions::read(world_->settings());
  EXPECT_TRUE(back.leftHanded && back.reducedMotion && back.highContrast && !back.vibration);
  EXPECT_EQ(back.musicVolume, 0);
  EXPECT_EQ(back.effectsVolume, 40);
  EXPECT_EQ(back.quality, QualitySettings::kUltra);
  EXPECT_EQ(world_->settings().get(game::Score_Script::kStageSetting), 4);
  EXPECT_EQ(world_->settings().get(game::Score_Script::kBestScoreSetting), 1500);
  EXPECT_EQ(world_->settings().all().size(), 2 + std::size(PlayerOptions::kAll));
}

// The quality chosen by hand is stored as a number per level name; a file written when the
// levels went by their place (index + 1) reads as the same levels, and a number no level has as
// automatic.
TEST_F(Options, AStoredQualityReadsAsTheLevelOfItsNameAsEarlierFilesHoldIt) {
  const std::vector<QualityPreset> standard = QualitySettings::defaultPresets();
  for (std::size_t i = 0; i < standard.size(); ++i) {
    SCOPED_TRACE(standard[i].name);
    set(PlayerOptions::kQuality, static_cast<int>(i) + 1);
    const PlayerOptions o = PlayerOptions::read(world_->settings());
    EXPECT_EQ(o.quality, standard[i].name);
    o.write(world_->settings());
    EXPECT_EQ(world_->settings().get(PlayerOptions::kQuality), static_cast<int>(i) + 1);
  }
  for (const int stored : {0, -2, static_cast<int>(standard.size()) + 1}) {
    SCOPED_TRACE(stored);
    set(PlayerOptions::kQuality, stored);
    EXPECT_EQ(PlayerOptions::read(world_->settings()).quality, "") << "automatic";
    EXPECT_FALSE(game::qualityChosenByHand(*world_));
  }
}

TEST_F(Options, FromThePauseLayerAChangeTakesEffectInTheStageAtOnce) {
  sail("2");
  const float padX = centreX("Kit/HUD/Pad");
  const float shotX = centreX("Kit/HUD/Shot_Button");
  tap("Kit/HUD/Pause_Button");
  tap("Kit/HUD/Paused_Menu/Options");
  tap("Kit/HUD/Options_Panel/Rows/LeftHanded");
  tap("Kit/HUD/Options_Panel/Options_Back");
  tap("Kit/HUD/Play_Button");
  const float width = ui().screenSize().x;
  EXPECT_NEAR(centreX("Kit/HUD/Pad"), width - padX, 0.5f) << "mirrored";
  EXPECT_NEAR(centreX("Kit/HUD/Shot_Button"), width - shotX, 0.5f);
  // The shot button fires where it now is.
  ASSERT_TRUE(ui().click(at("Kit/HUD/Shot_Button")));
  frames(1);
  EXPECT_NE(world_->findByTag("Player_Ball_01"), nullptr);
}

TEST_F(Options, AQualityChosenByHandStaysWhereTheAutomaticQualityWouldChangeIt) {
  const struct {
    int option;  // stored: 0 automatic, n level n - 1
    bool staysAtChoice;
  } cases[] = {{0, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    start();
    set(PlayerOptions::kQuality, c.option);
    enter("TQD_MainMenu");        // starts at the lowest level, then adapts to the frame rate
    frames(20 * 200, 1.0 / 200);  // a device far faster than the menu's band
    if (c.staysAtChoice) {
      EXPECT_EQ(world_->quality().level(), c.option - 1);
    } else {
      EXPECT_GT(world_->quality().level(), 1);
    }
  }
}

TEST_F(Options, VibrationOnHitsAndDamageWhereThePlatformHasItAndThePlayerWantsIt) {
  std::vector<int> pulses;
  world_->vibration().setDevice([&](int ms) { pulses.push_back(ms); });
  enter("2");
  auto* vessel = world_->findFirst<game::CharacterControl_Script>();
  ASSERT_NE(vessel, nullptr);
  Object& rock = world_->createObject("Rock");
  rock.setTag("MonsterRock_Tag");
  vessel->onContactBegin(rock);
  EXPECT_EQ(pulses, std::vector<int>{PlayerOptions::kDamagePulse});
  vessel->GameOver();
  EXPECT_EQ(pulses.back(), PlayerOptions::kLostPulse);
  // A cannonball's hit that scores.
  Object& ball = world_->instantiate(*assets(*world_).getTemplate("Ball_01"), glm::vec3(0),
                                     glm::quat(1, 0, 0, 0));
  Object& monster = world_->createObject("Monster");
  monster.setTag("Monster_01");
  Component* cannonball = ball.getByTypeName("Ball_Go");
  ASSERT_NE(cannonball, nullptr);
  cannonball->onContactBegin(monster);
  EXPECT_EQ(pulses.back(), PlayerOptions::kHitPulse);

  pulses.clear();
  set(PlayerOptions::kVibration, 0);
  vessel->onContactBegin(rock);
  vessel->GameOver();
  cannonball->onContactBegin(monster);
  EXPECT_TRUE(pulses.empty()) << "switched off";
}

// Auto-fire presses the shot button a finger would, as soon as the cannon in use is loaded: the
// general cannon once a reload (a second), rapid fire at a thumb's pace; never while paused, and
// never with the option off.
TEST_F(Options, AutoFireFiresTheCannonInUseAsSoonAsItIsLoaded) {
  const struct {
    bool autoFire;
    bool rapid;
    int shots;  // in 3.5 s of play
  } cases[] = {{false, false, 0}, {true, false, 4}, {true, true, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.autoFire ? "auto-fire" : "by hand") + (c.rapid ? ", rapid" : ""));
    start();
    set(PlayerOptions::kAutoFire, c.autoFire ? 1 : 0);
    game::Score_Script::Score = c.rapid ? 5000 : 0;
    enter("2");
    tap("Kit/HUD/ShopControl/Shop/Cannon_General_Button");
    if (c.rapid) tap("Kit/HUD/ShopControl/Shop/CannonG_Speed_Button");
    const AudioSource& shot = *at("Kit/Vessel/Cannon_General/BombFX_CannonG").get<AudioSource>();
    const int before = shot.plays();
    tap("Kit/HUD/ShopControl/Shop/Return_Button");
    frames(209);
    EXPECT_EQ(shot.plays() - before, c.shots);
    tap("Kit/HUD/Pause_Button");
    const int paused = shot.plays();
    frames(120);
    EXPECT_EQ(shot.plays(), paused) << "nothing fires while paused";
  }
}

// With captions on, each sound that warns puts its line near the top for a few seconds: the
// boss's horn, the low-health alarm, the lookout's laugh at pirate fire. Off, nothing shows.
TEST_F(Options, EachWarningShowsItsCaptionWhileCaptionsAreOn) {
  // Each warning sounded as the game sounds it.
  // The monster king's horn, from the spawner of its first urchin.
  const auto boss = [](World& world) {
    world.findPath("EnemyBallSource_05")->get<AudioSource>()->play();
  };
  const auto lowHealth = [](World& world) {
    world.findPath("Kit/HUD/Heart_Bar")->get<AudioSource>()->play();
  };
  const auto pirateFire = [](World& world) {
    Object& fire = world.createObject("Fire");
    fire.setTag("PirateSound_Fire");
    world.findPath("Kit/Vessel/Lookout")->getByTypeName("PirateSound_Script")->onContactBegin(fire);
  };
  const struct {
    const char* name;
    const char* scene;
    std::function<void(World&)> sound;
    const char* caption;
  } warnings[] = {{"boss", "4", boss, "[HORN] THE BOSS ATTACKS"},
                  {"low health", "2", lowHealth, "[ALARM] HEALTH LOW"},
                  {"pirate fire", "2", pirateFire, "[LAUGH] PIRATE FIRE COMING"}};
  for (bool captions : {false, true}) {
    for (const auto& w : warnings) {
      SCOPED_TRACE(std::string(w.name) + (captions ? ", captions on" : ", off"));
      start();
      set(PlayerOptions::kCaptions, captions ? 1 : 0);
      sail(w.scene);
      const auto line = [&] { return at("Kit/HUD/Sound_Caption").get<Text>()->text(); };
      EXPECT_EQ(line(), "");
      w.sound(*world_);
      frames(70);
      const auto backed = [&] {
        return world_->findPath("Kit/HUD/Sound_Caption_Back")->activeSelf();
      };
      EXPECT_EQ(line(), captions ? w.caption : "");
      EXPECT_EQ(backed(), captions) << "its dark band under it";
      frames(3 * 60);
      EXPECT_EQ(line(), "") << "gone after a few seconds";
      EXPECT_FALSE(backed());
    }
  }
}

// The colour-safe palette recolours what carries a look for it (the health bar, the reload
// ring, the shop's buy buttons) and puts the standard colours back when it is turned off; the
// frame-rate label follows it at its next count.
TEST_F(Options, TheColourSafePaletteRecoloursTheHudAndTheShopAndTurnsBack) {
  enter("2");
  const char* looks[] = {"Kit/HUD/Heart_Bar", "Kit/HUD/Green_Image",
                         "Kit/HUD/ShopControl/Shop/Cannon_General_Button"};
  std::vector<Color> standard;
  for (const char* path : looks) standard.push_back(at(path).get<Image>()->color());
  const std::string row = "Kit/HUD/Options_Panel/Rows/ColourSafe";
  const auto toggle = [&] {
    tap("Kit/HUD/ShopControl/Shop/Return_Button");
    tap("Kit/HUD/Pause_Button");
    tap("Kit/HUD/Paused_Menu/Options");
    tapRow("Kit/HUD/Options_Panel", "ColourSafe");
  };
  toggle();
  EXPECT_EQ(label(row), "COLOUR-SAFE: ON");
  for (std::size_t i = 0; i < std::size(looks); ++i) {
    SCOPED_TRACE(looks[i]);
    const Object& o = *world_->findPath(looks[i]);
    EXPECT_EQ(o.get<Image>()->color(), o.get<game::ColourSafe_Look>()->color);
  }
  tap(row);
  for (std::size_t i = 0; i < std::size(looks); ++i) {
    EXPECT_EQ(world_->findPath(looks[i])->get<Image>()->color(), standard[i]) << looks[i];
  }
}

// A stage played through the runner with a set of options: the state it ends in, and the
// particles drawn along the way at the level the options leave.
struct Played {
  Json state;
  std::size_t particles = 0;
};

Played playWith(const std::map<std::string, int>& options) {
  TypeRegistry types;
  registerShippedTypes(types);
  game::resetGameStatics();
  RunnerHooks hooks = gameRunnerHooks();
  DrawListBuilder builder(nullptr);
  Played played;
  hooks.afterFrame = [&](World& world) {
    played.particles += builder.build(world, {1280, 720}, world.quality().current()).particleCount;
  };
  RunnerOptions runnerOptions;
  runnerOptions.assetsDir = BROADSIDE_ASSETS_DIR;
  runnerOptions.settingsDir = testFolder("played");
  fs::remove_all(runnerOptions.settingsDir);
  runnerOptions.seed = 21;
  runnerOptions.echoLog = false;
  std::ostringstream out, err;
  Runner runner(types, hooks, runnerOptions, out, err);
  Json scenario = Json::parse(R"({"dt": 0.0166667, "steps": [
      {"load": "3"}, {"seconds": 1},
      {"click": "Cannon_General_Button"}, {"click": "Return_Button"},
      {"press": "Shot_Button"}, {"pad": [0.3, 0]}, {"seconds": 8},
      {"pad": [-0.4, 0]}, {"seconds": 8}, {"release": "Shot_Button"}, {"seconds": 2}]})");
  scenario["settings"] = Json(options);
  EXPECT_EQ(runner.runScenario(scenario), 0) << err.str();
  // What the options change on purpose: the stored settings, the quality level, the HUD's colours.
  played.state = runner.dump("end");
  played.state.erase("settings");
  played.state.erase("quality");
  // And the captions' line.
  for (Json& object : played.state["objects"]) {
    for (const char* element : {"Text", "Image", "Icon"}) {
      if (object["components"].contains(element)) object["components"][element].erase("color");
    }
    if (object["name"] == game::CaptionLine_Script::kLineName) {
      object["components"]["Text"].erase("text");
      object["components"].erase("CaptionLine_Script");
    }
  }
  fs::remove_all(runnerOptions.settingsDir);
  return played;
}

TEST(OptionsOnlyChangeWhatIsSeenAndHeard, TheGameEndsAlike) {
  const int top = QualitySettings().count();  // the top level, by hand
  const Played plain = playWith({});
  const Played full = playWith({{std::string(PlayerOptions::kQuality), top}});
  const Played calm = playWith({{std::string(PlayerOptions::kQuality), top},
                                {std::string(PlayerOptions::kReducedMotion), 1},
                                {std::string(PlayerOptions::kHighContrast), 1},
                                {std::string(PlayerOptions::kMusicVolume), 20},
                                {std::string(PlayerOptions::kEffectsVolume), 0},
                                {std::string(PlayerOptions::kVibration), 0},
                                {std::string(PlayerOptions::kColourSafe), 1},
                                {std::string(PlayerOptions::kCaptions), 1}});
  EXPECT_EQ(Json::diff(plain.state, full.state), Json::array());
  EXPECT_EQ(Json::diff(plain.state, calm.state), Json::array());
  EXPECT_GT(full.particles, 0u) << "drawn along the way";
}

}  // namespace
}  // namespace bs
