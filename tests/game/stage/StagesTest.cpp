// Which scenes are stages: the build list says, and a list that is no list of names is refused;
// the data check finds a stage list and stage numbers that disagree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "game/stage/Stages.h"

namespace bs::game {
namespace {

TEST(Stages, TheShippedStagesAreScenesOfTheBuildListInTheirOrder) {
  // The raw file is read apart from Stages, so the order of the stages is compared with the list
  // itself.
  const Json list = AssetLibrary::readJson(
      std::filesystem::path(BROADSIDE_ASSETS_DIR) / "scenes" / "build.json", "build.json");
  const Stages& stages = Stages::of(BROADSIDE_ASSETS_DIR);
  // An ASSERT, because front() further down is undefined on an empty list.
  ASSERT_FALSE(stages.scenes().empty());
  // Starts below index 0, so the first stage may be the first scene of the list.
  std::ptrdiff_t last = -1;
  for (const std::string& scene : stages.scenes()) {
    const auto& scenes = list["scenes"];
    const auto at = std::find(scenes.begin(), scenes.end(), scene);
    ASSERT_NE(at, scenes.end()) << scene;
    // Strictly greater: a stage named twice would find the same index again and fail here, just as
    // one out of order would.
    EXPECT_GT(at - scenes.begin(), last) << scene << " comes after the stage before it";
    last = at - scenes.begin();
  }
  // Stage numbers count from 1, and number() and scene() undo each other. Both 0 and size + 1, the
  // nearest numbers outside the range, give no scene.
  EXPECT_EQ(stages.number(stages.scenes().front()), 1);
  EXPECT_EQ(stages.scene(1), stages.scenes().front());
  EXPECT_EQ(stages.number("TQD_MainMenu"), std::nullopt);
  EXPECT_EQ(stages.scene(0), std::nullopt);
  EXPECT_EQ(stages.scene(static_cast<int>(stages.scenes().size()) + 1), std::nullopt);
}

TEST(Stages, ABuildListWithoutStagesHasNoneAndABadListIsRefusedWithItsPlace) {
  // The expected error is the JSON path of the bad value: in ["1", 2] the number 2 sits at index
  // 1, hence /stages/1. The first case has a scene called "1" but no stage list, and a scene's
  // name alone makes no stage.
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
    // The process id keeps test processes running side by side apart, and n keeps the cases apart.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("broadside-stages-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Stages reads it.
    std::ofstream(dir / "scenes" / "build.json") << c.list;
    if (*c.error == 0) {
      EXPECT_TRUE(Stages::of(dir).scenes().empty());
    } else {
      try {
        Stages::of(dir);
        // Reached only when the bad list was read without a LoadError.
        ADD_FAILURE() << "read";
      } catch (const LoadError& e) {
        EXPECT_EQ(e.jsonPath(), c.error);
      }
    }
    std::filesystem::remove_all(dir);
  }
}

// The data check of the stages: each a scene of the build list, none twice, and every
// Stage_No agreeing with the list (a stage's own number, a stage button's scene).
TEST(Stages, TheCheckFindsAStageListAndStageNumbersThatDisagree) {
  TypeRegistry types;
  registerShippedTypes(types);
  // Wraps the given component data in a scene with one TimeLine object. Passing "{}" leaves
  // Stage_No unset, which the check reports differently from a wrong number.
  const auto completion = [](const char* stageNo) {
    return std::string(
               R"({"objects": [{"name": "TimeLine", "components": {"TimeLineControl_Script": )") +
           stageNo + "}}]}";
  };
  // The columns vary together so that a bad case holds exactly one mistake. When the list is ["1",
  // "3"], for example, scene "2" is no stage, so it records no number and the menu button names
  // "1".
  struct Case {
    const char* what;
    const char* stages;
    std::string second;      // scene "2"
    const char* menuButton;  // the scene a stage button in "Menu" names
    const char* error;       // empty: all good
  } const cases[] = {
      {"all good", R"(["1", "2"])", completion(R"({"Stage_No": 2})"), "2", ""},
      {"not a scene of the build list", R"(["1", "3"])", completion("{}"), "1",
       R"(/stages/1: "3" is not in the build list's scenes)"},
      {"a scene named twice", R"(["1", "1"])", completion("{}"), "1",
       R"(/stages/1: "1" is stage 1 already)"},
      {"a stage recording the wrong number", R"(["1", "2"])", completion(R"({"Stage_No": 1})"), "2",
       "Stage_No 1, but the scene is stage 2"},
      {"a stage leaving its number at the default", R"(["1", "2"])", completion("{}"), "2",
       "Stage_No left unset, but the scene is stage 2"},
      {"a stage button naming no stage", R"(["1", "2"])", completion(R"({"Stage_No": 2})"), "Menu",
       R"(Stage_No "Menu" names no stage)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("broadside-stage-check-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json")
        << R"({"scenes": ["Menu", "1", "2"], "stages": )" << c.stages << "}";
    // Here Stage_No is a string holding a scene's name, while in the TimeLine component it is a
    // number.
    std::ofstream(dir / "scenes" / "Menu.json")
        << R"({"objects": [{"name": "Best", "components": {"BestRun_Script": {"Stage_No": ")"
        << c.menuButton << R"("}}}]})";
    std::ofstream(dir / "scenes" / "1.json") << completion(R"({"Stage_No": 1})");
    std::ofstream(dir / "scenes" / "2.json") << c.second;
    const std::vector<std::string> errors = Stages::check(types, dir);
    if (*c.error == 0) {
      // The message is evaluated only when the expectation fails, and then there is a first error
      // to print.
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      // One mistake must give one error, without follow-on reports; the ASSERT also guards front()
      // below.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace bs::game
