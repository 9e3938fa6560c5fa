// The tools run as a player's or a developer's shell runs them: real binaries, real files.
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/Dumps.h"
#include "tests/support/ToolRun.h"

namespace {

using nlohmann::json;

using Result = bs::test::ToolResult;

// The runner's own behaviour is shown on the example scenes of tests/fixtures/demo ("Demo" and
// "DemoEnd"), whose behaviours the tools register for this purpose.
const std::string kDemoAssets = std::string(BROADSIDE_TEST_FIXTURES) + "/demo/assets";

// Fixture for the tests below. It adds two ways to start the runner on the demo scenes; tests that
// need other data, a pipe or the checker build their command themselves and hand it to the
// inherited run(). Files they make go under the inherited dir_.
class Tools : public bs::test::ToolTest {
 protected:
  // args is joined to the command as plain text, so a caller can pass several options in one
  // string. The settings folder is the same for two calls within a test: what one run stores, the
  // next one finds, and StoredSettingsSurviveARestartOfTheRunner depends on that.
  Result sim(const std::string& args) {
    return run(std::string(BROADSIDE_SIM) + " --assets " + kDemoAssets + " --settings-dir " +
               (dir_ / "settings").string() + " " + args);
  }

  // The scenario goes through a real file, under the same name at each call. A second call in one
  // test therefore replaces the first scenario, while the settings folder stays as the first run
  // left it.
  Result scenario(const json& s) { return sim("--scenario " + write("s.json", s.dump()).string()); }
};

using bs::test::findObject;

// With no --assets the checker reads its default data, and it must be silent on the error stream
// as well as succeed. The second half reads the --types listing, which is JSON on standard output.
TEST_F(Tools, CheckPassesOnShippedDataAndListsTypes) {
  const Result ok = run(BROADSIDE_CHECK);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find(" behaviour types used"), std::string::npos) << ok.out;
  EXPECT_EQ(ok.err, "") << "no warnings either";

  const Result types = run(std::string(BROADSIDE_CHECK) + " --types");
  ASSERT_EQ(types.status, 0);
  const json list = json::parse(types.out);
  bool found = false;
  for (const auto& t : list) {
    // The listing holds other types too, and their order is not part of the test, so the loop
    // looks for one known type by name. found guards against a listing without it, which would
    // otherwise pass with nothing compared.
    if (t["name"] != "DemoAnnouncer") continue;
    found = true;
    // Fields and operations are compared by position: Interval has to be listed first and Say
    // third. A new operation placed ahead of Say in DemoAnnouncer moves it to index 3 and fails
    // the next line.
    EXPECT_EQ(t["fields"][0], json({{"name", "Interval"}, {"type", "float"}}));
    EXPECT_EQ(t["operations"][2], json({{"name", "Say"}, {"argument", "string"}}));
  }
  EXPECT_TRUE(found) << types.out;
}

// The shipped data uses every behaviour the game registers; data that leaves one unused fails the
// check unless it says it is a partial set.
TEST_F(Tools, CheckFailsOnABehaviourNoDataUses) {
  // This asset set holds only part of the game's data, so some registered behaviours have no user
  // in it. The test needs WichHeart_Script to stay among them: a scene or template here that used
  // it would take away the expected error.
  const std::string partial = std::string(BROADSIDE_CHECK) + " --assets " +
                              BROADSIDE_TEST_FIXTURES + "/game/stage-play/assets";
  const Result strict = run(partial);
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("\"WichHeart_Script\" is registered but no shipped scene or template "
                            "uses it"),
            std::string::npos)
      << strict.err;
  // The option lowers the finding from an error to a warning. The status becomes 0, but the error
  // stream still has to mention it.
  const Result allowed = run(partial + " --allow-unused");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_NE(allowed.err.find("warning: "), std::string::npos);
}

// One run over a folder with several faulty files has to report them together: the checker may not
// stop at the first fault, or the later messages looked for here would be absent.
TEST_F(Tools, CheckNamesFileAndPathOfABrokenFile) {
  const Result r =
      run(std::string(BROADSIDE_CHECK) + " --assets " + BROADSIDE_TEST_FIXTURES + "/broken_assets");
  EXPECT_EQ(r.status, 1);
  // The path after the file name is a JSON pointer into it: the first entry of objects, its
  // components, DemoMover, and then the field that the behaviour does not have.
  EXPECT_NE(r.err.find("scenes/Broken.json: /objects/0/components/DemoMover/Speed: \"DemoMover\" "
                       "has no field \"Speed\""),
            std::string::npos)
      << r.err;
  // These cover models, icons and the scene components that refer to them. Each is searched for
  // separately in the same error text, so their order does not matter and further messages do no
  // harm.
  for (const char* looks :
       {"models/Bent.json: /parts/1/lathe/1/1: expected a number",
        "scenes/Looks.json: the Shape on \"Boat\" names model \"Galleon\", which is not in "
        "broken_assets/models",
        "scenes/Looks.json: the Shape on \"Blob\" has kind \"blob\"",
        "icons/Crooked.json: /shapes/1/polygon: the outline crosses itself",
        "scenes/Looks.json: the Icon on \"Banner\" names icon \"Pennant\", which is not in "
        "broken_assets/icons",
        "scenes/Looks.json: the UiModel on \"Shelf\" names model \"Sloop\", which is not in "
        "broken_assets/models"}) {
    EXPECT_NE(r.err.find(looks), std::string::npos) << looks << "\n" << r.err;
  }
}

// Runs the checker on a tiny asset set that is good but for config/adverts.json, so the status of
// each run depends on that one file.
TEST_F(Tools, CheckNamesTheAdvertConfigWhenItIsBroken) {
  std::filesystem::create_directories(dir_ / "assets" / "scenes");
  std::filesystem::create_directories(dir_ / "assets" / "config");
  // An empty build list is an error of its own: one empty scene.
  write("assets/scenes/build.json", R"({"scenes": ["Empty"]})");
  write("assets/scenes/Empty.json", R"({"objects": []})");
  // The first case is a good file and shows that the surrounding set passes by itself. A null text
  // stands for a folder created under the file's name.
  const struct {
    const char* text;
    const char* message;  // empty: the file is good
  } cases[] = {
      {R"({"interstitialUnit": "unit-a", "rewardedUnit": "unit-b"})", ""},
      {"{not json", "adverts.json: bad JSON"},
      {R"({"interstitialUnit": 5})",
       "adverts.json: /interstitialUnit: expected a non-empty string"},
      {R"({"bannerUnit": "unit-c"})", "adverts.json: /bannerUnit: unknown key"},
      {nullptr, "adverts.json: a folder, not a file"},
  };
  for (const auto& c : cases) {
    // The null text of the folder case cannot be streamed as a string, so the trace gets words of
    // its own.
    SCOPED_TRACE(c.text ? c.text : "a folder");
    // Clears what the case before left behind, whether file or folder. Without it the last case
    // would try to create a folder where the bannerUnit file still lies.
    std::filesystem::remove_all(dir_ / "assets" / "config" / "adverts.json");
    if (c.text) {
      write("assets/config/adverts.json", c.text);
    } else {
      std::filesystem::create_directories(dir_ / "assets" / "config" / "adverts.json");
    }
    // A set with one empty scene uses no behaviour at all, so without --allow-unused the
    // registered ones would be reported and even the good file would end with status 1.
    const Result r = run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " +
                         (dir_ / "assets").string());
    // message is never null; an empty one starts with the terminating zero, so *c.message is false
    // and status 0 is expected.
    EXPECT_EQ(r.status, *c.message ? 1 : 0) << r.err;
    if (*c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

// The language tables against the texts that use them, on a menu of two words and a sound's
// caption in English and German: a key a language lacks, a key no text uses, words too wide for
// their box (measured with the font; a caption in the caption line's, the advert card's and the
// landscape card's words in the card's), a text with no key and a format whose places differ each
// fail the check.
TEST_F(Tools, CheckFindsWhatTheLanguageTablesGetWrong) {
  // The Music text matters beyond its words: "MUSIC: 70%" fits the English format "MUSIC: {0}%"
  // with 70 in the place, and the checker puts the same 70 into the German format before measuring
  // it. Sound_Caption has an empty text and no key and must still pass. Its 400x40 box at size 30
  // is the one in which Horn's caption is measured.
  const json menu = {
      {"objects",
       {{{"name", "Menu"},
         {"components", {{"Canvas", json::object()}}},
         {"children",
          {{{"name", "Play"},
            {"components",
             {{"Rect", {{"width", 240}, {"height", 60}}},
              {"Text", {{"key", "menu.play"}, {"text", "PLAY"}, {"size", 36}}}}}},
           {{"name", "Music"},
            {"components",
             {{"Rect", {{"width", 400}, {"height", 60}}},
              {"Text", {{"key", "options.music"}, {"text", "MUSIC: 70%"}, {"size", 36}}}}}},
           {{"name", "Sound_Caption"},
            {"components",
             {{"Rect", {{"width", 400}, {"height", 40}}}, {"Text", {{"text", ""}, {"size", 30}}}}}},
           {{"name", "Horn"},
            {"components",
             {{"SoundCaption_Script",
               {{"Caption", "[HORN] BOSS"}, {"CaptionKey", "caption.boss"}}}}}}}}}}}};
  // The reference table: messages about a missing German key or a differing format quote its
  // words. advert.action and landscape.title belong to no text of the menu, yet they must not
  // count as unused, because the two cards use them.
  const json en = {{"language.name", "ENGLISH"},
                   {"menu.play", "PLAY"},
                   {"options.music", "MUSIC: {0}%"},
                   {"caption.boss", "[HORN] BOSS"},
                   {"advert.action", "PLAY ON, CAPTAIN!"},
                   {"landscape.title", "Broadside is played in landscape"}};
  // The good German table, from which the failing ones are derived by one change each. The line
  // break in landscape.title is needed: the same words in one line are too wide for the card, as a
  // later case shows.
  const json de = {{"language.name", "DEUTSCH"},
                   {"menu.play", "SPIELEN"},
                   {"options.music", "MUSIK: {0} %"},
                   {"caption.boss", "[HORN] BOSS"},
                   {"advert.action", "WEITER, KÄPT'N!"},
                   {"landscape.title", "Broadside wird im\nQuerformat gespielt"}};
  // Returns a changed copy. table is taken by value, so de stays good for the next case. Null
  // words, as in with(de, "menu.play", nullptr), remove the key; other words replace it or add it,
  // as with menu.quit.
  const auto with = [](json table, const std::string& key, const json& words) {
    if (words.is_null()) {
      table.erase(key);
    } else {
      table[key] = words;
    }
    return table;
  };
  // Takes the key from Play, reached as the first child of the first object. Putting another child
  // ahead of it in menu would make this line edit the wrong text.
  json keyless = menu;
  keyless["objects"][0]["children"][0]["components"]["Text"].erase("key");
  // The scene and the German table are held by value, so the cases are independent. Apart from the
  // first, each changes one thing only, either the scene or the table, so that a failure points at
  // one rule.
  const struct {
    const char* what;
    json scene, german;
    const char* message;  // empty: the check passes
  } cases[] = {
      {"all good", menu, de, ""},
      {"a key German lacks", menu, with(de, "menu.play", nullptr),
       "text/de.json: no text for \"menu.play\" (English: \"PLAY\")"},
      {"a key no text uses", menu, with(de, "menu.quit", "BEENDEN"),
       "text/de.json: \"menu.quit\" is used by no text"},
      {"words too wide for the box", menu, with(de, "menu.play", "JETZT SOFORT SPIELEN"),
       "\"Menu/Play\": \"JETZT SOFORT SPIELEN\" (de, \"menu.play\") does not fit its box of "
       "240x60 at size 36"},
      {"a format read with its values", menu, with(de, "options.music", "MUSIKLAUTSTÄRKE: {0} %"),
       "\"MUSIKLAUTSTÄRKE: 70 %\" (de, \"options.music\") does not fit"},
      {"a caption too wide for the caption line", menu,
       with(de, "caption.boss", "[HORN] DER BOSS GREIFT MIT ALLEN KANONEN AN"),
       "\"Menu/Sound_Caption\": \"[HORN] DER BOSS GREIFT MIT ALLEN KANONEN AN\" (de, "
       "\"caption.boss\") does not fit its box of 400x40 at size 30"},
      {"the advert card's words too wide", menu,
       with(de, "advert.action", "WEITER GEHT ES, LIEBER KÄPT'N!"),
       "the advert overlay: \"AdvertOverlay/AdvertCard/AdvertAction/Label\": \"WEITER GEHT ES, "
       "LIEBER KÄPT'N!\" (de, \"advert.action\") does not fit its box of 480x96 at size 40"},
      {"the landscape card's title in one line too wide", menu,
       with(de, "landscape.title", "Broadside wird im Querformat gespielt"),
       "the landscape card: \"LandscapeCard/LandscapeTitle\": \"Broadside wird im Querformat "
       "gespielt\" (de, \"landscape.title\") does not fit its box of 680x112 at size 40"},
      {"a text with no key", keyless, de, "\"Menu/Play\": the text \"PLAY\" names no key"},
      {"a format's places", menu, with(de, "options.music", "MUSIK"),
       "text/de.json: \"options.music\" must fill the places of \"MUSIC: {0}%\": \"MUSIK\""},
  };
  std::filesystem::create_directories(dir_ / "assets" / "scenes");
  std::filesystem::create_directories(dir_ / "assets" / "text");
  // The five files are written afresh for each case, so no earlier scene or table can leak into a
  // later one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("assets/scenes/build.json", R"({"scenes": ["Menu"]})");
    write("assets/scenes/Menu.json", c.scene.dump());
    write("assets/text/languages.json", R"({"languages": ["en", "de"]})");
    write("assets/text/en.json", en.dump());
    write("assets/text/de.json", c.german.dump());
    // The menu uses few of the registered behaviours, hence --allow-unused: the status then
    // depends on the texts alone.
    const Result r = run(std::string(BROADSIDE_CHECK) + " --allow-unused --assets " +
                         (dir_ / "assets").string());
    EXPECT_EQ(r.status, *c.message ? 1 : 0) << r.err;
    if (*c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

// A device, a named pipe or a folder where a file belongs is refused at once, by every reader:
// never read without end, never waited on. (Each command runs under a time limit, so a reader
// that waits fails the test rather than holding it up.)
TEST_F(Tools, DevicesPipesAndFoldersAreRefusedAtOnce) {
  std::filesystem::create_directories(dir_ / "assets" / "scenes");
  write("assets/scenes/build.json", R"({"scenes": ["Pipe"]})");
  // Nothing ever writes to this pipe. Opening a pipe for reading normally waits until a writer
  // appears, so a reader has to look at the kind of file before it opens it.
  ASSERT_EQ(mkfifo((dir_ / "assets" / "scenes" / "Pipe.json").c_str(), 0644), 0);
  const std::string assets = (dir_ / "assets").string();
  // This string hides the fixture's sim() within the test. It leaves out --assets because the case
  // with the pipe brings its own folder.
  const std::string sim =
      std::string(BROADSIDE_SIM) + " --settings-dir " + (dir_ / "settings").string();
  // The same kind of obstacle gives two statuses: the runner ends with 2 for input it cannot use,
  // while the checker ends with 1, as it does for other faults in the data.
  const struct {
    std::string command;
    int status;
    const char* message;
  } cases[] = {
      {sim + " --scenario /dev/zero", 2, "/dev/zero: not a regular file"},
      {sim + " --replay /dev/zero", 2, "/dev/zero: not a regular file"},
      {sim + " --scenario " + dir_.string(), 2, "a folder, not a file"},
      {sim + " --assets " + assets + " --scene Pipe", 2, "Pipe.json: not a regular file"},
      {std::string(BROADSIDE_CHECK) + " --allow-unused --assets " + assets, 1,
       "Pipe.json: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // timeout ends a command that is still running after 60 seconds and then returns 124, which
    // matches neither expected status. Standard input is empty, so nothing can wait on the
    // terminal either.
    const Result r = run("timeout 60 " + c.command + " </dev/null");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(Tools, ScenarioRunsEndToEnd) {
  // One run through the main kinds of step, with four dumps to compare. The order counts: "frozen"
  // is taken after two seconds with time stopped, "edited" after a call, a field change, a spawn
  // and a move, and "next" after another scene has replaced the first. dt is set to 0.02 so that
  // frame counts come out whole.
  const json s = {
      {"dt", 0.02},
      {"seed", 7},
      {"settings", {{"stage", 3}}},
      {"steps",
       {{{"load", "Demo"}},
        {{"seconds", 3}},
        {{"dump", "running"}},
        {{"call", {{"object", "Announcer"}, {"type", "DemoAnnouncer"}, {"op", "Freeze"}}}},
        {{"seconds", 2}},
        {{"dump", "frozen"}},
        {{"call",
          {{"object", "Announcer"}, {"type", "DemoAnnouncer"}, {"op", "Say"}, {"arg", "hello"}}}},
        {{"set",
          {{"object", "Sources/BirdSource"},
           {"type", "DemoSpawner"},
           {"field", "Period"},
           {"value", 9}}}},
        {{"spawn", {{"template", "Demo_Gold"}, {"position", {1, 2, 3}}, {"name", "Extra"}}}},
        {{"move", {{"object", "Extra"}, {"position", {4, 5, 6}}}}},
        {{"dump", "edited"}},
        {{"call", {{"object", "Announcer"}, {"type", "DemoAnnouncer"}, {"op", "Thaw"}}}},
        {{"until", {{"object", "Extra"}, {"active", true}}}, {"within", 1}},
        {{"load", 1}},
        {{"dump", "next"}}}}};
  const Result r = scenario(s);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = r.dumps();
  // The checks below index the dumps in step order, so a missing one has to stop the test here.
  ASSERT_EQ(dumps.size(), 4u) << r.out;

  const json& running = dumps[0];
  EXPECT_EQ(running["label"], "running");
  EXPECT_EQ(running["scene"], "Demo");
  EXPECT_EQ(running["buildIndex"], 0);
  EXPECT_EQ(running["timeScale"], 1);
  EXPECT_EQ(running["settings"]["stage"], 3);
  EXPECT_EQ(running["score"], 0);
  EXPECT_NEAR(running["time"].get<double>(), 3.0, 0.05);
  EXPECT_NE(findObject(running, "Sources/BirdSource"), nullptr);
  EXPECT_FALSE(running["log"].empty());

  const json& frozen = dumps[1];
  // Freeze stops game time but not the frames. The "seconds" step still runs 2 / 0.02 = 100
  // frames, so the frame number grows by 100 while the time stays exactly equal.
  EXPECT_EQ(frozen["timeScale"], 0);
  EXPECT_EQ(frozen["time"], running["time"]);
  EXPECT_EQ(frozen["frame"].get<int>(), running["frame"].get<int>() + 100);

  const json& edited = dumps[2];
  // The log must hold "hello" alone, although the first dump's log was not empty: a dump shows
  // what was logged since the one before it, not since the start.
  EXPECT_EQ(edited["log"], json::array({"hello"}));
  // The step gave the integer 9 and the field is compared with 9.0. The JSON library compares
  // numbers by value across the two kinds, so the check does not depend on how the field is
  // printed.
  EXPECT_EQ(findObject(edited, "Sources/BirdSource")->at("components")["DemoSpawner"]["Period"],
            9.0);
  const json* extra = findObject(edited, "Extra");
  ASSERT_NE(extra, nullptr);
  // The spawn put Extra at 1, 2, 3; these are the numbers of the move step after it. The tag was
  // given by no step and comes with the template.
  EXPECT_EQ(extra->at("position"), json({4.0, 5.0, 6.0}));
  EXPECT_EQ(extra->at("tag"), "Gold_01_Tag");

  // The step {"load": 1} picks a scene by its build index, here DemoEnd. Extra was spawned into
  // the old scene and must not survive the change.
  EXPECT_EQ(dumps[3]["scene"], "DemoEnd");
  EXPECT_EQ(dumps[3]["buildIndex"], 1);
  EXPECT_EQ(findObject(dumps[3], "Extra"), nullptr);
}

// --scene takes a build index here and a name in the hash test below.
TEST_F(Tools, SceneRunPrintsOneDump) {
  const Result r = sim("--scene 0 --seconds 2 --seed 3 --dump");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"], "Demo");
  // No dt is given, so this fixes the default step as well: 2 seconds make 120 frames, 60 to the
  // second.
  EXPECT_EQ(dumps[0]["frame"], 120);
}

// --hash prints a hash of the state at each whole second of game time: equal for equal runs,
// different once the state differs.
TEST_F(Tools, HashesTheStateEverySecond) {
  // The hash lines are JSON objects like the dumps, so dumps() reads them too: one for each of the
  // three seconds, numbered from 1.
  const Result a = sim("--scene Demo --seconds 3 --seed 3 --hash");
  ASSERT_EQ(a.status, 0) << a.err;
  const auto lines = a.dumps();
  ASSERT_EQ(lines.size(), 3u) << a.out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]["second"], i + 1);
    EXPECT_EQ(lines[i]["hash"].get<std::string>().size(), 16u);
  }
  EXPECT_NE(lines[0]["hash"], lines[1]["hash"]);
  // Compares the whole output, so a run that drifts apart only in its last second is noticed as
  // well. The next line makes sure that the hash depends on the scene and is not the same for any
  // run.
  EXPECT_EQ(sim("--scene Demo --seconds 3 --seed 3 --hash").out, a.out);
  EXPECT_NE(sim("--scene DemoEnd --seconds 3 --seed 3 --hash").out, a.out);
}

TEST_F(Tools, StoredSettingsSurviveARestartOfTheRunner) {
  // The first run takes no step at all. Its settings come from the scenario and have to be on disk
  // by the time the process ends.
  ASSERT_EQ(
      scenario({{"seed", 1}, {"settings", {{"HighScoreBoard", 1200}}}, {"steps", json::array()}})
          .status,
      0);
  // A new process with the same settings folder and no settings of its own. The comparison is with
  // the whole object, so a further stored key would fail it too.
  const Result r = scenario({{"seed", 1}, {"steps", {{{"dump", "later"}}}}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dumps().at(0)["settings"], json({{"HighScoreBoard", 1200}}));
}

// The warning about an unreadable settings file is written while the world is being made, before
// the runner listens: it still reaches the error stream and the first dump.
TEST_F(Tools, AnUnreadableSettingsFileIsReported) {
  // The broken file has to lie in the folder that sim() names with --settings-dir, under the name
  // the runner reads.
  std::filesystem::create_directories(dir_ / "settings");
  write("settings/settings.json", "{not json");
  const Result r = scenario({{"seed", 1}, {"steps", {{{"dump", "first"}}, {{"dump", "second"}}}}});
  // Unreadable settings are worth a warning, not a failure: the scenario runs to its end and the
  // status is 0.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: Settings file "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("is unreadable (not valid JSON)"), std::string::npos) << r.err;
  const auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  // The warning is the first entry of the first dump. The second dump must be empty, since entries
  // already shown are not repeated.
  ASSERT_FALSE(dumps[0]["log"].empty());
  EXPECT_NE(dumps[0]["log"][0].get<std::string>().find("is unreadable"), std::string::npos);
  EXPECT_EQ(dumps[1]["log"], json::array());
}

// Two failure statuses are told apart: 1 when a step could not be carried out, 2 when the file or
// the command line is unusable. So an unknown step gives 2, although its message names a step,
// while a scene or an object that does not exist gives 1.
TEST_F(Tools, ExitStatusTellsWhatWentWrong) {
  struct Case {
    const char* what;
    json steps;
    int status;
    const char* message;
  };
  // Steps are counted from 0, so "step 1" in a message is the one after the load. The messages are
  // fragments to be found in the error text; the one about insets breaks off before the end of its
  // sentence.
  const std::vector<Case> cases = {
      {"missing object",
       {{{"load", "Demo"}},
        {{"call", {{"object", "Nope"}, {"type", "DemoAnnouncer"}, {"op", "Freeze"}}}}},
       1,
       "step 1 (call) failed: no object named \"Nope\""},
      {"condition not reached",
       {{{"load", "Demo"}}, {{"until", {{"object", "Ghost"}}}, {"within", 0.5}}},
       1,
       "step 1 (until) failed"},
      {"scene not in the build list", {{{"load", "Nowhere"}}}, 1, "step 0 (load) failed"},
      {"wrong argument",
       {{{"load", "Demo"}},
        {{"call",
          {{"object", "Announcer"}, {"type", "DemoAnnouncer"}, {"op", "Say"}, {"arg", 5}}}}},
       1,
       "takes a string"},
      {"unknown step", {{{"load", "Demo"}}, {{"fly", 1}}}, 2, "step 1: unknown step \"fly\""},
      {"insets past any screen",
       {{{"load", "Demo"}}, {{"insets", {0, 1e300, 0, 0}}}},
       1,
       "step 1 (insets) failed: takes [left, right, bottom, top] in pixels, none negative nor"},
  };
  for (const Case& c : cases) {
    const Result r = scenario({{"seed", 1}, {"steps", c.steps}});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
  // Faults outside any step: a missing file, a number that is none, an unknown scene and a file
  // that is not JSON. A scene unknown to --scene gives 2, where the same mistake in a "load" step
  // gives 1.
  EXPECT_EQ(sim("--scenario " + (dir_ / "absent.json").string()).status, 2);
  EXPECT_EQ(sim("--scene Demo --seconds lots").status, 2);
  EXPECT_EQ(sim("--scene NoSuchScene").status, 2);
  EXPECT_EQ(sim("--scenario " + write("bad.json", "{not json").string()).status, 2);
}

// Scenario files written by someone else: every wrong member, every number out of range and every
// runaway count is a failed step (1) or an unusable file (2) with a message naming what is wrong,
// never a crash and never a silent no-op.
TEST_F(Tools, HostileScenariosFailWithAMessage) {
  // The two depths hit different limits. Twenty levels are within the 256 a file may have, so the
  // file is read and it is the dump step that refuses the label, at 16. The second goes far past
  // 256 and the file itself is refused.
  const std::string deepLabel = std::string(20, '[') + std::string(20, ']');
  const std::string deepFile = std::string(100000, '[') + std::string(100000, ']');
  // The scenario is raw text, not a json value as above, because some cases cannot be built as
  // one: a key given twice, for example, or a number too large for a double.
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* message;
  };
  // The numbers are picked to catch careless conversions. 4294967298 is 2^32 + 2 and would turn
  // into index 2 if cut to 32 bits; 18446744073709551615 is 2^64 - 1 and would read as -1 if
  // signed. 1e39 fits a double but not a float. 9223372036854775807 is the largest signed 64-bit
  // value, so adding one frame to it would overflow. 1e300 is finite but no integer type can hold
  // it as a count of frames.
  const std::vector<Case> cases = {
      {"until.object a number", R"({"steps": [{"load": "Demo"}, {"until": {"object": 5}}]})", 1,
       "step 1 (until) failed: \"object\" must be a string"},
      {"until.active a number",
       R"({"steps": [{"load": "Demo"}, {"until": {"object": "Announcer", "active": 1}}]})", 1,
       "step 1 (until) failed: \"active\" must be true or false"},
      {"until.scene a number", R"({"steps": [{"until": {"scene": 2}}]})", 1,
       "step 0 (until) failed: \"scene\" must be a string"},
      {"within a string",
       R"({"steps": [{"load": "Demo"}, {"until": {"object": "Ghost"}, "within": "soon"}]})", 1,
       "step 1 (until) failed: \"within\" must be a number"},
      {"spawn.template a number", R"({"steps": [{"load": "Demo"}, {"spawn": {"template": 3}}]})", 1,
       "step 1 (spawn) failed: \"template\" must be a string"},
      {"spawn.position out of range",
       R"({"steps": [{"load": "Demo"}, {"spawn": {"template": "Demo_Gold", "position": [1e39, 0, 0]}}]})",
       1, "step 1 (spawn) failed: \"position\" must be [x, y, z]"},
      {"call.type a number",
       R"({"steps": [{"load": "Demo"}, {"call": {"object": "Announcer", "type": 1, "op": "Say"}}]})",
       1, "step 1 (call) failed: \"type\" must be a string"},
      {"call.op missing",
       R"({"steps": [{"load": "Demo"}, {"call": {"object": "Announcer", "type": "DemoAnnouncer"}}]})",
       1, "step 1 (call) failed: \"op\" must be a string"},
      {"set.field an array",
       R"({"steps": [{"load": "Demo"}, {"set": {"object": "Announcer", "type": "DemoAnnouncer", "field": []}}]})",
       1, "step 1 (set) failed: \"field\" must be a string"},
      {"move.object a flag",
       R"({"steps": [{"load": "Demo"}, {"move": {"object": true, "position": [0, 0, 0]}}]})", 1,
       "step 1 (move) failed: \"object\" must be a string"},
      {"frames a string", R"({"steps": [{"frames": "10"}]})", 1,
       "step 0 (frames) failed: takes a count"},
      {"seconds beyond any frame count", R"({"steps": [{"load": "Demo"}, {"seconds": 1e300}]})", 1,
       "step 1 (seconds) failed: the scenario would run past its limit of 1000000 frames"},
      {"frames beyond the limit", R"({"steps": [{"frames": 9223372036854775807}]})", 1,
       "step 0 (frames) failed: the scenario would run past its limit"},
      {"within beyond any frame count",
       R"({"steps": [{"load": "Demo"}, {"until": {"object": "Ghost"}, "within": 1e300}]})", 1,
       "step 1 (until) failed: \"within\": the scenario would run past its limit"},
      {"build index past 32 bits", R"({"steps": [{"load": 4294967298}]})", 1,
       "step 0 (load) failed: no scene at build index 4294967298"},
      {"build index of 64 bits", R"({"steps": [{"load": 18446744073709551615}]})", 1,
       "no scene at build index 18446744073709551615"},
      {"a label nested deep", R"({"steps": [{"dump": )" + deepLabel + "}]}", 1,
       "step 0 (dump) failed: a label nests at most 16 levels"},
      {"a file nested deep", deepFile, 2, "nested deeper than 256 levels"},
      {"a number past a double", R"({"steps": [{"frames": 1e400}]})", 2,
       "s.json: /steps/0/frames: bad JSON: [json.exception.out_of_range.406]"},
      {"a key twice", R"({"steps": [], "steps": [{"frames": 1}]})", 2,
       "s.json: /steps: bad JSON: the key \"steps\" is given twice"},
      {"dt above a second", R"({"dt": 100000, "steps": [{"frames": 1}]})", 2,
       "\"dt\" must be a number above 0 and at most 1 s"},
      {"dt not a number", R"({"dt": "fast", "steps": []})", 2, "\"dt\" must be a number"},
  };
  for (const Case& c : cases) {
    // The file name matters: some expected messages begin with "s.json: ". The seed comes from the
    // command line because the texts do not carry one.
    const Result r = sim("--seed 1 --scenario " + write("s.json", c.text).string());
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }

  // The limit is the runner's to set, and a run that reaches it says so.
  const std::string tenFrames = write("ten.json", R"({"steps": [{"frames": 10}]})").string();
  // The limit is inclusive: ten frames under a limit of 10 pass.
  EXPECT_EQ(sim("--max-frames 10 --seed 1 --scenario " + tenFrames).status, 0);
  // One less and the step fails. The message counts "10 more", the whole step and not just the
  // frame in excess.
  const Result stopped = sim("--max-frames 9 --seed 1 --scenario " + tenFrames);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(
      stopped.err.find("limit of 9 frames (10 more asked for; --max-frames raises the limit)"),
      std::string::npos)
      << stopped.err;
  // write() returns the path of the file it made, so its parent is an existing folder, given here
  // where a scenario file belongs.
  EXPECT_EQ(sim("--scenario " + write("dir.json", "").parent_path().string()).status, 2);
  // The same 1e300 is a failed step (1) inside a scenario, but an unusable option (2) on the
  // command line.
  EXPECT_EQ(sim("--scene Demo --seconds 1e300").status, 2);
}

// A small HUD: a button bound to an operation, a panel that blocks it when shown, and a pad.
const json kHud = {
    {"objects",
     {{{"name", "Announcer"}, {"components", {{"DemoAnnouncer", json::object()}}}},
      {{"name", "HUD"},
       {"components", {{"Canvas", json::object()}}},
       {"children",
        {{{"name", "Fire"},
          {"components",
           {{"Rect", {{"position", {300, 0, 0}}, {"width", 200}, {"height", 200}}},
            {"Image", json::object()},
            {"Button",
             {{"onPress",
               {{{"object", "Announcer"},
                 {"type", "DemoAnnouncer"},
                 {"op", "Say"},
                 {"arg", "pressed"}}}},
              {"onClick",
               {{{"object", "Announcer"},
                 {"type", "DemoAnnouncer"},
                 {"op", "Say"},
                 {"arg", "clicked"}}}}}}}}},
         {{"name", "Pad"},
          {"components",
           {{"Rect", {{"position", {-500, -200, 0}}, {"width", 300}, {"height", 300}}},
            {"Image", json::object()},
            {"TouchPad", json::object()}}}},
         {{"name", "Shade"},
          {"active", false},
          {"components",
           {{"Rect", {{"width", 1920}, {"height", 1080}}}, {"Image", json::object()}}}}}}}}}};

TEST_F(Tools, TheScreenAndTheQualityLevelAreChosenOnTheCommandLine) {
  // The file is written once and shared by the good and the bad options below. Since it works with
  // the good ones, a status of 2 later on can only come from the option.
  const std::string steps =
      write("hud.json", json({{"seed", 1}, {"steps", {{{"scene", kHud}}, {{"dump", "d"}}}}}).dump())
          .string();
  // The rectangles are x, y, width and height in pixels. For 1920x1080 the centre is 960, 540, so
  // x = 960 + 300 - 100 = 1160 and y = 540 - 100 = 440. At 2400 wide the centre moves to 1200 and
  // x to 1400; at 1440 high it moves to 720 and y to 620. The size stays 200 in these three cases,
  // so one unit is one pixel in them.
  const struct {
    const char* options;
    json fire;  // the button's screen rectangle: 300 units right of the centre, 200 square
    int quality;
  } cases[] = {
      {"", {1160.0, 440.0, 200.0, 200.0}, 3},  // 1920x1080 and the default level
      {"--size 2400x1080 --quality 0", {1400.0, 440.0, 200.0, 200.0}, 0},
      {"--size 1920x1440 --quality 5", {1160.0, 620.0, 200.0, 200.0}, 5},  // 4:3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const Result r = sim(std::string(c.options) + " --scenario " + steps);
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = r.dumps().at(0);
    const json* fire = findObject(dump, "HUD/Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->at("components")["Rect"]["screenRect"], c.fire);
    EXPECT_EQ(dump["quality"], c.quality);
  }
  // Values just past the accepted ones and values of the wrong form. Quality 0 and 5 work above,
  // so 6 and -1 mark both ends of the range. Insets have to be finite, and 1e39 is finite as a
  // double but too large for a float.
  for (const char* bad :
       {"--size 0x720", "--size 1280", "--size 12x", "--quality 6", "--quality -1",
        "--quality high", "--insets inf,0,0,0", "--insets 0,0,nan,0", "--insets 0,0,0,1e39"}) {
    EXPECT_EQ(sim(std::string(bad) + " --scenario " + steps).status, 2) << bad;
  }
}

TEST_F(Tools, SailSetsOffFromTheShopWhereABareSceneWaits) {
  // No --assets here, so the runner uses its default data and not the demo scenes. The same
  // command is run twice, the second time with --sail added, so that option is the only difference
  // between the two dumps.
  const std::string sim = std::string(BROADSIDE_SIM) + " --quiet --seed 2 --settings-dir " +
                          (dir_ / "settings").string() + " --scene 2 --seconds 3 --dump";
  const Result bare = run(sim);
  ASSERT_EQ(bare.status, 0) << bare.err;
  const json waiting = bare.dumps().at(0);
  // Time stands still while the shop is open, and the Return_Button being shown tells that it is
  // this wait and not some other pause.
  EXPECT_EQ(waiting["timeScale"], 0) << "a bare stage waits in its shop";
  EXPECT_TRUE(bs::test::shown(waiting, "Kit/HUD/ShopControl/Shop/Return_Button"));

  const Result sailed = run(sim + " --sail");
  ASSERT_EQ(sailed.status, 0) << sailed.err;
  const json sailing = sailed.dumps().at(0);
  EXPECT_EQ(sailing["timeScale"], 1);
  EXPECT_FALSE(bs::test::shown(sailing, "Kit/HUD/ShopControl/Shop/Return_Button"));
  // The seconds have to count from the moment play begins. If they included the wait in the shop,
  // less than 2.9 seconds of game time could have passed.
  EXPECT_GE(sailing["time"].get<double>(), 2.9) << "three seconds of play after setting sail";

  // --sail is refused both without a scene and together with --autoplay, with the status for a
  // wrong command line.
  EXPECT_EQ(run(std::string(BROADSIDE_SIM) + " --sail").status, 2) << "--sail needs a stage";
  EXPECT_EQ(run(std::string(BROADSIDE_SIM) + " --autoplay --sail").status, 2);
  const Result help = run(std::string(BROADSIDE_SIM) + " --help");
  EXPECT_NE(help.out.find("--sail"), std::string::npos) << help.out;
}

TEST_F(Tools, PointerStepsGoThroughTheUserInterface) {
  // The "started" dump is there to empty the log: the announcer's own message goes into it, and
  // the later dumps can be compared with exactly the words the button logs. The pad is held across
  // the "held" dump and let go with 0, 0 before "released".
  const json s = {
      {"seed", 1},
      {"steps",
       {{{"scene", kHud}},
        {{"frames", 1}},  // the announcer starts and says so
        {{"dump", "started"}},
        {{"click", "Fire"}},
        {{"pad", {0.6, 0.8}}},
        {{"dump", "held"}},
        {{"press", "Fire"}},
        {{"release", "Fire"}},
        {{"pad", {0, 0}}},
        {{"dump", "released"}},
        {{"set",
          {{"object", "Fire"}, {"type", "Button"}, {"field", "interactable"}, {"value", false}}}},
        {{"click", "Fire"}},
        {{"dump", "disabled"}}}}};
  const Result r = scenario(s);
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 4u);
  // Drops the "started" dump, so from here index 0 is "held", 1 is "released" and 2 is "disabled".
  dumps.erase(dumps.begin());
  // One click gives both entries in this order, as onPress fires when the button goes down and
  // onClick when it is let go. The separate press and release steps must log the same pair in the
  // next dump.
  EXPECT_EQ(dumps[0]["log"], json({"pressed", "clicked"}));
  const json* pad = findObject(dumps[0], "HUD/Pad");
  ASSERT_NE(pad, nullptr);
  const json vector = pad->at("components")["TouchPad"]["vector"];
  // 0.6, 0.8 has length 1 (0.36 + 0.64), a full push to the side. The comparison allows a small
  // error, while the released pad below has to be exactly zero.
  EXPECT_NEAR(vector[0].get<double>(), 0.6, 1e-3);
  EXPECT_NEAR(vector[1].get<double>(), 0.8, 1e-3);
  EXPECT_EQ(dumps[1]["log"], json({"pressed", "clicked"}));
  EXPECT_EQ(findObject(dumps[1], "HUD/Pad")->at("components")["TouchPad"]["vector"],
            json({0.0, 0.0}));
  // A button that is not interactable logs neither entry, yet the click step itself succeeds: the
  // run ended with status 0.
  EXPECT_EQ(dumps[2]["log"], json::array());
  EXPECT_EQ(findObject(dumps[2], "HUD/Fire")->at("components")["Button"]["interactable"], false);

  // Shade is part of the scene but starts inactive. A click step aimed at it must fail and say so,
  // not pass with no effect.
  const json blocked = {{"seed", 1}, {"steps", {{{"scene", kHud}}, {{"click", "Shade"}}}}};
  const Result hidden = scenario(blocked);
  EXPECT_EQ(hidden.status, 1);
  EXPECT_NE(hidden.err.find("step 1 (click) failed: no active object named \"Shade\""),
            std::string::npos)
      << hidden.err;
}

TEST_F(Tools, AdvertStepsReachTheAdvertisingService) {
  // The last step is meant to fail: with no advert open there is nothing to close. The steps
  // before it still count, and their dump is checked below.
  const Result r = scenario({{"seed", 1},
                             {"steps",
                              {{{"scene", kHud}},
                               {{"adverts", {{"fill", false}}}},
                               {{"dump", "d"}},
                               {{"advert", "close"}}}}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("step 3 (advert) failed: no advert is open"), std::string::npos) << r.err;
  // What was dumped before the failing step has been printed all the same, so a failed run can
  // still be examined.
  const auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 1u);
  // Turning fill off neither counts as a show nor opens an advert, and the sound is not paused. A
  // null under "open" means that none is on screen.
  EXPECT_EQ(dumps[0]["adverts"],
            json({{"interstitialShows", 0}, {"rewardedShows", 0}, {"open", nullptr}}));
  EXPECT_EQ(dumps[0]["audioPaused"], false);
}

TEST_F(Tools, ScenarioFromStandardInput) {
  // "-" in place of a file name makes the runner read the scenario from standard input. The single
  // quotes keep the JSON's double quotes from the shell, and the status of a pipeline is that of
  // its last command, here the runner.
  const Result r =
      run("echo '{\"seed\": 2, \"steps\": [{\"load\": \"Demo\"}, {\"dump\": \"x\"}]}' | " +
          std::string(BROADSIDE_SIM) + " --assets " + kDemoAssets + " --settings-dir " +
          (dir_ / "s").string() + " --scenario -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dumps().at(0)["label"], "x");
}

}  // namespace
