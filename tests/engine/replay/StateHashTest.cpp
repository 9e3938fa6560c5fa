// The state hash that replays and `broadside-sim --hash` compare: every value a dump shows
// counts, equal states hash alike, and each scope covers what it says.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/replay/StateHash.h"
#include "engine/services/Settings.h"
#include "support/Armament.h"

using namespace bs;
using namespace bs::test;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// State that a dump shows but data cannot set, of each way a class declares it.
class Lookout : public Behaviour {
 public:
  // The first three entries give a getter and no setter, which is what makes them show in a dump
  // without being settable from data; "range" has both halves. The getter for "sighted" hands out
  // the pointer held by the reference, so an empty reference is reported as null.
  template <class R>
  static void reflect(R& r) {
    r.state("alert", "bool", [](const Lookout& l) { return l.alert; })
        .valueState("heading", [](const Lookout& l) { return l.heading; })
        .objectState("sighted", "object", [](const Lookout& l) { return l.sighted.get(); })
        .property("range", &Lookout::range, &Lookout::setRange);
  }
  float range() const { return range_; }
  void setRange(float range) { range_ = range; }

  // The starting values of these fields are what the undo steps below write back: alert false,
  // heading.x 0, sighted empty and range 100. Change a default here and the matching undo no
  // longer returns to the first hash.
  bool alert = false;
  glm::vec3 heading{0.0f, 0.0f, 1.0f};
  ObjectRef sighted;
  float range_ = 100;
};

class StateHash : public ::testing::Test {
 protected:
  // Order matters: the component types are registered before the scene that names them is loaded,
  // and the Shell template is compiled before the Spawner refers to it. Flare is not used by the
  // scene; it is there so that a test can swap the Spawner's template for another.
  StateHash() {
    addArmament(types);
    types.add<Lookout>("Lookout");
    installScenes(world);
    assets(world).compileTemplate(Json::object(), "Shell", "Shell.json");
    assets(world).compileTemplate(Json::object(), "Flare", "Flare.json");
    // The check is an EXPECT because googletest's fatal assertions cannot be used in a
    // constructor. The scene holds two objects called Mortar, one under Ship and one at the root,
    // so that a reference can change place while the name stays the same. Ship/Mortar has a Gun
    // too, which gives the Director's component reference a second target.
    EXPECT_TRUE(scenes(world).loadInline(world, Json::parse(R"({"name": "Battle", "objects": [
      {"name": "Ship", "tag": "Player", "components": {"Lookout": {}}, "children": [
        {"name": "Cannon", "components": {"Gun": {"loaded": true, "shells": 7, "reload": 0.25,
          "callsign": "Thunder", "muzzle": [0, 0.5, 2], "flash": [1, 0.5, 0]}}},
        {"name": "Mortar", "components": {"Gun": {}}}
      ]},
      {"name": "Director", "components": {
        "Aim": {"target": "Ship/Mortar", "gun": "Ship/Cannon"}, "Spawner": {"shell": "Shell"}}},
      {"name": "Mortar"}
    ]})"),
                                         "Battle.json"));
    // This is the single frame the world runs. No test steps it again, so a difference between two
    // hashes comes from what the test itself did in between.
    world.frame(kFrame);
  }

  // The result is dereferenced unchecked, so the path must exist at the moment of the call. Paths
  // follow names: once Ship/Mortar is renamed, it has to be looked up as Ship/Howitzer.
  Object& find(const char* path) { return *world.findPath(path); }
  Gun& cannon() { return *find("Ship/Cannon").get<Gun>(); }
  Aim& aim() { return *find("Director").get<Aim>(); }
  Lookout& lookout() { return *find("Ship").get<Lookout>(); }

  // Declared before the world because members are built in this order and destroyed in reverse:
  // the world is constructed from the registry and must be gone before it.
  TypeRegistry types;
  World world{types};
};

TEST_F(StateHash, EveryValueADumpShowsCountsAndPuttingItBackHashesAsBefore) {
  // The text passed beside the world is part of the hash, so every comparison with this value has
  // to pass the same "score 10".
  const std::uint64_t before = stateHash(world, "score 10");
  EXPECT_EQ(stateHash(world, "score 10"), before);
  EXPECT_NE(stateHash(world, "score 11"), before);

  // Each change, then putting it back.
  const struct {
    const char* what;
    // The cases share one world and one starting hash, so each undo must restore the exact value.
    // The lambdas look their objects up when they run, not when the table is built, which is why
    // an undo can use a path that its own change has just created.
    std::function<void()> change, undo;
  } cases[] = {
      {"bool", [&] { cannon().loaded = false; }, [&] { cannon().loaded = true; }},
      {"int", [&] { cannon().shells = 8; }, [&] { cannon().shells = 7; }},
      // The smallest step a float can take: nothing may be rounded away.
      {"float", [&] { cannon().reload = std::nextafter(0.25f, 1.0f); },
       [&] { cannon().reload = 0.25f; }},
      {"string", [&] { cannon().callsign = "Thunderer"; }, [&] { cannon().callsign = "Thunder"; }},
      {"vec3", [&] { cannon().muzzle.z = -2; }, [&] { cannon().muzzle.z = 2; }},
      {"colour", [&] { cannon().flash.a = 0.5f; }, [&] { cannon().flash.a = 1; }},
      {"object", [&] { aim().target = ObjectRef(&find("Ship/Cannon")); },
       [&] { aim().target = ObjectRef(&find("Ship/Mortar")); }},
      {"no object", [&] { aim().target = ObjectRef(); },
       [&] { aim().target = ObjectRef(&find("Ship/Mortar")); }},
      {"component", [&] { aim().gun = ComponentRef<Gun>(find("Ship/Mortar").get<Gun>()); },
       [&] { aim().gun = ComponentRef<Gun>(&cannon()); }},
      {"template",
       [&] { find("Director").get<Spawner>()->shell = assets(world).getTemplate("Flare"); },
       [&] { find("Director").get<Spawner>()->shell = assets(world).getTemplate("Shell"); }},
      {"name", [&] { find("Ship/Mortar").setName("Howitzer"); },
       [&] { find("Ship/Howitzer").setName("Mortar"); }},
      {"tag", [&] { find("Ship").setTag("Enemy"); }, [&] { find("Ship").setTag("Player"); }},
      {"active", [&] { find("Ship/Mortar").setActive(false); },
       [&] { find("Ship/Mortar").setActive(true); }},
      {"position",
       [&] {
         // A step of 0.001 on one axis must already tell. The undo writes zeros, the place the
         // ship has when the scene gives none.
         find("Ship").setPosition({0, 0, 1e-3f});
       },
       [&] {
         find("Ship").setPosition({0, 0, 0});
       }},
      {"facing", [&] { find("Ship").setRotation(glm::angleAxis(0.1f, glm::vec3(0, 1, 0))); },
       [&] { find("Ship").setRotation(glm::quat(1, 0, 0, 0)); }},
      {"scale",
       [&] {
         find("Ship/Cannon").setLocalScale({1, 2, 1});
       },
       [&] {
         find("Ship/Cannon").setLocalScale({1, 1, 1});
       }},
      {"time scale", [&] { world.time().setTimeScale(0); }, [&] { world.time().setTimeScale(1); }},
      {"read-only flag", [&] { lookout().alert = true; }, [&] { lookout().alert = false; }},
      {"read-only vector", [&] { lookout().heading.x = 1e-6f; }, [&] { lookout().heading.x = 0; }},
      {"read-only object", [&] { lookout().sighted = ObjectRef(&find("Director")); },
       [&] { lookout().sighted = ObjectRef(); }},
      {"property", [&] { lookout().setRange(99); }, [&] { lookout().setRange(100); }},
      // An object by its path: the same name elsewhere in the tree is another object.
      {"same name, other place", [&] { aim().target = ObjectRef(&find("Mortar")); },
       [&] { aim().target = ObjectRef(&find("Ship/Mortar")); }},
  };
  // The second comparison shows that the hash depends on the present state and not on how it was
  // reached: a counter of edits mixed into it would pass the first check and fail this one. A
  // faulty undo also makes the cases after it fail, so the first failure reported is the one to
  // look at.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_NE(stateHash(world, "score 10"), before);
    c.undo();
    EXPECT_EQ(stateHash(world, "score 10"), before);
  }
}

TEST_F(StateHash, PlayLeavesOutWhatAReplayDoesNotRestoreWholeCoversIt) {
  // The object is created and marked as kept before either hash is taken, and both hashes get the
  // same empty text. The scope is then the one thing that differs between them.
  Object& keeper = world.createObject("Keeper");
  world.keepAcrossLoads(keeper);
  const std::uint64_t play = stateHash(world, "", StateHashScope::Play);
  const std::uint64_t whole = stateHash(world, "", StateHashScope::Whole);
  EXPECT_NE(play, whole);

  keeper.setTag("Music");
  EXPECT_EQ(stateHash(world, "", StateHashScope::Play), play);
  const std::uint64_t kept = stateHash(world, "", StateHashScope::Whole);
  // The tag change must move the whole hash while the play hash above stays put. This new value
  // becomes the baseline for the next step.
  EXPECT_NE(kept, whole);

  // A setting belongs to no object in the tree. The whole hash is compared with the one taken
  // after the tag change, since against the first one it would differ even if settings were left
  // out.
  world.settings().set("HighScoreBoard", 1160);
  EXPECT_EQ(stateHash(world, "", StateHashScope::Play), play);
  EXPECT_NE(stateHash(world, "", StateHashScope::Whole), kept);
}

}  // namespace
