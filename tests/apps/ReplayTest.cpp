// Replays through the real binary: every stage the pilot plays is recorded in the settings
// folder and plays back to the same outcome and score; a recording changed by one input is
// reported where the game first differs; a file that cannot be played is refused with its
// reason and leaves the stored settings as they were.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = bs::test::ToolResult;

// Reads in binary, so comparing two results compares the files byte for byte. A file that does not
// open gives an empty string, not an error, so a caller that compares two reads must first know
// the file was there.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at newlines and drops them. The newline that ends the last line adds no empty entry, and
// an empty or absent file gives an empty vector.
std::vector<std::string> lines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(readFile(p));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class Replay : public bs::test::ToolTest {
 protected:
  fs::path settings() const { return dir_ / "settings"; }
  fs::path replays() const { return settings() / "replays"; }

  // Each call in a test uses the same settings folder, so the recordings of one call are there for
  // the steps that follow.
  Result autoplay(const std::string& args) {
    return run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " + settings().string() +
               " --autoplay " + args);
  }
  // Without `extra` no settings folder is named, so what the replay knows of the run comes from
  // the recording itself.
  Result replay(const fs::path& file, const std::string& extra = "") {
    return run(std::string(BROADSIDE_SIM) + " --quiet " + extra + " --replay " + file.string());
  }
};

TEST_F(Replay, EveryStageOfAPlayThroughReplaysToItsOutcomeAndScore) {
  const Result played = autoplay("--seed 3");
  ASSERT_EQ(played.status, 0) << played.err;
  auto stages = played.dumps();
  stages.pop_back();  // the summary
  ASSERT_EQ(stages.size(), 5u) << played.out;

  for (std::size_t i = 0; i < stages.size(); ++i) {
    const json& stage = stages[i];
    SCOPED_TRACE(stage["scene"].get<std::string>());
    const fs::path run = replays() / ("run-00000" + std::to_string(i + 1) + ".jsonl");
    ASSERT_TRUE(fs::exists(run));
    EXPECT_EQ(lines(run).front(), R"({"replay":4})");  // the version first
    const Result r = replay(run);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const json line = r.dumps().at(0);
    EXPECT_EQ(line["scene"], stage["scene"]);
    EXPECT_EQ(line["outcome"], stage["outcome"]);
    EXPECT_EQ(line["score"], stage["score"]);  // scores carry over: stage 2 starts from stage 1's
    EXPECT_EQ(line["matches"], true);
    // Each stage's best run is kept beside the numbered runs.
    EXPECT_EQ(readFile(replays() / ("best-" + stage["scene"].get<std::string>() + ".jsonl")),
              readFile(run));
  }
}

// One scenario makes two recordings. The first sails stage "3", steers and shoots for five seconds
// and gives up with Back_Button, which counts as lost. The second sails "2" and is cut off by
// loading build index 1 in mid-play, which counts as left.
TEST_F(Replay, ALostRunReplaysLostAndARunLeftMidwayReplaysToWhereItWasLeft) {
  const auto scenario = write("give-up.json", R"({"seed": 5, "steps": [
    {"load": "3"}, {"until": {"object": "Return_Button"}, "within": 10}, {"click": "Return_Button"},
    {"pad": [1, 0]}, {"seconds": 3}, {"press": "Shot_Button"}, {"seconds": 2},
    {"click": "Back_Button"}, {"frames": 3},
    {"load": "2"}, {"until": {"object": "Return_Button"}, "within": 10}, {"click": "Return_Button"},
    {"seconds": 2}, {"load": 1}, {"frames": 2}]})");
  const Result r = run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
                       settings().string() + " --scenario " + scenario.string());
  ASSERT_EQ(r.status, 0) << r.err;
  const struct {
    const char* file;
    const char* outcome;
  } runs[] = {{"run-000001.jsonl", "lost"}, {"run-000002.jsonl", "left"}};
  for (const auto& expected : runs) {
    SCOPED_TRACE(expected.file);
    const Result back = replay(replays() / expected.file);
    ASSERT_EQ(back.status, 0) << back.err << back.out;
    EXPECT_EQ(back.dumps().at(0)["outcome"], expected.outcome);
    // "recorded" is the ending the file claims, while the line above checks the ending the replay
    // came to. Checking both shows that neither is simply missing or different.
    EXPECT_EQ(back.dumps().at(0)["recorded"]["outcome"], expected.outcome);
  }
}

TEST_F(Replay, ARecordingAlteredByOneInputIsReportedAtTheFirstSecondThatDiffers) {
  ASSERT_EQ(autoplay("--scene 2 --seed 1").status, 0);
  std::vector<std::string> file = lines(replays() / "run-000001.jsonl");
  // Move one tap, half a minute into the stage, elsewhere on the screen.
  std::uint64_t alteredFrame = 0;
  // Changes the first tap at frame 1800 or later, which is 30 s at 60 frames a second. The test
  // for "down" must come first: lines of other kinds need not have an "f", and reading a number
  // from a missing one throws. `line` is a reference, so the dump replaces the entry in `file`,
  // and the break keeps it to one change.
  for (std::string& line : file) {
    json j = json::parse(line);
    if (!j.contains("down") || j["f"].get<std::uint64_t>() < 1800) continue;
    alteredFrame = j["f"].get<std::uint64_t>();
    // "down" holds [pointer, x, y], so index 1 moves the tap sideways and leaves its height alone.
    j["down"][1] = j["down"][1].get<double>() + 300;
    line = j.dump();
    break;
  }
  // Zero means that no tap was late enough, and the rest would then replay an unchanged file.
  ASSERT_GT(alteredFrame, 0u);
  // The moment to name: the first state hash recorded at or after the altered frame.
  std::string expected;
  // A difference can show no earlier than the next stored hash. With hashes at frames 1800 and
  // 1860, a tap altered at 1830 is reported at 1860.
  for (const std::string& line : file) {
    const json j = json::parse(line);
    if (j.contains("hash") && j["f"].get<std::uint64_t>() >= alteredFrame) {
      expected = "at " + std::to_string(j["t"].get<int>()) + " s of play (frame " +
                 std::to_string(j["f"].get<std::uint64_t>()) + ")";
      break;
    }
  }
  std::string text;
  for (const std::string& line : file) text += line + "\n";
  const Result r = replay(write("altered.jsonl", text));
  // Status 1 means the file played but came out differently; a file that is refused gives 2.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("differs from the recording " + expected), std::string::npos)
      << r.err << "\nexpected " << expected;
  EXPECT_EQ(r.dumps().at(0)["matches"], false);
}

// A phone's notch moves the interface in from the screen's edges, and the taps with it: the
// recording keeps the insets the run started with and every change of them (the phone turned
// the other way up), so the replay lays out as the run did and plays to the same end. Without
// them the same taps land elsewhere.
TEST_F(Replay, ARunWithInsetsReplaysToTheSameEndAndNeedsThem) {
  const Result played = autoplay("--scene 2 --seed 1 --insets 330,0,60,0");
  ASSERT_EQ(played.status, 0) << played.err;
  const fs::path pilot = replays() / "run-000001.jsonl";
  const auto scenario = write("turned.json", R"({"seed": 4, "steps": [
    {"load": "2"}, {"until": {"object": "Return_Button"}, "within": 10},
    {"click": "Cannon_General_Button"}, {"click": "Return_Button"},
    {"seconds": 1}, {"insets": [0, 330, 0, 60]}, {"seconds": 1}, {"click": "Shot_Button"},
    {"seconds": 2}, {"insets": [330, 0, 60, 0]}, {"seconds": 1}, {"click": "Shot_Button"},
    {"seconds": 2}, {"load": 1}, {"frames": 2}]})");
  const Result turned = run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
                            settings().string() + " --scenario " + scenario.string());
  ASSERT_EQ(turned.status, 0) << turned.err;
  const fs::path turnedRun = replays() / "run-000002.jsonl";

  const json start = json::parse(lines(pilot).at(1))["start"];
  EXPECT_EQ(start["insets"], json::parse("[330, 0, 60, 0]"));
  int changes = 0;
  for (const std::string& line : lines(turnedRun)) changes += json::parse(line).contains("insets");
  EXPECT_EQ(changes, 2) << "two changes of the insets, after the start's none";

  for (const fs::path& file : {pilot, turnedRun}) {
    SCOPED_TRACE(file.filename().string());
    const Result r = replay(file);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.dumps().at(0)["matches"], true);
    EXPECT_EQ(r.dumps().at(0)["outcome"], file == pilot ? "won" : "left");

    // The same inputs on the whole screen.
    std::string text;
    for (const std::string& line : lines(file)) {
      json j = json::parse(line);
      if (j.contains("start")) j["start"].erase("insets");
      if (!j.contains("insets")) text += j.dump() + "\n";
    }
    const Result bare = replay(write("bare.jsonl", text));
    EXPECT_EQ(bare.status, 1) << bare.err;
    EXPECT_NE(bare.err.find("differs from the recording"), std::string::npos) << bare.err;
  }
}

// The player's options are stored settings, so a run records them at its start with the others
// and replays with them: a left-handed run's taps land on the mirrored controls again, and the
// same run replayed right-handed is reported as differing.
TEST_F(Replay, ARunReplaysWithTheOptionsItWasPlayedWith) {
  const auto scenario = write("left-handed.json", R"({"seed": 4,
    "settings": {"Options_LeftHanded": 1, "Options_ReducedMotion": 1, "Options_MusicVolume": 30},
    "steps": [
    {"load": "3"}, {"until": {"object": "Return_Button"}, "within": 10}, {"click": "Return_Button"},
    {"pad": [0.5, 0]}, {"press": "Shot_Button"}, {"seconds": 6}, {"release": "Shot_Button"},
    {"seconds": 2}, {"load": 1}, {"frames": 2}]})");
  const Result played = run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
                            settings().string() + " --scenario " + scenario.string());
  ASSERT_EQ(played.status, 0) << played.err;
  const fs::path recorded = replays() / "run-000001.jsonl";
  std::vector<std::string> file = lines(recorded);
  json start;
  for (const std::string& line : file) {
    // If no line has a "start", `start` stays null, for which contains() is false, so the
    // assertion below fails cleanly.
    if (const json j = json::parse(line); j.contains("start")) start = j["start"];
  }
  ASSERT_TRUE(start.contains("settings"));
  EXPECT_EQ(start["settings"]["Options_LeftHanded"], 1);
  EXPECT_EQ(start["settings"]["Options_ReducedMotion"], 1);

  const Result same = replay(recorded);
  ASSERT_EQ(same.status, 0) << same.err << same.out;
  EXPECT_EQ(same.dumps().at(0)["matches"], true);

  std::string righthanded;
  for (const std::string& line : file) {
    json j = json::parse(line);
    // This one option is the sole change of value, so a differing result can be put down to it.
    // Parsing and dumping the other lines may reorder their keys but keeps their meaning.
    if (j.contains("start")) j["start"]["settings"]["Options_LeftHanded"] = 0;
    righthanded += j.dump() + "\n";
  }
  const Result other = replay(write("right-handed.jsonl", righthanded));
  EXPECT_EQ(other.status, 1) << other.err << other.out;
}

// Auto-fire is recorded like any option: a run that only steered replays its shots whatever the
// watcher chose (their own settings say auto-fire off), and without it the run plays otherwise.
TEST_F(Replay, ARunWithAutoFireReplaysItsShotsWhateverTheWatchersOption) {
  const auto scenario = write("auto-fire.json", R"({"seed": 5,
    "settings": {"Options_AutoFire": 1},
    "steps": [
    {"load": "2"}, {"until": {"object": "Return_Button"}, "within": 10}, {"click": "Return_Button"},
    {"pad": [0.4, 0]}, {"seconds": 4}, {"pad": [-0.4, 0]}, {"seconds": 3}, {"load": 1},
    {"frames": 2}]})");
  const Result played = run(std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
                            settings().string() + " --scenario " + scenario.string());
  ASSERT_EQ(played.status, 0) << played.err;
  const fs::path recorded = replays() / "run-000001.jsonl";
  const std::vector<std::string> file = lines(recorded);
  std::string byHand;
  for (const std::string& line : file) {
    json j = json::parse(line);
    if (j.contains("start")) {
      EXPECT_EQ(j["start"]["settings"]["Options_AutoFire"], 1);
      j["start"]["settings"]["Options_AutoFire"] = 0;
    }
    byHand += j.dump() + "\n";
  }
  const fs::path watcher = dir_ / "watcher";
  fs::create_directories(watcher);
  std::ofstream(watcher / "settings.json") << R"({"Options_AutoFire": 0})";
  const Result same = replay(recorded, "--settings-dir " + watcher.string());
  ASSERT_EQ(same.status, 0) << same.err << same.out;
  EXPECT_EQ(same.dumps().at(0)["matches"], true);
  const Result other = replay(write("by-hand.jsonl", byHand));
  EXPECT_EQ(other.status, 1) << other.err << other.out;
}

TEST_F(Replay, AFileThatCannotBePlayedIsRefusedAndTheSettingsStayAsTheyWere) {
  ASSERT_EQ(autoplay("--scene 4 --seed 2").status, 0);
  const std::vector<std::string> good = lines(replays() / "run-000001.jsonl");
  auto join = [](const std::vector<std::string>& ls) {
    std::string out;
    for (const auto& l : ls) out += l + "\n";
    return out;
  };
  auto withLine = [&](std::size_t i, const std::string& line) {
    std::vector<std::string> ls = good;
    ls.at(i) = line;
    return join(ls);
  };
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "empty, not a replay"},
      {"not JSON", "hello\n", "line 1: bad JSON"},
      {"no version", join({good.begin() + 1, good.end()}), "line 1: not a replay"},
      {"newer format", withLine(0, R"({"replay": 5})"), "recorded by a newer version of the game"},
      // Format 3 hashed the state another way: its hashes cannot be checked.
      {"older format", withLine(0, R"({"replay": 3})"),
       "recorded by an older version of the game (replay format 3; this build plays format 4)"},
      {"no start", join({good[0], good[2]}), "inputs before the \"start\" line"},
      {"start damaged", withLine(1, R"({"start": {"scene": "4"}})"),
       "line 2: no \"start.buildIndex\""},
      {"input damaged", withLine(3, R"({"f": 12, "down": [1, "x", 3]})"),
       "line 4: \"down[1]\" must be a number"},
      {"insets damaged", withLine(3, R"({"f": 12, "insets": [90, 0, 0]})"),
       "line 4: \"insets\" must be [left, right, bottom, top]"},
      {"cut short", good[0] + "\n" + good[1].substr(0, good[1].size() / 2) + "\n",
       "line 2: bad JSON"},
  };
  const fs::path stored = settings() / "settings.json";
  const std::string before = readFile(stored);
  ASSERT_FALSE(before.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write("bad.jsonl", c.text);
    const Result r = replay(file, "--settings-dir " + settings().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(file.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(readFile(stored), before);
  }
  // A good replay, even with the settings folder given, keeps to memory too.
  fs::remove_all(replays() / "best-4.jsonl");
  const Result r = replay(replays() / "run-000001.jsonl", "--settings-dir " + settings().string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(stored), before);
  EXPECT_FALSE(fs::exists(replays() / "best-4.jsonl"));
  EXPECT_FALSE(fs::exists(replays() / "run-000002.jsonl"));
}

// A recording runs within the frame bound of --max-frames (a scenario's; the window's is tested
// with the window), and
// one with no state hash to compare says that matching it proved nothing.
TEST_F(Replay, AReplayKeepsToItsFrameBoundAndSaysWhenItHadNothingToCompare) {
  ASSERT_EQ(autoplay("--scene 4 --seed 2").status, 0);
  const fs::path recorded = replays() / "run-000001.jsonl";
  const Result tooLong = replay(recorded, "--max-frames 100");
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.err.find("past the limit of 100 (--max-frames raises the limit)"),
            std::string::npos)
      << tooLong.err;
  // An end a million frames on is refused before a frame is played.
  std::string farEnd;
  for (const std::string& line : lines(recorded)) {
    json j = json::parse(line);
    if (j.contains("end")) j["end"]["frame"] = 2'000'000;
    farEnd += j.dump() + "\n";
  }
  const Result far = replay(write("far.jsonl", farEnd));
  EXPECT_EQ(far.status, 2);
  EXPECT_NE(far.err.find("past the limit of 1000000"), std::string::npos) << far.err;

  // Without its hashes a replay plays to its end, but matches nothing.
  std::string unhashed;
  for (const std::string& line : lines(recorded)) {
    json j = json::parse(line);
    if (j.contains("hash")) continue;
    if (j.contains("end")) j["end"].erase("hash");
    unhashed += j.dump() + "\n";
  }
  const Result bare = replay(write("unhashed.jsonl", unhashed));
  EXPECT_EQ(bare.status, 0) << bare.err;
  const json line = json::parse(bare.out);
  EXPECT_EQ(line["matches"], false);
  EXPECT_NE(line.value("note", "").find("no state hash to compare"), std::string::npos) << bare.out;
  EXPECT_NE(bare.err.find("no state hash to compare"), std::string::npos) << bare.err;
  const json full = json::parse(replay(recorded).out);
  EXPECT_EQ(full["matches"], true);
  EXPECT_FALSE(full.contains("note"));
}

// A recording's start keeps only the settings the game reads: a settings file full of other
// keys does not swell every recording.
TEST_F(Replay, ARecordingKeepsOnlyTheSettingsTheGameReads) {
  fs::create_directories(settings());
  json stored = {{"stage", 2}, {"Options_LeftHanded", 1}, {"HighScoreBoard", 5}};
  for (int i = 0; i < 1000; ++i) stored["Other_" + std::to_string(i)] = i;
  std::ofstream(settings() / "settings.json") << stored.dump();
  ASSERT_EQ(autoplay("--scene 4 --seed 2 --passive").status, 0);
  const json start = json::parse(lines(replays() / "run-000001.jsonl").at(1))["start"];
  EXPECT_EQ(start["settings"],
            json({{"stage", 2}, {"Options_LeftHanded", 1}, {"HighScoreBoard", 5}}));
}

// A stage whose settings and recording cannot be saved says so in its line and its exit status,
// rather than print the settings as if kept.
TEST_F(Replay, AStageThatCannotBeSavedSaysSo) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "settings") << "a file where the settings folder would be";
  const Result r = autoplay("--scene 4 --seed 2");  // won: the progress and best score change
  EXPECT_EQ(r.status, 3) << r.err;
  const json line = json::parse(r.out);
  EXPECT_EQ(line["saved"], false);
  const std::string why = line.value("saveError", "");
  EXPECT_NE(why.find("the settings could not be written to"), std::string::npos) << why;
  EXPECT_NE(why.find("Could not save the replay in " + replays().string() + ": cannot create"),
            std::string::npos)
      << why;
}

}  // namespace
