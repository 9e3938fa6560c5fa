// Scene loads from the build list: now (at the end of the frame) or in the background (at least
// a frame later), the scene's name and build index, objects kept across loads, and quitting.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
using Mode = SceneManager::Mode;

// Harbour: Lighthouse, Dock Turret (a Turret copy). Open Sea: Flagship with a Fort copy as
// Deck, and Buoy, which carries a Recorder labelled "buoy".
class Scenes : public ::testing::Test {
 protected:
  Scenes() {
    addArmament(types);
    types.add<Recorder>("Recorder", TypeCategory::Behaviour, [this] {
      return std::make_unique<Recorder>(log, "", kAllHooks & ~kPhysics & ~kUpdate);
    });
    installScenes(world).readBuildList();
  }

  // Runs `during` from the update of a behaviour on a scene object, in the next frame.
  void duringNextFrame(std::function<void(World&)> during) {
    Recorder& r = world.createObject("Stagehand").add<Recorder>();
    r.react = [during = std::move(during), done = false](Recorder& self, Hook h) mutable {
      if (h != kUpdate || done) return;
      done = true;
      during(self.world());
    };
  }

  TypeRegistry types;
  HookLog log;
  World world{types, WorldOptions{std::string(BROADSIDE_TEST_FIXTURES) + "/assets", {}, 0}};
};

TEST_F(Scenes, BuildListComesFromTheAssets) {
  const std::vector<std::string>& list = scenes(world).buildList();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], "Harbour");
  EXPECT_EQ(list[1], "Open Sea");
  EXPECT_EQ(scenes(world).indexOf("Open Sea"), 1);
  EXPECT_EQ(scenes(world).indexOf("Atlantis"), -1);
  // Before any load there is no scene.
  EXPECT_EQ(world.sceneName(), "");
  EXPECT_EQ(world.buildIndex(), -1);
}

TEST_F(Scenes, LoadNowTakesEffectAtTheEndOfTheFrame) {
  world.addSystem<RecordingSystem>(log);
  ASSERT_TRUE(scenes(world).load(world, "Harbour"));
  EXPECT_EQ(world.objectCount(), 0u);  // not before the frame ends
  world.frame(kFrame);
  log.take();
  EXPECT_EQ(world.sceneName(), "Harbour");
  EXPECT_EQ(world.buildIndex(), 0);
  const ObjectRef lighthouse = world.findByName("Lighthouse");
  ASSERT_TRUE(lighthouse);
  EXPECT_EQ(lighthouse->get<Gun>()->callsign, "Beacon");
  ASSERT_NE(world.findByName("Dock Turret"), nullptr);
  EXPECT_EQ(world.findPath("Dock Turret/Barrel")->get<Gun>()->shells, 6);

  // Asked for during an update, the load leaves the rest of the frame on the old scene.
  duringNextFrame([&](World& w) {
    EXPECT_TRUE(scenes(w).load(w, "Open Sea"));
    EXPECT_TRUE(scenes(w).pending());
    EXPECT_NE(w.findByName("Lighthouse"), nullptr);
    EXPECT_EQ(w.findByName("Buoy"), nullptr);
    EXPECT_EQ(w.sceneName(), "Harbour");
  });
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"system:input", "system:events", "system:physics", "system:late",
                               "system:scene", "buoy:create", "buoy:activate"}));
  EXPECT_FALSE(scenes(world).pending());
  EXPECT_EQ(world.sceneName(), "Open Sea");
  EXPECT_EQ(world.buildIndex(), 1);
  EXPECT_FALSE(lighthouse);
  EXPECT_EQ(world.findByName("Stagehand"), nullptr);
  EXPECT_NE(world.findPath("Flagship/Deck/Left/Barrel"), nullptr);
  EXPECT_EQ(world.findPath("Flagship/Deck/Left/Barrel")->get<Gun>()->shells, 9);

  // The new scene's behaviours start in the frame after it went in.
  world.frame(kFrame);
  EXPECT_EQ(log.take(), (Lines{"system:input", "system:events", "buoy:start", "system:physics",
                               "system:late"}));
}

TEST_F(Scenes, LoadByIndex) {
  ASSERT_TRUE(scenes(world).load(world, 1));
  world.frame(kFrame);
  EXPECT_EQ(world.sceneName(), "Open Sea");
  EXPECT_EQ(world.buildIndex(), 1);
  ASSERT_TRUE(scenes(world).load(world, 0));
  world.frame(kFrame);
  EXPECT_EQ(world.sceneName(), "Harbour");
  EXPECT_EQ(world.buildIndex(), 0);
  EXPECT_EQ(world.findByName("Buoy"), nullptr);
  EXPECT_NE(world.findByName("Lighthouse"), nullptr);
}

TEST_F(Scenes, BackgroundLoadReplacesAtLeastOneFrameLater) {
  scenes(world).load(world, "Harbour");
  world.frame(kFrame);
  duringNextFrame([](World& w) { EXPECT_TRUE(scenes(w).load(w, "Open Sea", Mode::Background)); });

  world.frame(kFrame);  // asked for in this frame: the old scene plays it out
  EXPECT_TRUE(scenes(world).pending());
  EXPECT_EQ(world.sceneName(), "Harbour");
  EXPECT_NE(world.findByName("Lighthouse"), nullptr);

  world.frame(kFrame);
  EXPECT_FALSE(scenes(world).pending());
  EXPECT_EQ(world.sceneName(), "Open Sea");
  EXPECT_EQ(world.buildIndex(), 1);
  EXPECT_EQ(world.findByName("Lighthouse"), nullptr);
  EXPECT_NE(world.findByName("Buoy"), nullptr);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndTheRestIsReplaced) {
  scenes(world).load(world, "Harbour");
  world.frame(kFrame);
  Object& band = world.createObject("Band");
  Recorder& music =
      world.createObject("Music", &band).add<Recorder>(log, "music", kAllHooks & ~kPhysics);
  world.keepAcrossLoads(music.object());  // keeps its whole tree, from the root
  EXPECT_TRUE(band.keptAcrossLoads());
  EXPECT_TRUE(music.object().keptAcrossLoads());
  const ComponentRef<Recorder> musicRef = music;
  const ObjectRef dockTurret = world.findByName("Dock Turret");
  world.frame(kFrame);
  log.take();

  for (const char* scene : {"Open Sea", "Harbour"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(scenes(world).load(world, scene));
    world.frame(kFrame);
    EXPECT_EQ(world.sceneName(), scene);
    EXPECT_EQ(world.findPath("Band/Music"), &music.object());
    EXPECT_EQ(world.roots().front().get(), &band);
    EXPECT_TRUE(music.started());
  }
  // The kept behaviour went on running and was never torn down; the buoy of Open Sea came and
  // went with its scene.
  EXPECT_EQ(log.take(), (Lines{"music:update", "buoy:create", "buoy:activate", "buoy:start",
                               "music:update", "buoy:deactivate", "buoy:destroy"}));
  EXPECT_EQ(music.count(kDestroy), 0);
  EXPECT_EQ(music.count(kDeactivate), 0);
  // The Harbour of the second load is a new copy; handles to the first one stay empty.
  EXPECT_FALSE(dockTurret);
  EXPECT_NE(world.findByName("Dock Turret"), nullptr);
  EXPECT_EQ(world.objectCount(), 2u + 3u);

  // A kept object can still be destroyed, also in the frame of a load.
  world.destroy(band);
  ASSERT_TRUE(scenes(world).load(world, "Open Sea"));
  world.frame(kFrame);
  EXPECT_EQ(world.findPath("Band"), nullptr);
  EXPECT_FALSE(musicRef);
  EXPECT_EQ(log.take(), (Lines{"music:update", "music:deactivate", "music:destroy", "buoy:create",
                               "buoy:activate"}));
  EXPECT_EQ(world.sceneName(), "Open Sea");
}

TEST_F(Scenes, KeptObjectDestroyedByALeavingObjectIsDestroyed) {
  scenes(world).load(world, "Harbour");
  world.frame(kFrame);
  Recorder& music = world.createObject("Music").add<Recorder>(log, "music", kDestroy);
  world.keepAcrossLoads(music.object());
  const ObjectRef musicRef = music.object();
  // A behaviour of the leaving scene that takes the music with it when it goes.
  world.findByName("Lighthouse")->add<Recorder>().react = [&](Recorder& self, Hook h) {
    if (h == kDestroy) self.world().destroy(*musicRef);
  };
  ASSERT_TRUE(scenes(world).load(world, "Open Sea"));
  world.frame(kFrame);
  EXPECT_EQ(world.sceneName(), "Open Sea");
  EXPECT_FALSE(musicRef);
  EXPECT_EQ(log.take(), (Lines{"music:destroy", "buoy:create", "buoy:activate"}));
}

TEST_F(Scenes, InlineSceneTakesItsBuildIndexFromItsName) {
  struct Case {
    const char* json;
    const char* name;
    int index;
  };
  const Case cases[] = {
      {R"({"name": "Open Sea", "objects": []})", "Open Sea", 1},
      {R"({"name": "Practice", "objects": []})", "Practice", -1},
      {R"({"objects": []})", "inline", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(scenes(world).loadInline(world, Json::parse(c.json), "Inline.json"));
    world.frame(kFrame);
    EXPECT_EQ(world.sceneName(), c.name);
    EXPECT_EQ(world.buildIndex(), c.index);
  }
}

TEST_F(Scenes, QuitIsAskedForNotForced) {
  EXPECT_FALSE(world.quitRequested());
  duringNextFrame([](World& w) { w.requestQuit(); });
  world.frame(kFrame);
  EXPECT_TRUE(world.quitRequested());
  world.frame(kFrame);  // the world keeps running until the front end acts on it
  EXPECT_TRUE(world.quitRequested());
  EXPECT_NE(world.findByName("Stagehand"), nullptr);
}

}  // namespace

// A scene loaded again is built from what was checked the first time, unless its file has
// changed since: then the new text is read and checked.
TEST(SceneFiles, ALoadAgainReadsAFileThatHasChanged) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("broadside-scenes-" + std::to_string(::getpid())) / "assets";
  std::filesystem::create_directories(dir / "scenes");
  auto write = [&](const std::string& file, const std::string& text) {
    std::ofstream(dir / "scenes" / file, std::ios::binary) << text;
  };
  write("build.json", R"({"scenes": ["Cove"]})");
  auto cove = [](int shells) {
    return R"({"objects": [{"name": "Keeper", "components": {"Gun": {"shells": )" +
           std::to_string(shells) + "}}}]}";
  };
  TypeRegistry types;
  addArmament(types);
  World world(types, WorldOptions{dir, {}, 0});
  installScenes(world).readBuildList();
  auto shells = [&] {
    EXPECT_TRUE(scenes(world).load(world, "Cove"));
    world.frame(kFrame);
    const Object* keeper = world.findByName("Keeper");
    return keeper ? keeper->get<Gun>()->shells : -1;
  };
  write("Cove.json", cove(3));
  EXPECT_EQ(shells(), 3);
  EXPECT_EQ(shells(), 3);
  write("Cove.json", cove(5));
  EXPECT_EQ(shells(), 5);
  std::filesystem::remove_all(dir.parent_path());
}
