// Styles: looks that many objects share, kept once in styles.json. An object that names a style
// takes its values for the fields its own entry leaves out; a bad style, or a bad styles file, is
// refused with the file and the place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/data/Assets.h"
#include "support/Armament.h"

using namespace bs;
using namespace bs::test;

namespace {

namespace fs = std::filesystem;

// The tests in this fixture use one folder name, so library() wipes the folder before it writes
// and the destructor removes it at the end. The types are registered in the constructor because
// library() hands the registry to the AssetLibrary. Since library_ is declared after types, it is
// destroyed first.
class Styles : public ::testing::Test {
 protected:
  Styles() { addArmament(types); }
  ~Styles() override { fs::remove_all(dir_); }

  // A library over a folder whose styles.json is `styles`.
  AssetLibrary& library(const std::string& styles) {
    // The table test calls this once per case, so what the last case wrote has to go first.
    // Removing a folder that isn't there is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text is on disk before the library is made.
    std::ofstream(dir_ / "assets" / "styles.json") << styles;
    // This destroys the library of an earlier call, so a reference returned by that call must not
    // be used any more.
    library_ = std::make_unique<AssetLibrary>(types, dir_ / "assets");
    return *library_;
  }
  // Returns the first value set for a field of this name, whichever component it belongs to, so it
  // suits only names that one component of the object uses. A field nobody set gives a null Json,
  // which fails a comparison with an expected value.
  static Json field(const ObjectDesc& o, const std::string& name) {
    for (const ComponentDesc& c : o.components)
      for (const FieldValue& v : c.values)
        if (v.field->name == name) return v.value;
    return nullptr;
  }

  TypeRegistry types;
  // The process id keeps test programs that run at the same time out of each other's folder.
  fs::path dir_ = fs::temp_directory_path() / ("broadside-styles-" + std::to_string(::getpid()));
  std::unique_ptr<AssetLibrary> library_;
};

// Leaves "reload" out on purpose: the first test needs a field that the style doesn't touch.
constexpr const char* kStyles =
    R"({"styles": {"armed": {"Gun": {"shells": 9, "callsign": "Broadside"}}}})";

TEST_F(Styles, AnObjectTakesItsStylesValuesForTheFieldsItLeavesOut) {
  AssetLibrary& lib = library(kStyles);
  // Compiled before the scene, whose last two entries name it as their template. Its shells of 1
  // must give way to the style's 9, while its reload of 3 must stay.
  lib.compileTemplate(Json::parse(R"({"components": {"Gun": {"shells": 1, "reload": 3}}})"),
                      "Battery", "Battery.json");
  const auto scene = lib.compileScene(Json::parse(R"({"objects": [
    {"name": "Own", "style": "armed", "components": {"Gun": {"shells": 2}}},
    {"name": "Plain", "style": "armed", "components": {"Gun": {}}},
    {"template": "Battery", "name": "Restyled", "style": "armed"},
    {"template": "Battery", "name": "Inside", "overrides": {"": {"style": "armed",
      "components": {"Gun": {"callsign": "Own"}}}}}
  ]})"),
                                      "Harbour", "Harbour.json");
  const struct {
    const char* object;
    int shells;
    const char* callsign;
  } cases[] = {
      {"Own", 2, "Broadside"},       // its own value, the style's for the rest
      {"Plain", 9, "Broadside"},     // all the style's
      {"Restyled", 9, "Broadside"},  // the style over what its template set
      {"Inside", 9, "Own"},          // a style named in an override, under that override's own
  };
  // Fatal, because the loop below uses the case number as an index into the roots and would read
  // past the end of a shorter list.
  ASSERT_EQ(scene->roots.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].object);
    EXPECT_EQ(field(scene->roots[i], "shells"), cases[i].shells);
    EXPECT_EQ(field(scene->roots[i], "callsign"), cases[i].callsign);
  }
  EXPECT_EQ(field(scene->roots[2], "reload"), 3) << "what the style leaves alone stays";
}

// The first three cases have their fault in the scene and must name Harbour.json; the other five
// have it in the styles and must name assets/styles.json, though it is the scene that is being
// compiled.
TEST_F(Styles, BadStylesAreRefusedWithTheFileAndThePlace) {
  const struct {
    const char* what;
    const char* styles;
    const char* scene;
    const char* file;
    const char* jsonPath;
    const char* message;
  } cases[] = {
      {"an unknown style", kStyles,
       R"({"objects": [{"name": "A", "style": "bold", "components": {"Gun": {}}}]})",
       "Harbour.json", "/objects/0/style", "unknown style \"bold\""},
      {"a style that is no name", kStyles,
       R"({"objects": [{"name": "A", "style": 3, "components": {"Gun": {}}}]})", "Harbour.json",
       "/objects/0/style", "expected a style name"},
      {"a style for a component the object lacks", kStyles,
       R"({"objects": [{"name": "A", "style": "armed"}]})", "Harbour.json", "/objects/0/style",
       "sets \"Gun\", which the object lacks"},
      {"a styles file of another shape", R"({"armed": {}})",
       R"({"objects": [{"name": "A", "style": "armed", "components": {"Gun": {}}}]})",
       "assets/styles.json", "", "expected {\"styles\""},
      {"an unknown type", R"({"styles": {"armed": {"Cannon": {}}}})",
       R"({"objects": [{"name": "A", "style": "armed", "components": {"Gun": {}}}]})",
       "assets/styles.json", "/styles/armed/Cannon", "unknown component type"},
      {"an unknown field", R"({"styles": {"armed": {"Gun": {"calibre": 3}}}})",
       R"({"objects": [{"name": "A", "style": "armed", "components": {"Gun": {}}}]})",
       "assets/styles.json", "/styles/armed/Gun/calibre", "has no field"},
      {"a value of the wrong kind", R"({"styles": {"armed": {"Gun": {"shells": "six"}}}})",
       R"({"objects": [{"name": "A", "style": "armed", "components": {"Gun": {}}}]})",
       "assets/styles.json", "/styles/armed/Gun/shells", "expected a whole number"},
      {"a reference", R"({"styles": {"aimed": {"Aim": {"target": "A"}}}})",
       R"({"objects": [{"name": "A", "style": "aimed", "components": {"Aim": {}}}]})",
       "assets/styles.json", "/styles/aimed/Aim/target", "plain values only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Outside the try block, so making a library over a bad styles file must not throw: the error
    // has to come from compileScene.
    AssetLibrary& lib = library(c.styles);
    try {
      lib.compileScene(Json::parse(c.scene), "Harbour", "Harbour.json");
      // Reached only if nothing was thrown. The failure isn't fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "compiled";
    } catch (const LoadError& e) {
      // File and place must match exactly, while the message only has to contain the given words.
      // The expected file name has no temporary folder in front of it.
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
