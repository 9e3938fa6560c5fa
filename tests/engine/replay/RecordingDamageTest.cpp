// Damaged and foreign recordings: the reader refuses every one with the file, the line and the
// member that is wrong, whatever is wrong with it (cut short anywhere, a byte flipped, any member
// of the wrong type, any number out of its range, nesting past the data files' limit), and the
// store sets aside a best run it cannot use and saves the next run all the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/replay/Recording.h"
#include "engine/replay/ReplayStore.h"
#include "engine/time/Random.h"

namespace bs {
namespace {

namespace fs = std::filesystem;
using Kind = Recording::Kind;
using Action = UiSystem::PointerAction;

// A recording with a line of every kind.
Recording sample(const std::string& scene = "2") {
  Recording r;
  r.start.scene = scene;
  r.start.buildIndex = 2;
  r.start.seed = 9;
  r.start.random = Random(9).state();
  r.start.clock = {12.5, 13.25, 0.015, 700, 1.0f};
  r.start.settings = {{"stage", 1}, {"HighScoreBoard", 300}};
  r.start.quality = 3;
  r.start.screen = {2400, 1080};
  r.start.insets = {132, 0, 63, 0};
  r.start.adverts = {{"fill", 1.0}, {"latency", 0.5}, {"rewardedSeconds", 5.0}};
  r.start.game = {{"score", 120}};
  r.events = {{701, Kind::FrameTime, 1.0 / 60.0, Action::Down, {}, "", false, {}, {}},
              {701, Kind::Pointer, 0, Action::Down, {3, {37.5f, -8.25f}}, "", false, {}, {}},
              {702, Kind::Key, 0, Action::Down, {}, "Space", true, {}, {}},
              {703, Kind::Screen, 0, Action::Down, {}, "", false, {1280, 720}, {}},
              {703, Kind::Insets, 0, Action::Down, {}, "", false, {}, {0, 132.5f, 63, 0}},
              {764, Kind::Pointer, 0, Action::Up, {3, {1.0f, 2.0f}}, "", false, {}, {}}};
  r.hashes = {{761, 1, 0x0123456789abcdefull}, {821, 2, 0xfedcba9876543210ull}};
  r.end = {{"frame", 830},
           {"outcome", "won"},
           {"score", 940},
           {"seconds", 2.15},
           {"stage", 1},
           {"cannon", "general"},
           {"hash", "00000000000000ff"}};
  return r;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Refused, with the file's name first and `message` in it.
void expectRefused(const std::string& text, const std::string& message) {
  const RecordingRead read = parseRecording(text, "run.jsonl");
  EXPECT_FALSE(read.recording) << "taken: " << text.substr(0, 300);
  EXPECT_EQ(read.error.rfind("run.jsonl: ", 0), 0u) << read.error;
  EXPECT_NE(read.error.find(message), std::string::npos) << read.error;
}

TEST(RecordingDamage, TheSampleReadsBackAndAnyCutOrFlippedByteIsRefused) {
  const std::string good = sample().text();
  ASSERT_TRUE(parseRecording(good, "run.jsonl").recording);
  // Cut at every tenth: never taken for a whole run.
  for (int tenth = 0; tenth < 10; ++tenth) {
    SCOPED_TRACE(tenth);
    expectRefused(good.substr(0, good.size() * tenth / 10), "");
  }
  // A byte flipped anywhere outside the free text: refused, or at least never a crash. Where it
  // hits the form of the file (braces, quotes, separators, line ends) it is always refused.
  const std::size_t random = good.find("\"random\":\"");
  const std::size_t randomEnd = good.find('"', random + 10);
  int refused = 0, flips = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    if (i > random && i < randomEnd) continue;
    std::string flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x20);
    const RecordingRead read = parseRecording(flipped, "run.jsonl");
    ++flips;
    refused += !read.recording;
    if (std::string_view("{}[]:,\"\n").find(good[i]) != std::string_view::npos) {
      EXPECT_FALSE(read.recording) << "byte " << i << " '" << good[i] << "'";
    }
  }
  EXPECT_GT(refused, flips * 4 / 5);  // what is left fell in a name, a hash or a sign
}

// Every member of every line, given a value of the wrong type, is refused by its path.
TEST(RecordingDamage, EveryMemberOfTheWrongTypeIsRefusedByName) {
  const std::vector<std::string> good = linesOf(sample().text());
  int cases = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    const Json line = Json::parse(good[i]);
    // Walks the line's members: `path` as the reader names it, `pointer` to set it.
    std::function<void(const Json&, const std::string&, const Json::json_pointer&)> walk =
        [&](const Json& v, const std::string& path, const Json::json_pointer& pointer) {
          if (!path.empty() && path != "end.stage" && path != "end.cannon") {
            Json wrong = v.is_number()    ? Json("x")
                         : v.is_string()  ? Json(5)
                         : v.is_boolean() ? Json("yes")
                         : v.is_array()   ? Json::object()
                                          : Json::array({1});
            Json damaged = line;
            damaged[pointer] = wrong;
            std::vector<std::string> lines = good;
            lines[i] = damaged.dump();
            SCOPED_TRACE(path);
            expectRefused(join(lines), "line " + std::to_string(i + 1) + ": \"" + path + "\"");
            ++cases;
          }
          if (v.is_object()) {
            for (const auto& [key, value] : v.items())
              walk(value, path.empty() ? key : path + "." + key, pointer / key);
          } else if (v.is_array()) {
            for (std::size_t n = 0; n < v.size(); ++n)
              walk(v[n], path + "[" + std::to_string(n) + "]", pointer / n);
          }
        };
    walk(line, "", Json::json_pointer());
  }
  EXPECT_GT(cases, 40);
}

// Every number out of its range, and lines out of order or of no kind: refused by name.
TEST(RecordingDamage, EveryNumberOutOfRangeIsRefusedByName) {
  const std::vector<std::string> good = linesOf(sample().text());
  // good: 0 version, 1 start, 2..9 inputs and hashes by frame (7 and 9 the hashes), 10 end.
  ASSERT_EQ(good.size(), 11u);
  const auto set = [&](std::size_t line, const char* pointer, Json value) {
    Json j = Json::parse(good[line]);
    j[Json::json_pointer(pointer)] = std::move(value);
    std::vector<std::string> lines = good;
    lines[line] = j.dump();
    return join(lines);
  };
  const auto raw = [&](std::size_t line, std::string text) {
    std::vector<std::string> lines = good;
    lines[line] = std::move(text);
    return join(lines);
  };
  std::string deep = "{\"f\": 701, \"dt\": ";
  for (int i = 0; i < 10000; ++i) deep += "[";
  const std::size_t lastInput = 8;  // the up at frame 764
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {set(0, "/replay", 0), "\"replay\" must be a version number"},
      {set(1, "/start/buildIndex", -1), "\"start.buildIndex\" must be a whole number"},
      {set(1, "/start/seed", -1), "\"start.seed\" must be a count"},
      {set(1, "/start/random", "1 2 3"), "\"start.random\" is not a state of the random source"},
      {set(1, "/start/clock/time", -1), "\"start.clock.time\" must lie within"},
      {set(1, "/start/clock/realTime", 1e300), "\"start.clock.realTime\" must lie within"},
      {set(1, "/start/clock/accumulator", 2), "\"start.clock.accumulator\" must lie within"},
      {set(1, "/start/clock/frame", 1'000'000'000'000'000),
       "\"start.clock.frame\" must be at most"},
      {set(1, "/start/clock/timeScale", 0.5), "\"start.clock.timeScale\" must be 0 or 1"},
      {set(1, "/start/settings/stage", 3'000'000'000), "\"start.settings.stage\" must be a whole"},
      {set(1, "/start/quality", 99), "\"start.quality\" must be a whole number from 0 to 5"},
      {set(1, "/start/screen", {3e9, 3e9}), "\"start.screen[0]\" must lie within"},
      {raw(1, std::string(good[1]).replace(good[1].find("[2400.0"), 7, "[1e400")),
       "number overflow"},  // an infinite screen
      {set(1, "/start/insets/2", -1), "\"start.insets[2]\" must lie within"},
      {set(1, "/start/adverts/fill", 2), "\"start.adverts.fill\" must lie within"},
      {set(1, "/start/adverts/latency", 1e9), "\"start.adverts.latency\" must lie within"},
      {set(1, "/start/game/score", 1e300), "\"start.game.score\" must be a whole number"},
      {set(1, "/start/scene", ""), "\"start.scene\" must name a scene"},
      {set(1, "/start/zzz", 1), "\"start.zzz\" is not a member this format knows"},
      {set(2, "/dt", 2), "\"dt\" must lie within 0..1"},
      {set(2, "/f", 1'000'000'000'000'000), "\"f\" must be at most"},
      {set(2, "/f", 10), "frame 10 is before the start"},
      {set(2, "/f", std::uint64_t(700) + Recording::kMaxFrames + 1), "frames after the start"},
      {set(3, "/down/0", -1), "\"down[0]\" must be a whole number"},
      {set(3, "/down/1", 1e300), "\"down[1]\" must lie within"},
      {set(3, "/down/2", -1e7), "\"down[2]\" must lie within"},
      {set(3, "/up", Json::array({1, 2, 3})), "\"up\" is not a member this format knows"},
      {set(4, "/key", std::string(300, 'k')), "\"key\" must be at most 256 bytes"},
      {set(5, "/screen/1", 1e300), "\"screen[1]\" must lie within"},
      {set(6, "/insets/0", 40000), "\"insets[0]\" must lie within"},
      {set(7, "/t", -5), "\"t\" must be a whole number from 1"},
      {set(9, "/t", 1), "\"t\" must come after the second before"},
      {set(9, "/f", 761), "\"f\" must come after the hash before"},
      {set(7, "/dt", 0.1), "\"dt\" is not a member this format knows"},
      {set(lastInput, "/f", 702), "frames out of order"},
      {set(10, "/end/frame", 39), "\"end.frame\" 39 comes before the run's last frame 821"},
      {set(10, "/end/frame", 1'000'000'000'000), "\"end.frame\" makes the run longer than"},
      {set(10, "/end/score", 1e300), "\"end.score\" must be a whole number"},
      {set(10, "/end/seconds", -1), "\"end.seconds\" must lie within"},
      {set(10, "/end/outcome", "draw"), "\"end.outcome\" must be \"won\", \"lost\" or \"left\""},
      {set(10, "/end/hash", "xyz"), "\"end.hash\" must be 16 hexadecimal digits"},
      {set(10, "/end/cannon", Json::array()), "\"end.cannon\" must be text, a number or"},
      {raw(2, R"({"f": 701, "f": 702, "dt": 0.1})"), "the key \"f\" is given twice"},
      {raw(2, deep), "nested deeper than"},
      {raw(2, R"({"f": 701})"), "line 3: not an input this format knows"},
      {raw(2, "[1]"), "line 3: a line must be a JSON object"},
      {good[0] + "\n" + good[1] + "\n" + good[1] + "\n", "line 3: a second \"start\""},
      {join(good) + good[2] + "\n", "line 12: lines after the \"end\""},
      {join({good.begin(), good.end() - 1}), "cut short: no \"end\" line"},
      {"", "empty, not a replay"},
      {raw(0, R"({"replay": 99})"), "recorded by a newer version of the game"},
      {raw(0, Json({{"replay", Recording::kVersion}, {"x", 1}}).dump()),
       "\"x\" is not a member this format knows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    expectRefused(c.text, c.message);
  }
}

class DamagedBest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("broadside-damaged-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<fs::path> asides() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(ReplayStore(dir_).directory())) {
      if (e.path().filename().string().starts_with("best-2.jsonl.unreadable-"))
        out.push_back(e.path());
    }
    return out;
  }
  fs::path dir_;
};

// A best run in any state but a good one of its own scene is refused with its reason and set
// aside as it is; a lost run saved next becomes the best, and nothing stops the save.
TEST_F(DamagedBest, IsSetAsideAndTheNextRunBecomesTheBest) {
  const std::string good = sample().text();
  std::string numberOutcome = good;
  numberOutcome.replace(numberOutcome.find("\"outcome\":\"won\""), 15, "\"outcome\":7");
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
  } cases[] = {
      {"empty", [](const fs::path& p) { std::ofstream(p) << ""; }, "empty, not a replay"},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
       "a folder, not a file"},
      {"another stage's", [](const fs::path& p) { std::ofstream(p) << sample("3").text(); },
       "the recording of scene \"3\", not of \"2\""},
      {"cut short", [&](const fs::path& p) { std::ofstream(p) << good.substr(0, good.size() / 2); },
       "best-2.jsonl: line"},
      {"an outcome of a number", [&](const fs::path& p) { std::ofstream(p) << numberOutcome; },
       "\"end.outcome\" must be text"},
      {"a newer format", [](const fs::path& p) { std::ofstream(p) << "{\"replay\": 99}\n"; },
       "recorded by a newer version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    ReplayStore store(dir_);
    fs::create_directories(store.directory());
    c.make(store.bestPath("2"));

    const RecordingRead read = store.readBest("2");
    EXPECT_FALSE(read.recording);
    EXPECT_FALSE(read.missing);
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("kept it as best-2.jsonl.unreadable-"), std::string::npos)
        << read.error;
    EXPECT_EQ(asides().size(), 1u);
    EXPECT_FALSE(store.best("2"));

    Recording lost = sample();
    lost.end["outcome"] = "lost";
    const ReplayStore::Saved saved = store.save(lost);
    ASSERT_TRUE(saved.file) << saved.error;
    const RecordingRead best = store.readBest("2");
    ASSERT_TRUE(best.recording) << best.error;
    EXPECT_EQ(best.recording->outcome(), "lost");
    EXPECT_EQ(asides().size(), 1u);
  }
}

// Found by the save itself: set aside with a warning, and the run saved and made the best.
TEST_F(DamagedBest, NeverStopsASave) {
  ReplayStore store(dir_);
  fs::create_directories(store.bestPath("2"));
  const ReplayStore::Saved saved = store.save(sample());
  ASSERT_TRUE(saved.file) << saved.error;
  ASSERT_EQ(saved.warnings.size(), 1u);
  EXPECT_NE(saved.warnings[0].find("a folder, not a file; kept it as"), std::string::npos)
      << saved.warnings[0];
  EXPECT_TRUE(store.readBest("2").recording);
}

}  // namespace
}  // namespace bs
