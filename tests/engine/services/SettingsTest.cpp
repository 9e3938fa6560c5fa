#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so contents can be compared exactly. A missing file
// reads as an empty string, the same as an empty one.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is on file before a store
// loads it. The parent directory has to exist already.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The saved file as JSON, read straight off disk without a store (whose load() tidies up).
nlohmann::json savedJson(const fs::path& dir) {
  // An absent or malformed file makes the parse throw, which fails the test.
  return nlohmann::json::parse(readFile(dir / "settings.json"));
}

// The directory must exist, or the iterator throws. The order of the results is unspecified, so
// callers with several files sort what they read.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with("settings.json.unreadable-")) {
      found.push_back(e.path());
    }
  }
  return found;
}

// Whether some entry at `level` mentions every one of `parts`.
bool logged(const Log& log, LogLevel level, std::initializer_list<std::string> parts) {
  // The parts must all occur in the same entry; finding them spread over several does not count.
  for (const LogEntry& e : log.entries()) {
    if (e.level != level) continue;
    bool all = true;
    for (const std::string& p : parts) all = all && e.text.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep test processes that run side by side out of each other's
    // files. Removing the directory first covers leftovers from a run that ended before TearDown
    // under the same id.
    root_ = fs::temp_directory_path() /
            ("bs-settings-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    dir_ = root_ / "data";
  }
  // Stores are locals of the test body, so their destructors have done any last write before the
  // directory is removed.
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path dir_;  // Not created: the store makes it on first write.
  Log log_;
};

TEST_F(SettingsTest, NeverWrittenReadsZero) {
  SettingsStore store(dir_, log_);
  store.load();
  EXPECT_EQ(store.get("volume"), 0);
  EXPECT_FALSE(store.has("volume"));
  EXPECT_TRUE(store.all().empty());
  EXPECT_FALSE(fs::exists(dir_));  // Reading alone creates nothing.
}

// Built without a directory, the store has nowhere to write, yet flush() still succeeds and clears
// the pending mark. Only real differences set it again: neither rewriting b as 2 nor erasing a
// missing key does.
TEST_F(SettingsTest, SetEraseAndPending) {
  SettingsStore store(log_);
  EXPECT_FALSE(store.persistent());
  store.set("b", 2);
  store.set("a", 0);  // Written as 0 is still written.
  EXPECT_TRUE(store.has("a"));
  EXPECT_TRUE(store.pending());
  EXPECT_EQ(store.all(), (std::map<std::string, int>{{"a", 0}, {"b", 2}}));

  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(store.pending());
  store.set("b", 2);
  EXPECT_FALSE(store.pending()) << "an unchanged value is not a change";
  store.erase("missing");
  EXPECT_FALSE(store.pending());
  store.erase("b");
  EXPECT_TRUE(store.pending());
  EXPECT_EQ(store.get("b"), 0);
  EXPECT_FALSE(store.has("b"));
}

// The extremes of int must come back unchanged. Neither dir_ nor the directory nested in it exists
// yet, so the first save has to create both levels.
TEST_F(SettingsTest, ValuesSurviveANewStore) {
  const int high = std::numeric_limits<int>::max();
  const int low = std::numeric_limits<int>::min();
  {
    SettingsStore store(dir_ / "nested", log_);
    store.load();
    store.set("high", high);
    store.set("low", low);
    store.set("volume", 7);
    EXPECT_TRUE(store.flush());
    store.set("volume", 8);  // Left for the destructor.
  }
  SettingsStore store(dir_ / "nested", log_);
  store.load();
  EXPECT_EQ(store.all(), (std::map<std::string, int>{{"high", high}, {"low", low}, {"volume", 8}}));
  EXPECT_FALSE(store.pending());
  EXPECT_TRUE(savedJson(dir_ / "nested").is_object());
  // A first load without a file and an ordinary save and load log nothing.
  EXPECT_TRUE(log_.entries().empty());
}

// A replay watched in the game holds the store: its settings are used, never written, and the
// player's come back as they were, pending change included, also when the game exits meanwhile.
TEST_F(SettingsTest, HeldValuesAreNeverWrittenAndThePlayersComeBack) {
  {
    SettingsStore store(dir_, log_);
    store.set("stage", 2);
    ASSERT_TRUE(store.flush());
    store.set("HighScoreBoard", 900);  // pending as the hold begins
    // The 900 is in memory but not on disk here. The hold has to remember both the value and that
    // it is unsaved, so that release() can restore it as pending and the next flush() can write
    // it.
    store.hold();
    store.erase("stage");
    store.set("HighScoreBoard", 5);
    store.set("replayOnly", 1);
    // Well past the one-second limit, so only the hold keeps this tick from writing. The flush()
    // after it reports success although it writes nothing either.
    store.tick(5.0);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"stage", 2}})) << "nothing written while held";
    store.release();
    EXPECT_EQ(store.all(), (std::map<std::string, int>{{"HighScoreBoard", 900}, {"stage", 2}}));
    EXPECT_TRUE(store.pending());
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"HighScoreBoard", 900}, {"stage", 2}}));

    store.hold();
    // Still held when the store is destroyed, so the destructor must not save the 7.
    store.set("stage", 7);
  }  // the exit, mid-replay
  EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"HighScoreBoard", 900}, {"stage", 2}}));
}

// load() takes the file as the whole truth: the unsaved key goes, and the pending mark with it.
TEST_F(SettingsTest, LoadReplacesUnsavedValues) {
  SettingsStore store(dir_, log_);
  store.set("kept", 1);
  ASSERT_TRUE(store.flush());
  store.set("dropped", 2);
  store.load();
  EXPECT_EQ(store.all(), (std::map<std::string, int>{{"kept", 1}}));
  EXPECT_FALSE(store.pending());
}

// One bad value rejects the whole file: in the "above int32" case the valid "ok" entry is not kept
// either. 2147483648 and -2147483649 are each one step outside the int range.
TEST_F(SettingsTest, UnreadableFileIsSetAsideAndStoreStartsEmpty) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"bad JSON", R"({"volume": 3)"},
      {"empty file", ""},
      {"an array", "[1, 2, 3]"},
      {"a bare number", "5"},
      {"a string value", R"({"volume": "3"})"},
      {"a fraction", R"({"volume": 1.5})"},
      {"a nested object", R"({"volume": {"v": 1}})"},
      {"above int32", R"({"ok": 1, "volume": 2147483648})"},
      {"below int32", R"({"volume": -2147483649})"},
      {"beyond 64 bits", R"({"volume": 99999999999999999999})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty directory and log, so exactly one set-aside file and its own
    // warning can be expected.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.clear();
    const fs::path file = dir_ / "settings.json";
    writeFile(file, c.text);

    SettingsStore store(dir_, log_);
    store.load();
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(fs::exists(file));
    const std::vector<fs::path> aside = asideFiles(dir_);
    // Fatal on a mismatch, because the lines below index the first element.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(settings\.json\.unreadable-\d{8}T\d{6})")));
    EXPECT_EQ(readFile(aside[0]), c.text);
    EXPECT_TRUE(logged(log_, LogLevel::Warning, {file.string(), aside[0].string()}));

    // The next save starts a fresh file and leaves the old one alone.
    store.set("volume", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(savedJson(dir_)["volume"], 4);
    EXPECT_EQ(readFile(aside[0]), c.text);
  }
}

// The names are stamped to the second, and three loads in a row can easily fall within the same
// one. The store must then find another name, or a later file would replace an earlier one.
TEST_F(SettingsTest, SetAsideNeverOverwritesAnEarlierOne) {
  fs::create_directories(dir_);
  SettingsStore store(dir_, log_);
  for (const char* text : {"first{", "second{", "third{"}) {
    writeFile(dir_ / "settings.json", text);
    store.load();
  }
  std::vector<std::string> contents;
  for (const fs::path& p : asideFiles(dir_)) contents.push_back(readFile(p));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first{", "second{", "third{"}));
}

TEST_F(SettingsTest, FailedWriteKeepsOldFileAndRetries) {
  SettingsStore store(dir_, log_);
  store.load();
  store.set("volume", 1);
  ASSERT_TRUE(store.flush());

  // A directory where this process's temporary file should go makes the write fail before the
  // rename.
  const fs::path temp = dir_ / ("settings.json.tmp-" + std::to_string(::getpid()));
  fs::create_directories(temp);
  store.set("volume", 2);
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(store.pending());
  EXPECT_EQ(store.get("volume"), 2);
  EXPECT_TRUE(logged(log_, LogLevel::Error, {(dir_ / "settings.json").string()}));
  EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"volume", 1}}));

  // The ticked retry waits a second after the failed attempt, then succeeds.
  fs::remove(temp);
  store.tick(0.5);
  EXPECT_TRUE(store.pending());
  store.tick(0.5);
  EXPECT_FALSE(store.pending());
  EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"volume", 2}}));
  EXPECT_FALSE(fs::exists(temp));
}

// What killed writers left behind never blocks a save: stale temporary files are removed at load,
// a folder in the old shared temporary's place is stepped around, and a running process's
// temporary file is left to it.
TEST_F(SettingsTest, StaleTemporariesNeverBlockASave) {
  fs::create_directories(dir_ / "settings.json.tmp");
  writeFile(dir_ / "settings.json.tmp" / "inside", "kept");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const fs::path stale = dir_ / ("settings.json.tmp-" + std::to_string(gone));
  const fs::path own = dir_ / ("settings.json.tmp-" + std::to_string(::getpid()));
  const fs::path running = dir_ / "settings.json.tmp-1";  // init's, which never ends
  for (const fs::path& p : {stale, own, running}) writeFile(p, "{");

  SettingsStore store(dir_, log_);
  store.load();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(readFile(dir_ / "settings.json.tmp" / "inside"), "kept");
  for (int value : {1, 2}) {
    store.set("volume", value);
    ASSERT_TRUE(store.flush()) << "save " << value;
    EXPECT_EQ(savedJson(dir_)["volume"], value);
  }
  EXPECT_FALSE(logged(log_, LogLevel::Error, {}));
}

// A settings file past the store's bounds is damaged or foreign: kept aside, with the reason,
// as an unreadable one is. The store itself never grows past them.
TEST_F(SettingsTest, OversizedFileIsSetAsideWithItsReason) {
  nlohmann::json many = nlohmann::json::object();
  for (std::size_t i = 0; i <= SettingsStore::kMaxSettings; ++i) many["k" + std::to_string(i)] = 1;
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"too large", "{\"a\": 1" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}",
       "larger than 1 MB"},
      {"too many settings", many.dump(), "more than 4096 settings"},
      {"a name too long", "{\"" + std::string(SettingsStore::kMaxNameBytes + 1, 'n') + "\": 1}",
       "a setting's name is longer than 256 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.clear();
    writeFile(dir_ / "settings.json", c.text);
    SettingsStore store(dir_, log_);
    store.load();
    EXPECT_TRUE(store.all().empty());
    ASSERT_EQ(asideFiles(dir_).size(), 1u);
    EXPECT_TRUE(logged(log_, LogLevel::Warning, {"unreadable", c.reason}));
  }

  SettingsStore store(dir_, log_);
  store.load();
  for (std::size_t i = 0; i < SettingsStore::kMaxSettings; ++i)
    store.set("k" + std::to_string(i), 1);
  log_.clear();
  store.set("one too many", 1);
  store.set(std::string(SettingsStore::kMaxNameBytes + 1, 'n'), 1);
  store.set("k0", 2);  // a setting it holds still changes
  EXPECT_EQ(store.all().size(), SettingsStore::kMaxSettings);
  EXPECT_EQ(store.get("k0"), 2);
  EXPECT_TRUE(logged(log_, LogLevel::Error, {"one too many", "not stored"}));
  ASSERT_TRUE(store.flush());
  SettingsStore again(dir_, log_);
  again.load();
  EXPECT_EQ(again.all(), store.all()) << "what it wrote reads back";
}

// The leftover holds another value, 9, and lacks its closing brace, so reading it by mistake would
// show in the value or the log.
TEST_F(SettingsTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
  fs::create_directories(dir_);
  writeFile(dir_ / "settings.json", R"({"volume": 3})");
  writeFile(dir_ / "settings.json.tmp", R"({"volume": 9)");
  SettingsStore store(dir_, log_);
  store.load();
  EXPECT_EQ(store.get("volume"), 3);
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  EXPECT_TRUE(log_.entries().empty());
}

// The second counts from the first unsaved change: a is set at 0, b joins at 0.2, and the ticks
// add up to 0.99 with nothing written. The last 0.01 reaches 1.0 and saves both keys together.
TEST_F(SettingsTest, TickWritesOnceAChangeIsASecondOld) {
  SettingsStore store(dir_, log_);
  store.load();
  const fs::path file = dir_ / "settings.json";

  store.tick(5.0);  // Idle time does not count towards a later change.
  store.set("a", 1);
  store.tick(0.2);
  EXPECT_FALSE(fs::exists(file));
  store.set("b", 2);  // Joins the pending write without pushing it back.
  store.tick(0.3);
  store.tick(0.49);
  EXPECT_FALSE(fs::exists(file));
  store.tick(0.01);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(savedJson(dir_), (nlohmann::json{{"a", 1}, {"b", 2}}));
  EXPECT_FALSE(store.pending());

  // A change straight after a write waits its own second.
  store.set("a", 3);
  store.tick(0.5);
  EXPECT_EQ(savedJson(dir_)["a"], 1);
  store.tick(0.5);
  EXPECT_EQ(savedJson(dir_)["a"], 3);

  // Many small frames add up to the second too.
  store.set("a", 4);
  // Fifty-nine frames make about 0.983 seconds, just short of the limit; the sixtieth completes
  // it.
  for (int i = 0; i < 59; ++i) store.tick(1.0 / 60);
  EXPECT_EQ(savedJson(dir_)["a"], 3);
  store.tick(1.0 / 60);
  EXPECT_EQ(savedJson(dir_)["a"], 4);
}

// An empty path gives the same memory-only store as the constructor without a directory. With no
// file to read, load() keeps the unsaved value, unlike a store on disk.
TEST_F(SettingsTest, MemoryOnlyStoreNeverTouchesDisk) {
  SettingsStore store(fs::path(), log_);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.filePath().empty());
  store.set("a", 1);
  store.load();
  EXPECT_EQ(store.get("a"), 1);
  store.tick(2.0);
  EXPECT_FALSE(store.pending());
  EXPECT_TRUE(store.flush());
}

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv below. The name is kept as a bare pointer, so it must outlive the object, as a literal
  // does.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value unsets the variable while "" sets it to empty, and old_ keeps the same two
    // states apart for the destructor.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvOverride() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A headless run makes frames as fast as it can: the write limit counts wall-clock time, so ten
// seconds of frames in no time at all write nothing, while a scene load and the exit still do.
TEST_F(SettingsTest, TheWorldsWriteLimitCountsWallTimeNotFrameTime) {
  TypeRegistry types;
  // Declared outside the block because the world's clock reads it by reference until the world is
  // destroyed.
  double wall = 0;
  {
    World world(types, WorldOptions{{}, dir_, 0});
    world.setWallClock([&] { return wall; });
    // Six hundred frames are ten seconds of frame time, but wall stays at 0, so the change never
    // becomes a second old.
    for (int i = 0; i < 600; ++i) {
      world.settings().set("Frame", i);
      world.frame(1.0 / 60);
    }
    EXPECT_FALSE(fs::exists(dir_ / "settings.json")) << "written on frame time";
    // Moving the wall clock alone lets the next frame write, with the last value set, 599. After
    // that save wall stands still again, so 1000 has to wait until the scene load writes it.
    wall = 1.0;
    world.frame(1.0 / 60);
    EXPECT_EQ(savedJson(dir_)["Frame"], 599);
    world.settings().set("Frame", 1000);
    world.frame(1.0 / 60);
    EXPECT_EQ(savedJson(dir_)["Frame"], 599) << "a second has not passed";
    world.replaceScene({}, "Next", 1);
    EXPECT_EQ(savedJson(dir_)["Frame"], 1000) << "a scene load writes at once";
    world.settings().set("Frame", 1001);
  }
  EXPECT_EQ(savedJson(dir_)["Frame"], 1001) << "and so does the exit";
}

// XDG_DATA_HOME is used only when it holds an absolute path; relative, empty and unset all fall
// back to HOME. With HOME unset or empty as well, the result lies under the current directory.
TEST(SettingsDirectoryTest, DefaultDirectoryFollowsTheEnvironment) {
  const struct {
    const char* xdg;
    const char* home;
    fs::path expected;
  } cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/broadside"},
      {"relative/data", "/home/p", "/home/p/.local/share/broadside"},
      {"", "/home/p", "/home/p/.local/share/broadside"},
      {nullptr, "/home/p", "/home/p/.local/share/broadside"},
      {nullptr, nullptr, fs::current_path() / "broadside-data"},
      {nullptr, "", fs::current_path() / "broadside-data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.string());
    // Both overrides need names: an unnamed temporary would restore the variable at the end of its
    // own statement, before defaultDirectory() reads it.
    const EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    const EnvOverride home("HOME", c.home);
    EXPECT_EQ(SettingsStore::defaultDirectory(), c.expected);
  }
}

}  // namespace
}  // namespace bs
