// An object's components are created, started and updated in the order its data file lists
// them (the JSON reader keeps object keys sorted, so the order is read from the text).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

using Lines = std::vector<std::string>;

class ComponentOrder : public ::testing::Test {
 protected:
  ComponentOrder() {
    for (const char* name : {"Alpha", "Mike", "Zulu"}) {
      types.add<Recorder>(name, TypeCategory::Behaviour, [this, name] {
        return std::make_unique<Recorder>(log, name, kCreate | kStart | kUpdate);
      });
    }
    installScenes(world).readBuildList();
  }

  Lines typesOf(const std::string& path) {
    Lines out;
    const Object* o = world.findPath(path);
    if (!o) return {"no " + path};
    for (const auto& c : o->components()) out.push_back(c->type()->name());
    return out;
  }

  TypeRegistry types;
  HookLog log;
  World world{types,
              WorldOptions{std::string(BROADSIDE_TEST_FIXTURES) + "/component-order", {}, 0}};
};

TEST_F(ComponentOrder, ComponentsComeInTheOrderTheFileListsThem) {
  ASSERT_TRUE(scenes(world).load(world, "Order"));
  world.frame(kFrame);  // the load takes effect at the end of the frame
  EXPECT_EQ(typesOf("Deck"), (Lines{"Zulu", "Alpha", "Mike"}));
  EXPECT_EQ(typesOf("Crate"), (Lines{"Zulu", "Mike", "Alpha"}));  // the template's, then added
  EXPECT_EQ(typesOf("Crate/Lid"), (Lines{"Mike", "Zulu"}));
  EXPECT_EQ(log.take(), (Lines{"Zulu:create", "Alpha:create", "Mike:create", "Zulu:create",
                               "Mike:create", "Alpha:create", "Mike:create", "Zulu:create"}));
  world.frame(kFrame);
  const Lines started = {"Zulu:start",  "Alpha:start",  "Mike:start",  "Zulu:start",
                         "Mike:start",  "Alpha:start",  "Mike:start",  "Zulu:start",
                         "Zulu:update", "Alpha:update", "Mike:update", "Zulu:update",
                         "Mike:update", "Alpha:update", "Mike:update", "Zulu:update"};
  EXPECT_EQ(log.take(), started);
}

TEST_F(ComponentOrder, ParsedTextKeepsTheOrderAndAFileWithoutOneFallsBackToTypeNames) {
  const DataFile file = AssetLibrary::parseDataFile(
      R"({"objects": [{"name": "Raft", "components": {"Zulu": {}, "Alpha": {}}}]})", "inline.json");
  EXPECT_EQ(file.componentOrder.at("/objects/0/components"), (Lines{"Zulu", "Alpha"}));
  // JSON built in code has no order of its own: the type names give it.
  ASSERT_TRUE(scenes(world).loadInline(world, file.json, "inline.json"));
  world.frame(kFrame);
  ASSERT_NE(world.findPath("Raft"), nullptr);
  EXPECT_EQ(typesOf("Raft"), (Lines{"Alpha", "Zulu"}));
  EXPECT_THROW(AssetLibrary::parseDataFile("{nope", "bad.json"), LoadError);
  // Text with an escape that is read the slower way keeps its order all the same.
  EXPECT_EQ(AssetLibrary::parseDataFile(
                R"({"objects": [{"name": "R\u00e1ft", "components": {"Zulu": {}, "Alpha": {}}}]})",
                "inline.json")
                .componentOrder.at("/objects/0/components"),
            (Lines{"Zulu", "Alpha"}));
}

}  // namespace
