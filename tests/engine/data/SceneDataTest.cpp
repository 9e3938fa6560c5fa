// A scene given as data: every kind of field, references between objects, transforms, and the
// creation hooks of a freshly loaded scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "support/Armament.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

using Lines = std::vector<std::string>;

// Members are destroyed in reverse order, so the world goes first, while the registry and the log
// that its recorders write to still exist. Keep types and log above world.
class SceneData : public ::testing::Test {
 protected:
  SceneData() {
    addArmament(types);
    // The factory captures this, so each Recorder the loader creates writes to the fixture's one
    // log. The tests therefore see the hooks of all objects in a single sequence.
    types.add<Recorder>("Recorder", TypeCategory::Behaviour, [this] {
      auto r = std::make_unique<Recorder>(log, "", kCreate | kActivate | kStart);
      // Fields from data are set before any hook runs, so the label is known here.
      r->react = [this](Recorder& self, Hook h) {
        if (h == kCreate) {
          log.add(self.label +
                  " sees ensign: " + (self.world().findByName("Ensign") ? "yes" : "no"));
        }
      };
      return r;
    });
    installScenes(world);
  }

  bool load(const char* json) {
    // The result only tells whether the load was accepted. The objects appear in the frame run on
    // the next line, so tests can look them up as soon as this helper returns.
    const bool ok = scenes(world).loadInline(world, Json::parse(json), "Battle.json");
    world.frame(kFrame);
    return ok;
  }

  TypeRegistry types;
  HookLog log;
  World world{types};
};

TEST_F(SceneData, EveryFieldKindIsSetFromData) {
  // The template has to be known by name before the scene is loaded, because the Spawner of
  // Director refers to it as "Shell". An empty JSON object is enough for a template.
  assets(world).compileTemplate(Json::object(), "Shell", "Shell.json");
  ASSERT_TRUE(load(R"({"name": "Battle", "objects": [
    {"name": "Ship", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2], "children": [
      {"name": "Cannon", "components": {"Gun": {"loaded": true, "shells": -7, "reload": 0.25,
        "callsign": "Thunder", "muzzle": [0, 0.5, 2], "flash": [1, 0.5, 0]}}},
      {"name": "Mortar", "active": false, "components": {"Gun": {"flash": [0, 0, 1, 0.5]}}}
    ]},
    {"name": "Director", "components": {
      "Aim": {"target": "Ship/Mortar", "gun": "Ship/Cannon"},
      "Spawner": {"shell": "Shell"}}},
    {"name": "Idle", "components": {
      "Aim": {"target": null, "gun": null}, "Spawner": {"shell": null}}}
  ]})"));
  EXPECT_EQ(world.sceneName(), "Battle");
  // The fixture never reads a build list, so no scene name has an index here.
  EXPECT_EQ(world.buildIndex(), -1);

  Object* ship = world.findPath("Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->tag(), "Player");
  EXPECT_TRUE(near(ship->position(), {1, 2, 3}));
  // A yaw of 90 degrees turns the forward axis from +z to +x.
  EXPECT_TRUE(near(ship->forward(), {1, 0, 0}));
  EXPECT_TRUE(near(ship->localScale(), {2, 2, 2}));

  const Gun* cannon = world.findPath("Ship/Cannon")->get<Gun>();
  ASSERT_NE(cannon, nullptr);
  EXPECT_TRUE(cannon->loaded);
  EXPECT_EQ(cannon->shells, -7);
  EXPECT_FLOAT_EQ(cannon->reload, 0.25f);
  EXPECT_EQ(cannon->callsign, "Thunder");
  EXPECT_TRUE(near(cannon->muzzle, {0, 0.5f, 2}));
  // Three numbers make an opaque colour: the missing alpha becomes 1. Mortar gives four and keeps
  // its 0.5.
  EXPECT_EQ(cannon->flash, (Color{1, 0.5f, 0, 1}));

  Object* mortar = world.findPath("Ship/Mortar");
  ASSERT_NE(mortar, nullptr);
  EXPECT_FALSE(mortar->activeSelf());
  const Gun* mortarGun = mortar->get<Gun>();
  EXPECT_EQ(mortarGun->flash, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(mortarGun->shells, 0);  // fields the data leaves out keep their defaults
  EXPECT_FLOAT_EQ(mortarGun->reload, 1.0f);

  const Object* director = world.findPath("Director");
  EXPECT_EQ(director->get<Aim>()->target.get(), mortar);  // inactive objects can be referred to
  EXPECT_EQ(director->get<Aim>()->gun.get(), cannon);
  ASSERT_TRUE(director->get<Spawner>()->shell);
  EXPECT_EQ(director->get<Spawner>()->shell->name(), "Shell");

  const Object* idle = world.findPath("Idle");
  // An explicit null is valid for object, component and template references alike, and leaves each
  // of them empty.
  EXPECT_FALSE(idle->get<Aim>()->target);
  EXPECT_FALSE(idle->get<Aim>()->gun);
  EXPECT_FALSE(idle->get<Spawner>()->shell);
}

TEST_F(SceneData, LoadedSceneIsWholeBeforeItsCreationHooksRun) {
  // Captain is listed before Ensign, and its create hook looks Ensign up. The answer is "yes" only
  // if all objects exist before the first hook runs; building and waking them one by one would
  // give "no".
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Captain", "components": {"Recorder": {"label": "captain"}}},
    {"name": "Ensign", "components": {"Recorder": {"label": "ensign"}}}
  ]})"));
  // The scene goes in at the end of the frame: created then, started in the next frame.
  EXPECT_EQ(log.take(), (Lines{"captain:create", "captain sees ensign: yes", "captain:activate",
                               "ensign:create", "ensign sees ensign: yes", "ensign:activate"}));
  // Start hooks need this second frame, and again follow the order of the data.
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"captain:start", "ensign:start"}));
}

}  // namespace
