// The catalogue of malformed data (tests/fixtures/malformed): one file for each kind of bad input,
// each refused whole with an error naming the file, the place and what is wrong, never a crash,
// never a half-loaded scene. scenes.json lists what each scene of the catalogue must report.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/SceneManager.h"
#include "game/Game.h"
#include "tests/support/ToolRun.h"

namespace bs {
namespace {

const std::string kCatalogue = std::string(BROADSIDE_TEST_FIXTURES) + "/malformed";

Json catalogue() {
  std::ifstream in(kCatalogue + "/scenes.json");
  return Json::parse(in);
}

std::string lastError(World& world) {
  const auto& entries = world.log().entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->level == LogLevel::Error) return it->text;
  }
  return "";
}

TEST(MalformedData, EveryFileOfTheCatalogueIsRefusedWhole) {
  TypeRegistry types;
  registerShippedTypes(types);
  game::resetGameStatics();
  auto world = makeWorld(types, WorldOptions{kCatalogue + "/assets", {}, 1});
  ASSERT_TRUE(scenes(*world).load(*world, "Good"));
  world->frame(1.0 / 60);
  ASSERT_EQ(world->sceneName(), "Good");
  for (const Json& c : catalogue()) {
    const std::string scene = c["scene"];
    SCOPED_TRACE(scene);
    EXPECT_FALSE(scenes(*world).load(*world, scene));
    const std::string error = lastError(*world);
    const std::string path = c["jsonPath"];
    EXPECT_NE(error.find(c["file"].get<std::string>() + ": " + (path.empty() ? "" : path + ": ")),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(c["message"].get<std::string>()), std::string::npos) << error;
    world->frame(1.0 / 60);
    EXPECT_EQ(world->sceneName(), "Good");
    EXPECT_EQ(world->objectCount(), 1u);
  }
  world.reset();
  game::resetGameStatics();
}

// The validator reads the whole catalogue, sounds too, and reports every file: exit 1, no crash.
class MalformedCheck : public test::ToolTest {};

TEST_F(MalformedCheck, TheValidatorReportsEveryFile) {
  const test::ToolResult r =
      run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " + kCatalogue + "/assets");
  EXPECT_EQ(r.status, 1) << r.err;
  for (const Json& c : catalogue()) {
    EXPECT_NE(r.err.find(c["message"].get<std::string>()), std::string::npos) << c["scene"];
  }
  EXPECT_NE(r.err.find("assets/sounds/Overflowing.json: /parts/0/frequency: bad JSON"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("assets/sounds/KeyTwice.json: /parts: bad JSON: the key"), std::string::npos)
      << r.err;

  // No build list, or an empty one: there is no game to start.
  std::filesystem::create_directories(dir_ / "bare" / "scenes");
  const test::ToolResult bare =
      run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " + (dir_ / "bare").string());
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.err.find("bare/scenes/build.json: file not found"), std::string::npos) << bare.err;
  write("bare/scenes/build.json", R"({"scenes": []})");
  const test::ToolResult empty =
      run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " + (dir_ / "bare").string());
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("bare/scenes/build.json: /scenes: the build list is empty"),
            std::string::npos)
      << empty.err;
}

}  // namespace
}  // namespace bs
