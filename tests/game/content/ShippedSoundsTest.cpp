// The game's own sounds: every file good, and the clips the game plays neither clip nor whisper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/data/Assets.h"
#include "game/enemies/Spawners.h"
#include "game/stage/Stages.h"

namespace {
using namespace bs;

// Returns the largest absolute sample, so negative swings count too. An empty buffer gives 0,
// which the 0.1 floor below turns into a failure.
float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

TEST(ShippedSounds, AreAllGood) {
  const std::filesystem::path assetsDir = BROADSIDE_ASSETS_DIR;
  std::vector<std::string> errors;
  // Any message left in the list fails the test, and the count must cover at least the six clips
  // named below.
  EXPECT_GE(checkSounds(assetsDir, errors), 6);
  EXPECT_EQ(errors, std::vector<std::string>{});
  AudioClips clips(assetsDir);
  for (const char* name :
       {"CannonShot", "Explosion", "GoldPickup", "Click", "StageMusic", "PirateLaugh"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(clips.has(name));
    const auto clip = clips.get(name);
    EXPECT_LE(peak(clip->samples), 1.0f) << "would clip on its own";
    EXPECT_GT(peak(clip->samples), 0.1f) << "barely audible";
  }
}

// A shipped file's JSON.
Json shipped(const std::string& file) {
  return AssetLibrary::readJson(std::filesystem::path(BROADSIDE_ASSETS_DIR) / file, file);
}

// The clip a template's root or one of its children sounds (by name), or "" for none.
std::string clipOf(const Json& object) {
  const Json* components = object.contains("components") ? &object["components"] : nullptr;
  if (components && components->contains("AudioSource")) {
    return (*components)["AudioSource"].value("clip", "");
  }
  return "";
}

// A scene's root object of that name, or null.
const Json* objectNamed(const Json& scene, const std::string& name) {
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") == name) return &o;
  }
  return nullptr;
}

// Where each boss stage sounds its boss's horn: on the spawner of the boss's first attack (the
// monster king's first urchin, the dragon's first fireball, the first cube the witch's gate
// sends), as it attacks.
struct BossHorn {
  const char* scene;
  const char* spawner;
};
constexpr BossHorn kBossHorns[] = {
    {"4", "EnemyBallSource_05"}, {"5", "DragonFireBall_Source"}, {"6", "GameNext_Cube_Source"}};

// Every thing a player does or meets is heard: each effect a cannonball's hit copies (the hit
// of every kind, a bird, a boss, a miss into the sea), the vessel's damage and its gold, a heart
// taken, the low-health and boss warnings, and a sting for winning and for losing.
TEST(ShippedSounds, EveryHitKillPickupDamageAndWarningHasASound) {
  AudioClips clips(BROADSIDE_ASSETS_DIR);
  std::vector<std::pair<std::string, std::string>> heard;  // what, clip
  const Json ball = shipped("templates/Ball_01.json");
  for (const auto& [field, effect] : ball["components"]["Ball_Go"].items()) {
    // A heart shot copies two effects; the other one sounds.
    if (!effect.is_string() || field == "HeartPlus_ParticleFX") continue;
    heard.emplace_back("the hit effect " + field,
                       clipOf(shipped("templates/" + effect.get<std::string>() + ".json")));
  }
  for (const char* effect :
       {"Vessel_BombFX", "Gold_FX", "HeartPlus", "Monster9_DieFX", "DragonDie_FX", "WichDeadFX",
        "GhostShip2_BombFX", "Stage_Completed_Panel", "Game_Over_Panel"}) {
    heard.emplace_back(effect, clipOf(shipped(std::string("templates/") + effect + ".json")));
  }
  const Json hud = shipped("templates/Stage_HUD.json");
  for (const Json& child : hud["children"]) {
    if (child["name"] == "Heart_Bar") heard.emplace_back(child["name"], clipOf(child));
  }
  for (const BossHorn& horn : kBossHorns) {
    const Json stage = shipped(std::string("scenes/") + horn.scene + ".json");
    const Json* source = objectNamed(stage, horn.spawner);
    heard.emplace_back(std::string("the boss horn of scene ") + horn.scene,
                       source ? clipOf(*source) : "");
  }
  EXPECT_EQ(heard.size(), 15u + 9u + 1u + 3u);
  for (const auto& [what, clip] : heard) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(clip.empty()) << "silent";
    EXPECT_TRUE(clip.empty() || clips.has(clip)) << clip;
  }
}

// A boss's horn sounds as the boss first attacks, not as the stage sets sail with the boss in
// place already: it waits its spawner's first wait, and no other object of the stage sounds it.
TEST(ShippedSounds, ABossesHornSoundsWithItsFirstAttack) {
  for (const BossHorn& horn : kBossHorns) {
    SCOPED_TRACE(horn.scene);
    const Json stage = shipped(std::string("scenes/") + horn.scene + ".json");
    int horns = 0;
    for (const Json& o : stage["objects"]) horns += clipOf(o) == "BossWarning" ? 1 : 0;
    EXPECT_EQ(horns, 1);
    const Json* source = objectNamed(stage, horn.spawner);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(clipOf(*source), "BossWarning");
    const auto& variants = game::spawnerVariants();
    const auto variant = std::find_if(variants.begin(), variants.end(), [&](const auto& v) {
      return (*source)["components"].contains(std::string(v.name));
    });
    ASSERT_NE(variant, variants.end()) << "a spawner";
    EXPECT_DOUBLE_EQ((*source)["components"]["AudioSource"].value("delay", 0.0),
                     variant->firstWait);
    EXPECT_TRUE((*source)["components"]["AudioSource"].value("playOnActivation", false));
  }
  const Json hud = shipped("templates/Stage_HUD.json");
  for (const Json& child : hud["children"]) EXPECT_NE(clipOf(child), "BossWarning");
}

// Each stage has its own music.
TEST(ShippedSounds, EachStageHasItsOwnMusic) {
  std::set<std::string> tunes;
  for (const std::string& scene : game::Stages::of(BROADSIDE_ASSETS_DIR).scenes()) {
    std::string tune = "StageMusic";  // the kit's, unless the stage names its own
    const Json stage = shipped(std::string("scenes/") + scene + ".json");
    for (const Json& root : stage["objects"]) {
      const Json overrides = root.value("overrides", Json::object());
      if (overrides.contains("Camera_Control")) {
        tune = clipOf(overrides["Camera_Control"]).empty() ? tune
                                                           : clipOf(overrides["Camera_Control"]);
      }
    }
    EXPECT_TRUE(AudioClips(BROADSIDE_ASSETS_DIR).get(tune)->music) << tune;
    tunes.insert(tune);
  }
  EXPECT_EQ(tunes.size(), game::Stages::of(BROADSIDE_ASSETS_DIR).scenes().size());
}

}  // namespace
