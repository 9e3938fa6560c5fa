// Bad data fails whole: the error names the file and the JSON path inside it, and the scene in
// place stays as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include "engine/services/Log.h"
#include "support/Armament.h"
#include "support/Recorder.h"

using namespace bs;
using namespace bs::test;

namespace {

// Feeds malformed scenes, templates, files and build lists to the asset library and scene manager,
// and checks that each failure names the right file and JSON path. Most scene tests take two
// routes: the asset library is called directly and must throw LoadError, then the scene manager
// gets the same data and must return false with the error in the world's log. The LoadErrors
// fixture first puts a small good scene in place, and expectSceneUnchanged proves after a failure
// that it is still there. The later tests cover raw text parsing, limits on nesting and copying,
// odd kinds of file, and the build list.
const std::string kAssets = std::string(BROADSIDE_TEST_FIXTURES) + "/assets";

// The root has no "name", since a template's root takes the template's own name. With Barrel below
// it the tree is two levels deep, a depth that NestingAndCopiesAreBounded counts on.
constexpr const char* kBarrelTurret =
    R"({"children": [{"name": "Barrel", "components": {"Gun": {}}}]})";
// expectSceneUnchanged compares against this text: the scene name, the single object Keeper and
// its 3 shells. Change them together.
constexpr const char* kAnchorage = R"({"name": "Anchorage", "objects": [
  {"name": "Keeper", "components": {"Gun": {"shells": 3}}}
]})";

// A world with a good scene in place, to show that failed loads leave it alone.
class LoadErrors : public ::testing::Test {
 protected:
  // Gun has to be registered before the template and the scene that use it are compiled, as an
  // unknown component type is an error. Turret has to exist before the cases that copy or override
  // it run.
  LoadErrors() {
    addArmament(types);
    installScenes(world).readBuildList();
    assets(world).compileTemplate(Json::parse(kBarrelTurret), "Turret", "Turret.json");
    // EXPECT, because gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(scenes(world).loadInline(world, Json::parse(kAnchorage), "Anchorage.json"));
    // A load takes effect at the end of a frame, so without this one each test would start with
    // Anchorage still pending.
    world.frame(kFrame);
  }

  // The last error in the log, or "".
  std::string lastError() {
    // Goes from the newest entry back, because earlier cases of the same test have logged errors
    // of their own.
    for (auto it = world.log().entries().rbegin(); it != world.log().entries().rend(); ++it) {
      if (it->level == LogLevel::Error) return it->text;
    }
    // With no error logged the callers search an empty string for a non-empty text, so their check
    // fails as it should.
    return "";
  }

  // After a frame, the scene is still the one that was in place, and nothing was added.
  void expectSceneUnchanged() {
    // A load that was wrongly accepted would only show once a frame has applied it, so the frame
    // comes before the checks.
    world.frame(kFrame);
    EXPECT_EQ(world.sceneName(), "Anchorage");
    // The count also catches objects left over from a load that failed halfway, which a check for
    // Keeper alone would miss.
    EXPECT_EQ(world.objectCount(), 1u);
    // ASSERT leaves only this helper, not the test that called it. It keeps the next line from
    // going through a null pointer.
    ASSERT_NE(world.findByName("Keeper"), nullptr);
    EXPECT_EQ(world.findByName("Keeper")->get<Gun>()->shells, 3);
    EXPECT_FALSE(scenes(world).pending());
  }

  // Declared before world, which is built from it. The constructor body adds the component types
  // after world exists, so this relies on world seeing the same registry and not a copy taken
  // earlier.
  TypeRegistry types;
  World world{types, WorldOptions{kAssets, {}, 0}};
};

// One bad document and the error it must give. It serves both scenes and templates.
struct InlineCase {
  const char* what;
  // Must be well-formed JSON, because the tests run it through Json::parse outside any
  // expectation. The mistakes are in the content, not the syntax.
  const char* json;
  // A JSON Pointer that must match exactly; "" stands for the whole document.
  const char* jsonPath;
  const char* message;  // a part of the error's message
};

// Each document goes through compileScene, which throws, and then through loadInline, which
// returns false and logs.
TEST_F(LoadErrors, BadSceneDataNamesFileAndPath) {
  // Indices count from 0, so "/objects/0/children/1" is the second child of the first object. When
  // something is missing the path names the object that lacks it: an object without a name gives
  // "/objects/0". A slash inside a key is written "~1" in a JSON Pointer, so the key "Sail/Mast"
  // appears as "Sail~1Mast".
  const InlineCase cases[] = {
      {"scene is no object", R"([])", "", "expected a JSON object"},
      {"no objects", R"({"name": "Reef"})", "", "needs \"objects\""},
      {"unknown scene key", R"({"objects": [], "weather": "storm"})", "/weather",
       "unknown key \"weather\""},
      {"objects not a list", R"({"objects": {"name": "Raft"}})", "/objects", "expected an array"},
      {"object is no object", R"({"objects": [{"name": "Raft"}, 7]})", "/objects/1",
       "expected a JSON object"},
      {"object without a name", R"({"objects": [{"tag": "Enemy"}]})", "/objects/0",
       "needs a \"name\""},
      {"empty name", R"({"objects": [{"name": ""}]})", "/objects/0/name", "non-empty"},
      {"unknown object key", R"({"objects": [{"name": "Raft", "colour": "red"}]})",
       "/objects/0/colour", "unknown key \"colour\""},
      {"tag not a string", R"({"objects": [{"name": "Raft", "tag": 3}]})", "/objects/0/tag",
       "expected a string"},
      {"active not a flag", R"({"objects": [{"name": "Raft", "active": "yes"}]})",
       "/objects/0/active", "expected true or false"},
      {"short position", R"({"objects": [{"name": "Raft", "position": [1, 2]}]})",
       "/objects/0/position", "expected [x, y, z]"},
      {"rotation not numbers", R"({"objects": [{"name": "Raft", "rotation": [0, "90", 0]}]})",
       "/objects/0/rotation", "expected [x, y, z]"},
      {"scale not a list", R"({"objects": [{"name": "Raft", "scale": 2}]})", "/objects/0/scale",
       "expected [x, y, z]"},
      {"children not a list", R"({"objects": [{"name": "Raft", "children": {}}]})",
       "/objects/0/children", "expected an array"},
      {"components not an object", R"({"objects": [{"name": "Raft", "components": []}]})",
       "/objects/0/components", "expected an object of component types"},
      {"unknown type", R"({"objects": [{"name": "Raft", "components": {"Sail": {}}}]})",
       "/objects/0/components/Sail", "unknown component type \"Sail\""},
      {"unknown type with a slash, escaped in the path",
       R"({"objects": [{"name": "Raft", "components": {"Sail/Mast": {}}}]})",
       "/objects/0/components/Sail~1Mast", "unknown component type"},
      {"fields not an object", R"({"objects": [{"name": "Raft", "components": {"Gun": 1}}]})",
       "/objects/0/components/Gun", "expected an object of fields"},
      {"unknown field", R"({"objects": [{"name": "Raft", "components": {"Gun": {"calibre": 1}}}]})",
       "/objects/0/components/Gun/calibre", "has no field \"calibre\""},
      {"deep in the children",
       R"({"objects": [{"name": "Ship", "children": [{"name": "Deck"},
          {"name": "Hold", "components": {"Gun": {"shells": "six"}}}]}]})",
       "/objects/0/children/1/components/Gun/shells", "expected a whole number"},
      {"dangling reference",
       R"({"objects": [{"name": "Raft", "components": {"Aim": {"target": "Kraken"}}}]})",
       "/objects/0/components/Aim/target", "no object \"Kraken\""},
      {"dangling child path",
       R"({"objects": [{"name": "Ship"}, {"name": "Raft",
          "components": {"Aim": {"target": "Ship/Crow's Nest"}}}]})",
       "/objects/1/components/Aim/target", "no object \"Ship/Crow's Nest\""},
      {"empty reference path",
       R"({"objects": [{"name": "Raft", "components": {"Aim": {"target": ""}}}]})",
       "/objects/0/components/Aim/target", "empty object path"},
      {"reference to an object lacking the component",
       R"({"objects": [{"name": "Rock"}, {"name": "Raft",
          "components": {"Aim": {"gun": "Rock"}}}]})",
       "/objects/1/components/Aim/gun", "no component"},
      {"unknown template", R"({"objects": [{"template": "Ghost Ship"}]})", "/objects/0/template",
       "unknown template \"Ghost Ship\""},
      {"template name not a name", R"({"objects": [{"template": "../Turret"}]})",
       "/objects/0/template", "not a template name"},
      {"template not a string", R"({"objects": [{"template": 5}]})", "/objects/0/template",
       "expected a template name"},
      {"unknown template in a field",
       R"({"objects": [{"name": "Yard", "components": {"Spawner": {"shell": "Ghost Ship"}}}]})",
       "/objects/0/components/Spawner/shell", "unknown template \"Ghost Ship\""},
      {"unknown key on a copy", R"({"objects": [{"template": "Turret", "crew": 5}]})",
       "/objects/0/crew", "unknown key \"crew\""},
      {"override of an object not in the template",
       R"({"objects": [{"template": "Turret", "overrides": {"Mast": {"active": false}}}]})",
       "/objects/0/overrides/Mast", "no object \"Mast\" in template \"Turret\""},
      {"override that renames",
       R"({"objects": [{"template": "Turret", "overrides": {"Barrel": {"name": "Gun"}}}]})",
       "/objects/0/overrides/Barrel/name", "unknown key \"name\""},
      {"override with a bad field",
       R"({"objects": [{"template": "Turret",
          "overrides": {"Barrel": {"components": {"Gun": {"loaded": 1}}}}}]})",
       "/objects/0/overrides/Barrel/components/Gun/loaded", "expected true or false"},
      {"bad object after good ones",
       R"({"objects": [{"name": "Raft"}, {"template": "Turret"}, {"name": "Reef",
          "components": {"Gun": {"reload": "soon"}}}]})",
       "/objects/2/components/Gun/reload", "expected a number"},
  };
  for (const InlineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Json doc = Json::parse(c.json);
    try {
      assets(world).compileScene(doc, "Reef", "Reef.json");
      // Without this, a document that compiled would skip the catch block and pass with nothing
      // checked. It does not end the case, so the scene manager's route is still tried.
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "Reef.json");
      // The path is compared whole, the message only in part, so the wording around the key phrase
      // may change freely.
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The path points at a real place in the document.
      EXPECT_TRUE(doc.contains(Json::json_pointer(e.jsonPath()))) << e.jsonPath();
    }

    EXPECT_FALSE(scenes(world).loadInline(world, doc, "Reef.json"));
    const std::string error = lastError();
    // The path and its colon are left out when the path is empty: an unknown scene key gives
    // "Reef.json: /weather: ", a scene that is no object just "Reef.json: ".
    EXPECT_NE(error.find(std::string("Reef.json: ") +
                         (*c.jsonPath ? c.jsonPath + std::string(": ") : std::string())),
              std::string::npos)
        << error;
    // Checked inside the loop, so a scene that was disturbed is reported with the case that did
    // it.
    expectSceneUnchanged();
  }
}

// Puts one wrong value at a time into a component field, so the path is known from the type and
// field names and the table need not spell it out.
TEST_F(LoadErrors, WrongValueTypeForEachFieldKind) {
  struct Case {
    const char* type;
    const char* field;
    // JSON text for the value alone: 6 would be a number, while the raw string "6" with its quotes
    // is a JSON string.
    const char* value;
    const char* message;
  };
  // The large numbers are valid JSON and parse without trouble, so it is the field that must
  // refuse them. 3000000000 is past 2147483647, the largest signed 32-bit integer, and 1e39 fits a
  // double but is past the largest float, about 3.4e38. A null is refused for flags and strings,
  // though the messages for references and templates offer it as a value.
  const Case cases[] = {
      {"Gun", "loaded", "1", "expected true or false"},
      {"Gun", "loaded", R"("true")", "expected true or false"},
      {"Gun", "loaded", "null", "expected true or false"},
      {"Gun", "shells", "1.5", "expected a whole number"},
      {"Gun", "shells", R"("6")", "expected a whole number"},
      {"Gun", "shells", "true", "expected a whole number"},
      {"Gun", "shells", "3000000000", "expected a whole number"},
      {"Gun", "shells", "-3000000000", "expected a whole number"},
      {"Gun", "reload", R"("fast")", "expected a number"},
      {"Gun", "reload", "false", "expected a number"},
      {"Gun", "reload", "1e39", "expected a number"},
      {"Gun", "reload", "[1]", "expected a number"},
      {"Gun", "callsign", "7", "expected a string"},
      {"Gun", "callsign", "null", "expected a string"},
      {"Gun", "muzzle", "[1, 2]", "expected [x, y, z]"},
      {"Gun", "muzzle", "[1, 2, 3, 4]", "expected [x, y, z]"},
      {"Gun", "muzzle", R"([1, "2", 3])", "expected [x, y, z]"},
      {"Gun", "muzzle", R"({"x": 1, "y": 2, "z": 3})", "expected [x, y, z]"},
      {"Gun", "muzzle", "[1e39, 0, 0]", "expected [x, y, z]"},  // no float holds it
      {"Gun", "flash", "[1, 1]", "expected [r, g, b] or [r, g, b, a]"},
      {"Gun", "flash", "[1, 1, 1, 1, 1]", "expected [r, g, b] or [r, g, b, a]"},
      {"Gun", "flash", R"("red")", "expected [r, g, b] or [r, g, b, a]"},
      {"Gun", "flash", "[1, 1, -1e39]", "expected [r, g, b] or [r, g, b, a]"},
      {"Aim", "target", "5", "expected an object path or null"},
      {"Aim", "target", R"(["Raft"])", "expected an object path or null"},
      {"Aim", "gun", "true", "expected an object path or null"},
      {"Aim", "gun", "{}", "expected an object path or null"},
      {"Spawner", "shell", "5", "expected a template name or null"},
      {"Spawner", "shell", R"(["Turret"])", "expected a template name or null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "." << c.field << " = " << c.value);
    Json doc = Json::parse(R"({"objects": [{"name": "Raft"}]})");
    // Indexing a missing key with [] creates it, so this builds the "components" object, the
    // component and the field in one step.
    doc["objects"][0]["components"][c.type][c.field] = Json::parse(c.value);
    try {
      assets(world).compileScene(doc, "Reef", "Reef.json");
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "Reef.json");
      // No escaping is needed here, as none of the type or field names in the table holds a slash
      // or a tilde.
      EXPECT_EQ(e.jsonPath(), std::string("/objects/0/components/") + c.type + "/" + c.field);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(scenes(world).loadInline(world, doc, "Reef.json"));
    expectSceneUnchanged();
  }
}

// Templates are compiled directly and never loaded as a scene, so the check afterwards is that no
// template was registered.
TEST_F(LoadErrors, BadTemplateDataNamesFileAndPath) {
  // Keeper exists in the scene in place, yet the reference to it fails: a template's references
  // are looked up inside the template only. The last case depends on the name Hulk that the loop
  // compiles under, since its second child asks for a copy of Hulk itself.
  const InlineCase cases[] = {
      {"template root named", R"({"name": "Turret"})", "/name", "named after the template"},
      {"unknown field", R"({"components": {"Gun": {"calibre": 1}}})", "/components/Gun/calibre",
       "has no field"},
      {"reference outside the template", R"({"components": {"Aim": {"target": "Keeper"}}})",
       "/components/Aim/target", "no object \"Keeper\""},
      {"contains itself", R"({"children": [{"name": "Hull"}, {"template": "Hulk"}]})",
       "/children/1/template", "contains itself"},
  };
  for (const InlineCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      assets(world).compileTemplate(Json::parse(c.json), "Hulk", "Hulk.json");
      ADD_FAILURE() << "compiled";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "Hulk.json");
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The cases share the name Hulk, so a half-built template kept by one of them would be seen
    // here.
    EXPECT_FALSE(assets(world).hasTemplate("Hulk"));
  }
}

// Here the scenes are files under the fixture folder, read first by loadScene and then by the
// scene manager, once by name and once by index.
TEST_F(LoadErrors, BadSceneFilesNameFileAndPath) {
  struct Case {
    const char* scene;
    // The path starts at "assets/", not at the full folder the world was given. It may be a
    // template's file and not the scene's own.
    const char* file;
    const char* jsonPath;
    const char* message;
  };
  const Case cases[] = {
      {"Missing", "assets/scenes/Missing.json", "", "file not found"},
      {"BadJson", "assets/scenes/BadJson.json", "", "bad JSON"},
      {"UnknownType", "assets/scenes/UnknownType.json", "/objects/1/components/Sail",
       "unknown component type"},
      {"GhostTemplate", "assets/scenes/GhostTemplate.json", "/objects/1/template",
       "unknown template \"Ghost Ship\""},
      // An error inside a template is reported in the template's own file.
      {"BrokenTemplateUser", "assets/templates/BrokenGun.json", "/components/Gun/calibre",
       "has no field \"calibre\""},
      {"SelfNesting", "assets/templates/Ouroboros.json", "/children/1/template", "contains itself"},
      {"LoopUser", "assets/templates/LoopB.json", "/children/1/template", "contains itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    try {
      assets(world).loadScene(c.scene);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }

    // Through the build list: false, the same error in the log, and the scene stays.
    const int index = scenes(world).indexOf(c.scene);
    // A scene that is not in the build list would be refused for that reason instead, and the
    // broken file would never be read.
    ASSERT_GE(index, 0);
    for (bool byIndex : {false, true}) {
      // Picks between the two overloads of load, so a name and an index are held to the same
      // result.
      EXPECT_FALSE(byIndex ? scenes(world).load(world, index) : scenes(world).load(world, c.scene));
      const std::string error = lastError();
      // The scene's name has to be in the log as well. For BrokenTemplateUser it cannot come from
      // the file name, because the error is in BrokenGun.json.
      EXPECT_NE(error.find(c.scene), std::string::npos) << error;
      EXPECT_NE(error.find(std::string(c.file) + ": " +
                           (*c.jsonPath ? c.jsonPath + std::string(": ") : std::string())),
                std::string::npos)
          << error;
      expectSceneUnchanged();
    }
  }
}

// These requests fail at the lookup in the build list, whether made by name, by index or in
// background mode.
TEST_F(LoadErrors, ScenesOutsideTheBuildListAreRefused) {
  struct Case {
    const char* what;
    // Holds the whole call, because the cases use different overloads of load and one of them
    // passes a mode.
    std::function<bool(World&)> load;
    const char* message;
  };
  // Tied to the fixture's build list of 9 scenes: valid indices run from 0 to 8, so 9 is the first
  // one past the end. Adding a scene there means changing both that index and the count in its
  // message. The "harbour" case shows that names are compared with their case, as "Harbour" does
  // load in the next test.
  const Case cases[] = {
      {"name not in the list", [](World& w) { return scenes(w).load(w, "Kraken's Lair"); },
       "\"Kraken's Lair\" cannot be loaded: it is not in the build list"},
      {"name in a different case", [](World& w) { return scenes(w).load(w, "harbour"); },
       "not in the build list"},
      {"index past the end", [](World& w) { return scenes(w).load(w, 9); },
       "Scene 9 cannot be loaded: the build list has 9 scenes"},
      {"negative index", [](World& w) { return scenes(w).load(w, -1); },
       "Scene -1 cannot be loaded"},
      {"in the background too",
       [](World& w) { return scenes(w).load(w, 42, SceneManager::Mode::Background); },
       "Scene 42 cannot be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.load(world));
    EXPECT_NE(lastError().find(c.message), std::string::npos) << lastError();
    expectSceneUnchanged();
    // Runs on for more frames, in case a refused request, above all the background one, takes
    // effect later than the first.
    world.frame(kFrame);
    expectSceneUnchanged();
  }
}

// The two failures come at different stages, BadJson when its file is read and 99 when the index
// is looked up. Neither may cancel or replace the accepted request for Harbour.
TEST_F(LoadErrors, FailedLoadLeavesAnEarlierRequestInPlace) {
  ASSERT_TRUE(scenes(world).load(world, "Harbour"));
  EXPECT_FALSE(scenes(world).load(world, "BadJson"));
  EXPECT_FALSE(scenes(world).load(world, 99));
  EXPECT_TRUE(scenes(world).pending());
  // Harbour is still only pending up to here; this frame puts it in place.
  world.frame(kFrame);
  EXPECT_EQ(world.sceneName(), "Harbour");
  EXPECT_NE(world.findByName("Lighthouse"), nullptr);
}

// Text that nlohmann's parser would take, or fail on without saying where: every data file is
// read through AssetLibrary::parseJson, so each is an error that names the file and the place.
TEST(ParseJson, RefusesWhatWouldLoadWrongOrCrash) {
  struct Case {
    const char* what;
    std::string text;
    const char* jsonPath;
    const char* message;
  };
  // 300 arrays inside one another, beyond the limit of 256 that the message names.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // 1e400 is past the largest double, about 1.8e308. The repeated key is reported at the key
  // itself, not at the object that holds it.
  const Case cases[] = {
      {"a number past a double", R"({"objects": [{"name": "Raft", "position": [0, 1e400, 0]}]})",
       "/objects/0/position/1", "number overflow parsing '1e400'"},
      {"a key given twice", R"({"objects": [{"name": "Raft"}], "objects": []})", "/objects",
       "the key \"objects\" is given twice"},
      {"nesting past the limit", deep, "/0/0/0", "nested deeper than 256 levels"},
      {"not JSON", "{\"objects\": [", "", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AssetLibrary::parseJson(c.text, "Reef.json");
      ADD_FAILURE() << "parsed";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "Reef.json");
      // Compares only the beginning of the path, so the nesting case can give "/0/0/0" and not an
      // index for every level.
      EXPECT_EQ(e.jsonPath().substr(0, std::string(c.jsonPath).size()), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Keys may repeat in different objects, and nesting up to the limit reads.
  EXPECT_NO_THROW(AssetLibrary::parseJson(R"([{"a": 1}, {"a": 2, "b": {"a": 3}}])", "Reef.json"));
  // Exactly 256 levels must still be read, so the limit is inclusive. The depth shows that nothing
  // was cut off.
  EXPECT_EQ(jsonDepth(AssetLibrary::parseJson(std::string(256, '[') + std::string(256, ']'), "R")),
            256);
}

// Whatever text it is given, parseJson reads what nlohmann's parser reads, value for value and
// kind for kind (unsigned, signed, float), and refuses what it refuses with its very message.
TEST(ParseJson, ReadsEveryTextAsNlohmannsParserDoes) {
  // A std::function and not auto, because the lambda calls itself.
  const std::function<bool(const Json&, const Json&)> same = [&](const Json& a, const Json& b) {
    // nlohmann's == takes 1 and 1.0 as equal, so the type is compared as well, here and again for
    // each nested value. Once a == b holds, sizes and keys agree, so the indexing and b.at below
    // cannot miss.
    if (a.type() != b.type() || a != b) return false;
    if (a.is_array()) {
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
      }
    }
    if (a.is_object()) {
      for (auto it = a.begin(); it != a.end(); ++it) {
        if (!same(*it, b.at(it.key()))) return false;
      }
    }
    return true;
  };
  // Runs one text through both parsers. An empty expected means that nlohmann accepted it, and
  // want then holds the value to match.
  const auto check = [&](const std::string& text) {
    std::string expected;
    Json want;
    try {
      // The arguments are no callback, exceptions on, and comments skipped. With comments refused,
      // the commented texts below would have no value to compare with.
      want = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
      expected = std::string("bad JSON: ") + e.what();
    }
    try {
      const Json got = AssetLibrary::parseJson(text, "Reef.json");
      EXPECT_TRUE(expected.empty()) << "read what nlohmann refuses: " << expected;
      EXPECT_TRUE(same(got, want)) << got.dump() << " against " << want.dump();
    } catch (const LoadError& e) {
      const std::string what = e.what();
      // Besides nlohmann's errors, only what the checked reading refuses of its own.
      if (expected.empty() && (what.find("is given twice") != std::string::npos ||
                               what.find("nested deeper than") != std::string::npos)) {
        // Allowed only for text that nlohmann accepts. If both refuse it, the message still has to
        // end with nlohmann's own.
        return;
      }
      // (A number out of range is told with its place.)
      EXPECT_EQ(what.substr(0, 11), "Reef.json: ");
      // Only the end is compared, which leaves room for a JSON path between the file name and the
      // message. The size check comes first because the unsigned subtraction would wrap around for
      // a shorter text and substr would throw.
      EXPECT_TRUE(!expected.empty() && what.size() >= expected.size() &&
                  what.substr(what.size() - expected.size()) == expected)
          << what << " against " << expected;
    }
  };
  // 18446744073709551615 is the largest unsigned 64-bit integer and -9223372036854775808 the
  // smallest signed one; the number just past each has to be read as a float. "\xEF\xBB\xBF" is a
  // UTF-8 byte order mark, and "\xEF" alone a broken one. The text with "\0" is built with its
  // length of 4, as the string would otherwise end before that byte.
  const std::string texts[] = {
      // numbers, at the edges of their kinds
      "0", "-0", "12", "-12", "1.5", "-1.5e-3", "1E+2", "0.0", "18446744073709551615",
      "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1e-400",
      "123456789012345678901234567890123456789012345678901234567890123456789.5", "01", "1.", "-",
      ".5", "1e", "+1", "[1e5x]",
      // strings
      R"(["a\"b\\c\/d\be\ff\ng\rh\ti"])", R"(["\u00e9\ud83d\ude00"])", "[\"\xc3\xa9\"]",
      "[\"\x7f\"]", "[\"\x01\"]", R"(["open)", R"(["\x"])", R"({"": ""})",
      // comments and whitespace
      "// a line\n[1]", "[1] // the end", "/* a */ [1 /* b */, 2]\r\n", "[1] /* open", "/x [1]",
      "[1]\n//", "/**/[/***/1]", " \t\n\r[ ]",
      // literals and structure
      "[true, false, null]", "tru", "nullx", "[1,]", R"({"a": 1,})", "[] []", "", "  ",
      "\xEF\xBB\xBF[1]", "\xEF[1]", R"({"a" 1})", R"({"a": {}, "b": [], "c": [[]]})",
      std::string("[1]\0", 4), "{1: 2}", R"({"a": 1 "b": 2})"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    check(text);
  }
  // And every file of the shipped data, the test data and the fuzzers' regressions.
  const std::filesystem::path fixtures = BROADSIDE_TEST_FIXTURES;
  const std::filesystem::path source = fixtures / ".." / "..";
  int files = 0;
  for (const auto& folder : {source / "assets", fixtures, source / "fuzz" / "regressions"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // The iterator also yields the folders themselves, which have no text to read.
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      // Binary mode hands over the bytes as stored, line endings included.
      std::ifstream in(entry.path(), std::ios::binary);
      // Files that are broken on purpose belong here too: check then expects the same refusal from
      // both parsers.
      check(std::string(std::istreambuf_iterator<char>(in), {}));
      ++files;
    }
  }
  // Guards against a wrong or nearly empty folder, where the loop would pass having compared
  // little.
  EXPECT_GT(files, 250);
}

// A tree nested deeper than any stage needs, or template copies that multiply, is a data error,
// found before it costs memory or stack: the compiler's work stays linear in the file.
TEST_F(LoadErrors, NestingAndCopiesAreBounded) {
  // levels counts the innermost object, which is why the loop starts at 1: nested(1, leaf) is the
  // leaf alone and nested(3, leaf) wraps it twice.
  auto nested = [](int levels, const std::string& innermost) {
    std::string text = innermost;
    for (int i = 1; i < levels; ++i) text = R"({"name": "L", "children": [)" + text + "]}";
    return Json::parse(R"({"objects": [)" + text + "]}");
  };
  const std::string leaf = R"({"name": "Leaf"})";
  EXPECT_NO_THROW(assets(world).compileScene(nested(kMaxObjectDepth, leaf), "Deep", "Deep.json"));
  try {
    assets(world).compileScene(nested(kMaxObjectDepth + 1, leaf), "Deep", "Deep.json");
    ADD_FAILURE() << "compiled";
  } catch (const LoadError& e) {
    // The path leads to the first object that is too deep. "/children/0" has 11 characters and
    // there is one for each of the 64 levels above that object, so the length is 10 + 11 * 64 =
    // 714.
    EXPECT_EQ(e.jsonPath().size(), std::string("/objects/0").size() + 11 * (kMaxObjectDepth));
    EXPECT_NE(std::string(e.what()).find("objects nest deeper than 64 levels"), std::string::npos);
  }
  // A template's own levels count where it is copied: the turret is two levels deep.
  EXPECT_NO_THROW(assets(world).compileScene(
      nested(kMaxObjectDepth - 1, R"({"template": "Turret"})"), "Deep", "Deep.json"));
  // The turret's root now sits on level 64 and its Barrel on level 65, one too many. One level
  // less, as above, ends exactly at 64.
  try {
    assets(world).compileScene(nested(kMaxObjectDepth, R"({"template": "Turret"})"), "Deep",
                               "Deep.json");
    ADD_FAILURE() << "compiled";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("the copy of \"Turret\" nests objects deeper"),
              std::string::npos)
        << e.what();
  }

  // Ten copies of a template of ten copies of ...: a small file each, a tree past any stage.
  std::string ten = "Crate";
  assets(world).compileTemplate(Json::parse(R"({"components": {"Gun": {}}})"), ten, ten + ".json");
  try {
    // Each template holds ten copies of the one before, whose name is in ten. Crate is 1 object,
    // Stack1 makes 11, Stack2 111, and so on to 111111 for Stack5. Stack6 would make 1111111, past
    // the limit of 200000, so the loop should end there by exception.
    for (int level = 1; level < 8; ++level) {
      Json children = Json::array();
      // The inner braces make a key and value pair, so each element is an object of the form
      // {"template": name}.
      for (int i = 0; i < 10; ++i) children.push_back({{"template", ten}});
      const std::string name = "Stack" + std::to_string(level);
      assets(world).compileTemplate(Json{{"children", children}}, name, name + ".json");
      ten = name;
    }
    ADD_FAILURE() << "compiled " << ten;
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "Stack6.json");
    EXPECT_NE(std::string(e.what()).find("makes more than 200000 objects"), std::string::npos)
        << e.what();
  }
  expectSceneUnchanged();
}

// A scene file that is a folder or a named pipe says so (a pipe is never waited on); a template
// that is a link out of its folder is refused, whatever it points at, while a link within the
// folder is followed.
TEST(DataFiles, FoldersAndLinksOutOfTheFolderAreNamed) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir =
      fs::temp_directory_path() / ("broadside-links-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since creating the links
  // and the pipe again would fail.
  fs::remove_all(dir);
  fs::create_directories(dir / "assets" / "scenes" / "Folder.json");
  fs::create_directories(dir / "assets" / "templates");
  // The stream is a temporary, so the file is written and closed by the end of the statement.
  std::ofstream(dir / "outside.json") << R"({"components": {}})";
  std::ofstream(dir / "assets" / "templates" / "Real.json") << R"({"components": {}})";
  fs::create_symlink(dir / "outside.json", dir / "assets" / "templates" / "Away.json");
  // The target is not JSON, so the expected message also shows that the link is refused before its
  // content is parsed.
  fs::create_symlink("/etc/passwd", dir / "assets" / "templates" / "Passwd.json");
  // A relative target is resolved from the link's own folder, so this one stays inside templates.
  fs::create_symlink("Real.json", dir / "assets" / "templates" / "Alias.json");
  // Nothing ever opens the pipe for writing, so an ordinary blocking open for reading would hang
  // the test.
  ASSERT_EQ(mkfifo((dir / "assets" / "scenes" / "Pipe.json").c_str(), 0644), 0);

  TypeRegistry types;
  World world(types, WorldOptions{(dir / "assets").string(), {}, 0});
  installScenes(world);
  // Returns the error's whole text, or "" when the load succeeds, which is what the Alias case
  // expects.
  auto error = [&](auto&& load) -> std::string {
    try {
      load();
    } catch (const LoadError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(error([&] { assets(world).loadScene("Folder"); }),
            "assets/scenes/Folder.json: a folder, not a file");
  EXPECT_EQ(error([&] { assets(world).loadScene("Pipe"); }),
            "assets/scenes/Pipe.json: not a regular file");
  EXPECT_EQ(error([&] { assets(world).getTemplate("Away"); }),
            "assets/templates/Away.json: a link to a file outside its folder");
  EXPECT_EQ(error([&] { assets(world).getTemplate("Passwd"); }),
            "assets/templates/Passwd.json: a link to a file outside its folder");
  EXPECT_EQ(error([&] { assets(world).getTemplate("Alias"); }), "");
  // remove_all deletes the links themselves and does not follow them, so their targets outside the
  // folder are untouched.
  fs::remove_all(dir);
}

// readBuildList throws LoadError to its caller, whereas the scene manager's load returns false and
// logs.
TEST(BuildList, BadListNamesFileAndPath) {
  struct Case {
    const char* dir;
    const char* jsonPath;
    const char* message;
  };
  // A scene listed twice is reported at the later entry, here the third. A file of the wrong shape
  // has no place inside it to name, so its path is empty.
  const Case cases[] = {
      {"duplicate", "/scenes/2", "listed twice"},
      {"not-a-name", "/scenes/1", "expected a scene name"},
      {"not-a-list", "", "expected {\"scenes\""},
  };
  TypeRegistry types;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    // A new world for each case, because the folder to read from is fixed when the world is built.
    World world(
        types,
        WorldOptions{
            std::string(BROADSIDE_TEST_FIXTURES) + "/bad-build-lists/" + c.dir + "/assets", {}, 0});
    try {
      installScenes(world).readBuildList();
      ADD_FAILURE() << "read";
    } catch (const LoadError& e) {
      // The same text for each case: the case's own folder is not part of the reported name.
      EXPECT_EQ(e.file(), "assets/scenes/build.json");
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // No assets at all: an empty list, not an error.
  World bare(types);
  // Must not throw, as a world built without an assets folder is a valid setup.
  installScenes(bare).readBuildList();
  EXPECT_TRUE(scenes(bare).buildList().empty());
}

}  // namespace
