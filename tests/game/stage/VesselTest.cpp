/*
 * Plays short stages with one vessel and checks how contacts, the start button and the stage
 * endings change health, score, panels, time and sound. A test enters a scene, clicks the start
 * button and then either moves the other object onto the vessel or calls an ending directly. The
 * order matters: the vessel's collider is off and time stands still until the game starts. The
 * score and ColliderOFF are statics that outlive a scene, and one world serves all cases of a
 * loop, so values left by one case could reach the next.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/adverts/LocalAdvertService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Feedback.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/score/Score_Script.h"
#include "game/stage/CharacterControl_Script.h"
#include "tests/game/stage/StageScene.h"
#include "tests/game/support/GameWorld.h"

namespace bs::test {
namespace {

using game::CharacterControl_Script;
using game::Score_Script;
using stage::countNamed;

// Shared by the scene and the check that a change of health alters the bar's width alone.
constexpr float kBarHeight = 12;

class VesselTest : public GameWorld {
 protected:
  // Loads the scene and runs its first frame, in which its behaviours start.
  void enter(const Json& scene) {
    load(scene);
    frame();
  }
  VesselTest() {
    // The vessel's Gold01_FX and CharacterBombFX fields refer to these templates by name, so they
    // are defined before a scene is loaded. They are empty because the tests only count and place
    // the copies.
    defineTemplate("Gold_FX", Json::object());
    defineTemplate("Bomb_FX", Json::object());
  }

  // A stage with a vessel at (1, 2, 3) turned 90 degrees, its HUD, and an object of `otherTag`
  // three units away. `extra` objects are added at the end.
  Json stageScene(float heart, const std::string& otherTag, Json extra = Json::array()) {
    // The vessel's BoxVolume starts disabled, and the game start has to enable it before a touch
    // can count. The bar starts 100 wide, different from the healths used here, so a test can tell
    // whether the bar has been updated yet. The panels start hidden, and the vessel's fields reach
    // them by their paths under HUD.
    Json objects = Json::array(
        {stage::stageMusic(),
         {{"name", "Score"}, {"components", {{"Score_Script", Json::object()}}}},
         stage::hud(Json::array(
             {stage::label("MenuScoreText"),
              {{"name", "Heart_Bar"},
               {"components",
                {{"Rect", {{"width", 100}, {"height", kBarHeight}}}, {"Image", Json::object()}}}},
              stage::panel("ReturnPlayPanel", "ReturnPlayScoreText"),
              stage::panel("GameCompletedPanel", "GameComplateScoreText"),
              stage::button("StartButton", 0, "Vessel", "CharacterControl_Script", "GameStart")})),
         {{"name", "Vessel"},
          {"tag", "Character"},
          {"position", {1, 2, 3}},
          {"rotation", {0, 90, 0}},
          {"components",
           {{"Body", {{"kinematic", true}, {"useGravity", false}}},
            {"BoxVolume", {{"enabled", false}}},
            {"CharacterControl_Script",
             {{"Heart", heart},
              {"ReturnPlayPanel", "HUD/ReturnPlayPanel"},
              {"GameCompletedPanel", "HUD/GameCompletedPanel"},
              {"ReturnPlayScoreText", "HUD/ReturnPlayPanel/ReturnPlayScoreText"},
              {"GameComplateScoreText", "HUD/GameCompletedPanel/GameComplateScoreText"},
              {"Heart_Bar", "HUD/Heart_Bar"},
              {"Gold01_FX", "Gold_FX"},
              {"CharacterBombFX", "Bomb_FX"}}}}}},
         {{"name", "Other"},
          {"tag", otherTag},
          {"position", {4, 2, 3}},
          {"components", {{"BoxVolume", Json::object()}}}}});
    for (const Json& o : extra) objects.push_back(o);
    return {{"objects", objects}};
  }

  // The reference holds for the current scene only; ask again after another enter().
  CharacterControl_Script& vessel() { return *named("Vessel").get<CharacterControl_Script>(); }
  Rect& bar() { return *named("HUD/Heart_Bar").get<Rect>(); }
  std::string text(const std::string& path) { return named(path).get<Text>()->text(); }
  void clickStart() {
    // Clicking goes through the UiSystem, so the button's onClick wiring to GameStart is tested as
    // well. The click works while the time scale is 0.
    ASSERT_TRUE(world->system<UiSystem>()->click(named("HUD/StartButton")));
    frame();
  }
  // Moves the other object onto the vessel and lets the physics see it for a few steps.
  void touch() {
    // Both objects now share a position but not a rotation: the vessel is turned 90 degrees and
    // the other object is not.
    named("Other").setPosition(named("Vessel").position());
    frames(5);
  }
};

// Each row is one touch in a freshly loaded stage. An EnemyBall1 takes 40 from the health (156 to
// 116), the monsters and the rock take 20, and a heart adds 20 with no upper limit at the starting
// value. The game is over once the health is 0 or less, and this is judged on a contact with an
// untagged object too, as the row starting at -4 shows.
TEST_F(VesselTest, ContactsChangeHealthScoreAndPanelsByTheOtherObjectsTag) {
  const struct {
    const char* tag;
    float heart;
    float heartAfter;
    int score;  // change of the running score
    int bombs;
    int golds;
    bool otherRemoved;
    bool completedPanel;
    bool gameOver;
  } cases[] = {
      {"EnemyBall1", 156, 116, 0, 1, 0, false, false, false},
      {"Monster_04", 156, 136, 0, 1, 0, false, false, false},
      {"Monster_05", 156, 136, 0, 1, 0, false, false, false},
      {"Monster_06", 156, 136, 0, 1, 0, false, false, false},
      {"MonsterRock_Tag", 156, 136, 0, 1, 0, false, false, false},
      {"Monster_05", 20, 0, 0, 1, 0, false, false, true},  // exactly 0 is exhausted
      {"EnemyBall1", 30, -10, 0, 1, 0, false, false, true},
      {"HeartPlus_Tag", 150, 170, 0, 0, 0, false, false, false},  // above the start
      {"Gold_01_Tag", 156, 156, 10, 0, 1, true, false, false},
      {"GameNext_Cube", 156, 156, 0, 0, 0, false, true, false},
      {"Untagged", 156, 156, 0, 0, 0, false, false, false},
      {"Untagged", -4, -4, 0, 0, 0, false, false, true},  // already spent: game over again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.heart));
    // The score is static and survives loading, so without this the gold row's 10 points would
    // carry into the rows after it.
    Score_Script::Score = 740;
    enter(stageScene(c.heart, c.tag));
    clickStart();
    touch();

    EXPECT_FLOAT_EQ(vessel().Heart, c.heartAfter);
    // The health is used as the width unscaled and unclamped, so a health of -10 gives a width of
    // -10.
    EXPECT_FLOAT_EQ(bar().width(), c.heartAfter);
    EXPECT_FLOAT_EQ(bar().height(), kBarHeight);
    EXPECT_EQ(Score_Script::Score, 740 + c.score);
    EXPECT_EQ(countNamed(*world, "Bomb_FX"), c.bombs);
    EXPECT_EQ(countNamed(*world, "Gold_FX"), c.golds);
    for (const char* fx : {"Bomb_FX", "Gold_FX"}) {
      // The copies appear where the vessel is. The other object stands there too, so it is the 90
      // degree turn that shows the copy took the vessel's pose.
      if (Object* copy = world->findByName(fx)) {
        EXPECT_TRUE(glm::all(glm::epsilonEqual(copy->position(), glm::vec3(1, 2, 3), 1e-4f)));
        EXPECT_NEAR(copy->eulerAngles().y, 90, 1e-3);
      }
    }
    // Uses findPath because named() throws when the object is gone.
    EXPECT_EQ(world->findPath("Other") == nullptr, c.otherRemoved);
    EXPECT_EQ(named("HUD/GameCompletedPanel").activeSelf(), c.completedPanel);
    EXPECT_EQ(named("HUD/ReturnPlayPanel").activeSelf(), c.gameOver);
    EXPECT_EQ(world->time().timeScale(), c.gameOver ? 0 : 1);
    // A game over switches the vessel's collider off again, so no further contact can count.
    EXPECT_EQ(CharacterControl_Script::ColliderOFF->enabled(), !c.gameOver);
    if (c.gameOver) {
      EXPECT_EQ(text("HUD/ReturnPlayPanel/ReturnPlayScoreText"), "740");
    }
  }
}

// For the eye only: a blow flashes the vessel and its health bar and shakes the camera; gold
// shows its +10 where it was picked up.
TEST_F(VesselTest, BlowsShakeAndFlashAndGoldShowsItsGain) {
  // Row order matters: the heart row follows blows and the untagged row follows gold, so a shake
  // or a gain left over from the stage before would fail here.
  const struct {
    const char* tag;
    bool blow;
    int gain;
  } cases[] = {
      {"EnemyBall1", true, 0},     {"Monster_04", true, 0},    {"MonsterRock_Tag", true, 0},
      {"HeartPlus_Tag", false, 0}, {"Gold_01_Tag", false, 10}, {"Untagged", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    enter(stageScene(156, c.tag));
    clickStart();
    touch();
    const Feedback& feedback = world->feedback();
    // Read five frames after the touch began, so the flash and the shake have to last at least
    // until then.
    EXPECT_EQ(feedback.flashOf(named("Vessel")).amount > 0, c.blow);
    EXPECT_EQ(feedback.flashOf(named("HUD/Heart_Bar")).amount > 0, c.blow);
    EXPECT_EQ(feedback.shakeNow().offset != glm::vec3(0.0f), c.blow);
    std::vector<int> gains;
    feedback.forEachScoreGain([&](const Feedback::ScoreGain& g) {
      gains.push_back(g.amount);
      EXPECT_TRUE(glm::all(glm::epsilonEqual(g.at, glm::vec3(1, 2, 3), 1e-3f)));
    });
    // The whole list is compared, so a second gain for the same gold would fail as well.
    EXPECT_EQ(gains, c.gain ? std::vector<int>{c.gain} : std::vector<int>{});
  }
}

TEST_F(VesselTest, ALastingOverlapCountsOnce) {
  enter(stageScene(156, "Monster_06"));
  clickStart();
  touch();
  // Sixty more frames of overlap. Were the monster counted on every step, the health would fall
  // far below 156 - 20 = 136 and more bombs would appear.
  seconds(1);
  EXPECT_FLOAT_EQ(vessel().Heart, 136);
  EXPECT_EQ(countNamed(*world, "Bomb_FX"), 1);
}

TEST_F(VesselTest, TheStageWaitsFrozenUntilGameStart) {
  // Sound is paused and, below, the completed panel is shown by hand, so that the start has
  // something to undo in both.
  world->system<AudioSystem>()->setPaused(true);
  enter(stageScene(156, "EnemyBall1"));
  named("HUD/GameCompletedPanel").setActive(true);
  EXPECT_EQ(world->time().timeScale(), 0);
  EXPECT_EQ(CharacterControl_Script::ColliderOFF.get(), named("Vessel").get<BoxVolume>());

  clickStart();
  EXPECT_EQ(world->time().timeScale(), 1);
  EXPECT_FALSE(world->system<AudioSystem>()->paused());
  EXPECT_FALSE(named("HUD/GameCompletedPanel").activeSelf());
  EXPECT_TRUE(CharacterControl_Script::ColliderOFF->enabled());
  EXPECT_FLOAT_EQ(bar().width(), 100);  // the bar waits for the first contact
}

TEST_F(VesselTest, GameStartAfterAGameOverPlaysOnWithTheHealthLeft) {
  enter(stageScene(50, "EnemyBall1"));
  clickStart();
  // Called directly with 50 health left, so the game ends without the vessel being spent.
  vessel().GameOver();
  EXPECT_EQ(world->time().timeScale(), 0);
  EXPECT_FALSE(CharacterControl_Script::ColliderOFF->enabled());

  clickStart();
  // The touch proves that the second start enabled the collider again: the health drops from 50 to
  // 10. With the collider still off it would stay at 50.
  touch();
  EXPECT_FLOAT_EQ(vessel().Heart, 10);
  EXPECT_EQ(world->time().timeScale(), 1);
}

// The stage endings with and without an ad manager: the advert is the only difference.
TEST_F(VesselTest, StageEndingsShowTheInterstitialWhenAnAdManagerLives) {
  // Four runs cover both endings, with and without the manager, in one world.
  for (const bool withManager : {true, false}) {
    for (const bool lost : {true, false}) {
      SCOPED_TRACE(std::string(lost ? "GameOver" : "GameCompleted") +
                   (withManager ? " with an ad manager" : " without one"));
      Json extra = Json::array();
      if (withManager) {
        extra.push_back({{"name", "Ads"}, {"components", {{"AD_Manager", Json::object()}}}});
      }
      Score_Script::Score = 320;
      enter(stageScene(156, "Untagged", extra));
      clickStart();
      seconds(1);  // the interstitial loads
      auto& adverts = *world->system<LocalAdvertService>();
      // Counted before the ending, since the service is shared by the runs and earlier shows may
      // be included.
      const int shown = adverts.interstitialShows();
      AudioSource& music = *named("Camera_Control").get<AudioSource>();
      // Without this, music that never started would pass for music stopped by the completed
      // ending.
      ASSERT_TRUE(music.isPlaying());

      lost ? vessel().GameOver() : vessel().GameCompleted();
      EXPECT_EQ(adverts.interstitialShows(), shown + (withManager ? 1 : 0));
      EXPECT_FALSE(CharacterControl_Script::ColliderOFF->enabled());
      // Only a lost game freezes time; a completed one leaves it running but stops the music.
      EXPECT_EQ(world->time().timeScale(), lost ? 0 : 1);
      EXPECT_EQ(named("HUD/ReturnPlayPanel").activeSelf(), lost);
      EXPECT_EQ(named("HUD/GameCompletedPanel").activeSelf(), !lost);
      EXPECT_EQ(music.isPlaying(), lost);
      EXPECT_EQ(text(lost ? "HUD/ReturnPlayPanel/ReturnPlayScoreText"
                          : "HUD/GameCompletedPanel/GameComplateScoreText"),
                "320");
      // An ending shows the score but does not reset it.
      EXPECT_EQ(Score_Script::Score, 320);
      // Closes the advert so that the next run does not begin with one still open.
      adverts.closeOpen();
    }
  }
}

TEST_F(VesselTest, ColliderOFFFollowsTheLatestVesselAndEmptiesWithIt) {
  enter(stageScene(156, "Untagged"));
  BoxVolume* first = named("Vessel").get<BoxVolume>();
  EXPECT_EQ(CharacterControl_Script::ColliderOFF.get(), first);

  enter(stageScene(156, "Untagged"));
  EXPECT_NE(CharacterControl_Script::ColliderOFF.get(), nullptr);
  // Compared with the new vessel's own volume and not with the first pointer, because new memory
  // may reuse the old address.
  EXPECT_EQ(CharacterControl_Script::ColliderOFF.get(), named("Vessel").get<BoxVolume>());

  world->destroy(named("Vessel"));
  frame();
  // The static outlives the vessel, so it has to turn empty and not keep pointing at a destroyed
  // volume.
  EXPECT_FALSE(CharacterControl_Script::ColliderOFF);
}

}  // namespace
}  // namespace bs::test
