// Recordings on disk: what is written reads back the same, the folder keeps the last runs and
// each scene's best, and the states a replay starts from (random source, clock) round-trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/replay/Recording.h"
#include "engine/replay/ReplayStore.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/time/Random.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

Recording run(const std::string& scene, const std::string& outcome, int score) {
  Recording r;
  r.start.scene = scene;
  r.start.buildIndex = 2;
  r.start.seed = 9;
  r.start.random = Random(9).state();
  r.start.clock.frame = 40;
  r.start.settings = {{"stage", 1}};
  r.start.screen = {1920, 1080};
  r.end = {{"frame", 41}, {"outcome", outcome}, {"score", score}};
  return r;
}

// Gives each test a folder path of its own and removes it afterwards. The folder is not created
// here, so the store has to cope with a path that does not exist yet.
class RecordingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test runs going on at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("broadside-recording-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(Recording, WhatIsWrittenReadsBackTheSame) {
  Recording r = run("2", "won", 940);
  r.start.clock = {12.5, 13.25, 0.015, 700, 1.0f};
  r.start.screen = {2400, 1080};
  r.start.insets = {132, 0, 63, 0};
  r.start.game = {{"score", 120}};
  using Kind = Recording::Kind;
  using Action = UiSystem::PointerAction;
  r.events = {
      {701, Kind::FrameTime, 1.0 / 60.0, Action::Down, {}, "", false, {}, {}},
      {701, Kind::Pointer, 0, Action::Down, {3, {37.099434f, 98.26283f}}, "", false, {}, {}},
      {702, Kind::Key, 0, Action::Down, {}, "Space", true, {}, {}},
      {703, Kind::Screen, 0, Action::Down, {}, "", false, {1280, 720}, {}},
      {703, Kind::Insets, 0, Action::Down, {}, "", false, {}, {0, 132.5f, 63, 0}},
      {703, Kind::Pointer, 0, Action::Up, {3, {1.0f / 3.0f, 2.0f}}, "", false, {}, {}}};
  r.hashes = {{702, 1, 0x0123456789abcdefull}};
  r.end["frame"] = 703;

  const RecordingRead back = parseRecording(r.text(), "run");
  ASSERT_TRUE(back.recording) << back.error;
  const Recording& b = *back.recording;
  EXPECT_EQ(b.start.clock.time, 12.5);
  EXPECT_EQ(b.start.clock.frame, 700u);
  EXPECT_EQ(b.start.screen, glm::vec2(2400, 1080));
  EXPECT_EQ(b.start.insets, r.start.insets);
  EXPECT_EQ(b.start.game, r.start.game);
  EXPECT_EQ(b.start.settings, r.start.settings);
  ASSERT_EQ(b.events.size(), r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(b.events[i].frame, r.events[i].frame);
    EXPECT_EQ(b.events[i].kind, r.events[i].kind);
    EXPECT_EQ(b.events[i].seconds, r.events[i].seconds);
    EXPECT_EQ(b.events[i].pointer.pointer, r.events[i].pointer.pointer);
    EXPECT_EQ(b.events[i].pointer.position, r.events[i].pointer.position);  // to the last bit
    EXPECT_EQ(b.events[i].action, r.events[i].action);
    EXPECT_EQ(b.events[i].key, r.events[i].key);
    EXPECT_EQ(b.events[i].screen, r.events[i].screen);
    EXPECT_EQ(b.events[i].insets, r.events[i].insets);
  }
  ASSERT_EQ(b.hashes.size(), 1u);
  EXPECT_EQ(b.hashes[0].value, 0x0123456789abcdefull);
  EXPECT_EQ(b.outcome(), "won");
  EXPECT_EQ(b.score(), 940);
  EXPECT_EQ(b.endFrame(), 703u);

  // A recording from before insets were kept lays out on the whole screen.
  std::istringstream lines(r.text());
  std::string version, startLine, endLine;
  std::getline(lines, version);
  std::getline(lines, startLine);
  for (std::string l; std::getline(lines, l);) endLine = l;
  Json start = Json::parse(startLine);
  ASSERT_TRUE(start["start"].contains("insets"));
  start["start"].erase("insets");
  const RecordingRead old =
      parseRecording(version + "\n" + start.dump() + "\n" + endLine + "\n", "old");
  ASSERT_TRUE(old.recording) << old.error;
  EXPECT_EQ(old.recording->start.insets, Insets{});
}

// Every line is written as the JSON library itself writes it (its keys in order, its numbers in
// their shortest form), whatever the values.
TEST(Recording, EveryLineIsTheJsonLibrarysOwnForm) {
  Recording r = run("2", "lost", 10);
  using Kind = Recording::Kind;
  using Action = UiSystem::PointerAction;
  // Values whose text form is easy to get wrong: negative zero, whole numbers, a long fraction,
  // and sizes that call for an exponent.
  const float odd[] = {0.0f, -0.0f, 0.1f, 640.0f, 1.0f / 3.0f, 1e-7f, 3e20f, -12.5f};
  std::uint64_t frame = 1;
  for (float v : odd) {
    // Dividing as a double gives digits beyond float precision, so the two widths of number are
    // both covered.
    r.events.push_back(
        {frame, Kind::FrameTime, double(v) / 7, Action::Down, {}, "", false, {}, {}});
    for (Action a : {Action::Down, Action::Move, Action::Up}) {
      r.events.push_back({frame, Kind::Pointer, 0, a, {901, {v, -v}}, "", false, {}, {}});
    }
    // Dividing by the frame varies the hash, with large 64-bit values throughout.
    r.hashes.push_back({frame, int(frame), 0xfedcba9876543210ull / frame});
    ++frame;
  }
  // JSON has no number for infinity, yet the line written for it must still parse.
  r.events.push_back({frame, Kind::FrameTime, INFINITY, Action::Down, {}, "", false, {}, {}});
  // The largest unsigned 64-bit value, which neither a signed integer nor a double can hold
  // exactly.
  r.events.push_back({18446744073709551615ull, Kind::Key, 0, Action::Down, {}, "P", true, {}, {}});
  std::istringstream lines(r.text());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Parsing a line and dumping it again must give back the same text, so any difference in
    // spacing, key order or digits fails. The version line goes through this check too.
    EXPECT_EQ(line, Json::parse(line).dump());
  }
  // Version and start, then one line for each event and hash, then the end: here 2 + 34 + 8 + 1 =
  // 45.
  EXPECT_EQ(count, 2 + int(r.events.size() + r.hashes.size()) + 1);
}

TEST(Recording, TheStatesAReplayStartsFromRoundTrip) {
  Random a(5);
  // Draws first, so the state differs from that of a newly seeded source and restoring the seed
  // alone would not be enough.
  for (int i = 0; i < 100; ++i) a.value();
  Random b(0);
  ASSERT_TRUE(b.restore(a.state()));
  EXPECT_EQ(b.seed(), 5u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.value(), b.value());
  EXPECT_FALSE(b.restore("5 1 2 3"));  // too short a state
  // Anything after a complete state is refused too, not ignored.
  EXPECT_FALSE(b.restore(a.state() + " 7"));
  // Both sources have drawn ten values since the restore, so they stay in step only if the two
  // refused calls left b untouched.
  EXPECT_EQ(a.value(), b.value()) << "a refused state changes nothing";

  Clock c;
  // A full frame before saving, so the state handed over is not that of a new clock.
  c.beginFrame(0.3);
  c.advance();
  Clock d;
  d.restore(c.state());
  for (int i = 0; i < 5; ++i) {
    c.beginFrame(0.017);
    d.beginFrame(0.017);
    // Equal steps must give equal results from here on, frame after frame, so whatever the clock
    // carries between frames has to be part of its state.
    EXPECT_EQ(c.advance(), d.advance());
    EXPECT_EQ(c.time(), d.time());
    EXPECT_EQ(c.frameCount(), d.frameCount());
  }
}

TEST_F(RecordingFolder, KeepsTheLastRunsAndEachScenesBest) {
  ReplayStore store(dir_);
  // Fourteen runs of scene "2": a won 500 early, later only lost or lower ones, and one of "3".
  std::vector<fs::path> saved;
  saved.push_back(*store.save(run("2", "won", 500)).file);
  for (int i = 0; i < 12; ++i)
    saved.push_back(*store.save(run("2", i % 2 ? "lost" : "won", 100 + i)).file);
  saved.push_back(*store.save(run("3", "lost", 50)).file);

  const auto kept = store.runs();
  ASSERT_EQ(kept.size(), ReplayStore::kRecentRuns);
  EXPECT_EQ(kept.front(), saved[saved.size() - ReplayStore::kRecentRuns]);
  EXPECT_EQ(kept.back(), saved.back());
  EXPECT_EQ(store.latest(), saved.back());
  EXPECT_FALSE(fs::exists(saved.front())) << "the oldest runs go";

  ASSERT_TRUE(store.best("2"));
  EXPECT_EQ(readRecording(*store.best("2")).recording->score(), 500) << "a won best stays";
  ASSERT_TRUE(store.best("3"));
  EXPECT_EQ(readRecording(*store.best("3")).recording->outcome(), "lost") << "a first run is best";
  EXPECT_FALSE(store.best("4"));

  // A won run beats any lost one; then the higher score; a tie keeps the older.
  const struct {
    const char* outcome;
    int score;
    bool beats;
  } cases[] = {{"won", 10, false}, {"won", 501, true}, {"won", 500, false}, {"lost", 9000, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReplayStore::beats(run("2", c.outcome, c.score), run("2", "won", 500)), c.beats)
        << c.outcome << " " << c.score;
  }
  EXPECT_TRUE(ReplayStore::beats(run("2", "won", 0), run("2", "lost", 900)));
}

// A run number past the game's own (here the largest there is) neither wraps the next number to
// 0 nor has the new run pruned at once; at the top of the numbers the kept runs are numbered
// again from 1, and the new run is the latest.
TEST_F(RecordingFolder, NumbersNeverWrapAndTheRunJustSavedIsKept) {
  ReplayStore store(dir_);
  fs::create_directories(store.directory());
  const fs::path foreign = store.directory() / "run-18446744073709551615.jsonl";
  std::ofstream(foreign) << "not ours";
  const auto first = store.save(run("2", "lost", 1));
  ASSERT_TRUE(first.file) << first.error;
  EXPECT_EQ(first.file->filename(), "run-000001.jsonl");
  EXPECT_TRUE(fs::exists(*first.file));
  EXPECT_TRUE(fs::exists(foreign)) << "a file not of this game is left alone";

  std::ofstream(store.directory() / "run-999999999.jsonl") << run("2", "lost", 2).text();
  const auto top = store.save(run("2", "lost", 3));
  ASSERT_TRUE(top.file) << top.error;
  EXPECT_EQ(top.file->filename(), "run-000003.jsonl");
  ASSERT_EQ(store.runs().size(), 3u);
  EXPECT_EQ(store.latest(), top.file);
  EXPECT_EQ(readRecording(store.runs()[1]).recording->score(), 2) << "the order is kept";
  EXPECT_EQ(readRecording(*top.file).recording->score(), 3);
}

// What writers killed mid-write leave (a temporary file of any writer, of a build before, a
// folder) is cleared as the store starts; a save that cannot be made says why.
TEST_F(RecordingFolder, LeftoversGoAtStartAndAFailedSaveSaysWhy) {
  ReplayStore store(dir_);
  fs::create_directories(store.directory() / "run-000004.jsonl.tmp" / "inside");
  std::ofstream(store.directory() / "run-000003.jsonl.tmp") << "{\"replay\": 2}";
  std::ofstream(store.directory() / "best-2.jsonl.tmp-4242-1") << "";
  std::ofstream(store.directory() / "best-2.jsonl") << run("2", "won", 7).text();
  store.removeLeftovers();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(store.directory()))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".lock", "best-2.jsonl"}));

  const fs::path blocked = dir_ / "blocked";
  fs::create_directories(dir_);
  std::ofstream(blocked) << "a file where the settings folder would be";
  const auto saved = ReplayStore(blocked).save(run("2", "won", 1));
  EXPECT_FALSE(saved.file);
  EXPECT_NE(saved.error.find("cannot create " + (blocked / "replays").string()), std::string::npos)
      << saved.error;
}

// Two games saving into one folder at once: every run gets a number of its own, no kept file is
// torn or another's, nothing is left behind, and the settings beside them stay whole.
TEST_F(RecordingFolder, TwoProcessesSavingAtOnceLoseAndTearNothing) {
  constexpr int kRuns = 100;
  fs::create_directories(dir_);
  const auto play = [&](int who) {
    std::ofstream names(dir_ / ("names-" + std::to_string(who)));
    Log log;
    SettingsStore settings(dir_, log);
    ReplayStore store(dir_);
    for (int i = 0; i < kRuns; ++i) {
      Recording r = run("2", "lost", who * 1000 + i);
      r.events.resize(200, {41, Recording::Kind::Key, 0, {}, {}, "K", true, {}, {}});
      r.end["frame"] = 41;
      const auto saved = store.save(r);
      names << (saved.file ? saved.file->filename().string() : "FAILED " + saved.error) << ' '
            << who * 1000 + i << '\n';
      settings.set("HighScoreBoard", who * 1000 + i);
      settings.flush();
    }
  };
  pid_t children[2];
  for (int who = 0; who < 2; ++who) {
    children[who] = ::fork();
    ASSERT_GE(children[who], 0);
    if (children[who] == 0) {
      play(who + 1);
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, int> owner;  // file name -> the score saved as it
  for (int who = 1; who <= 2; ++who) {
    std::ifstream names(dir_ / ("names-" + std::to_string(who)));
    std::string name;
    int score = 0;
    int count = 0;
    while (names >> name >> score) {
      ++count;
      EXPECT_NE(name, "FAILED");
      EXPECT_TRUE(owner.emplace(name, score).second) << name << " given to two runs";
    }
    EXPECT_EQ(count, kRuns);
  }
  ReplayStore store(dir_);
  const auto kept = store.runs();
  EXPECT_EQ(kept.size(), ReplayStore::kRecentRuns);
  for (const fs::path& file : kept) {
    const RecordingRead read = readRecording(file);
    ASSERT_TRUE(read.recording) << read.error;
    EXPECT_EQ(read.recording->score(), owner.at(file.filename().string())) << file;
  }
  ASSERT_TRUE(store.readBest("2").recording);
  for (const auto& e : fs::directory_iterator(store.directory()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  Log log;
  SettingsStore settings(dir_, log);
  settings.load();
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
  EXPECT_GE(settings.get("HighScoreBoard"), 1000 + kRuns - 1);
}

}  // namespace
}  // namespace bs
