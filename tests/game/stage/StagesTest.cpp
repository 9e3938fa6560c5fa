// Which scenes are stages: the build list says, and a list that is no list of names is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "game/stage/Stages.h"

namespace bs::game {
namespace {

TEST(Stages, TheShippedStagesAreScenesOfTheBuildListInTheirOrder) {
  const Json list = AssetLibrary::readJson(
      std::filesystem::path(BROADSIDE_ASSETS_DIR) / "scenes" / "build.json", "build.json");
  const Stages& stages = Stages::of(BROADSIDE_ASSETS_DIR);
  ASSERT_FALSE(stages.scenes().empty());
  std::ptrdiff_t last = -1;
  for (const std::string& scene : stages.scenes()) {
    const auto& scenes = list["scenes"];
    const auto at = std::find(scenes.begin(), scenes.end(), scene);
    ASSERT_NE(at, scenes.end()) << scene;
    EXPECT_GT(at - scenes.begin(), last) << scene << " comes after the stage before it";
    last = at - scenes.begin();
  }
  EXPECT_EQ(stages.number(stages.scenes().front()), 1);
  EXPECT_EQ(stages.scene(1), stages.scenes().front());
  EXPECT_EQ(stages.number("TQD_MainMenu"), std::nullopt);
  EXPECT_EQ(stages.scene(0), std::nullopt);
  EXPECT_EQ(stages.scene(static_cast<int>(stages.scenes().size()) + 1), std::nullopt);
}

TEST(Stages, ABuildListWithoutStagesHasNoneAndABadListIsRefusedWithItsPlace) {
  struct Case {
    const char* list;
    const char* error;  // empty: no stages, read without error
  } const cases[] = {
      {R"({"scenes": ["Menu", "1"]})", ""},
      {R"({"scenes": ["Menu"], "stages": "1"})", "/stages"},
      {R"({"scenes": ["Menu"], "stages": ["1", 2]})", "/stages/1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("broadside-stages-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json") << c.list;
    if (*c.error == 0) {
      EXPECT_TRUE(Stages::of(dir).scenes().empty());
    } else {
      try {
        Stages::of(dir);
        ADD_FAILURE() << "read";
      } catch (const LoadError& e) {
        EXPECT_EQ(e.jsonPath(), c.error);
      }
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace bs::game
