#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/replay/Recording.h"

namespace bs {

// The recordings kept in the settings folder, in replays/: the last kRecentRuns runs
// (run-NNNNNN.jsonl, numbered in the order they were played) and the best run of each scene
// (best-SCENE.jsonl: a won run beats one that was not won, then the higher score; a tie keeps
// the older). Older runs are removed as new ones come. On the web the settings folder is the
// browser's persisted store, so recordings live there like the settings.
//
// Several games may play into one folder at once: a save holds the folder's lock (replays/.lock)
// while it numbers, writes and prunes, a run's number is taken only if no file has it yet, and
// each file is written whole to a temporary file of the writer's own, synced, then renamed into
// place. A best run that cannot be read (damaged, of another format, another scene's, a folder)
// is set aside as best-SCENE.jsonl.unreadable-<UTC time>, never thrown away, and never stops a
// save.
class ReplayStore {
 public:
  static constexpr std::size_t kRecentRuns = 10;
  // Run numbers go no higher: past it the kept runs are numbered again from 1. A file with a
  // higher number is not one of this game's runs and is left alone.
  static constexpr std::uint64_t kMaxRunNumber = 999'999'999;

  explicit ReplayStore(std::filesystem::path settingsDirectory);

  const std::filesystem::path& directory() const { return directory_; }

  struct Saved {
    std::optional<std::filesystem::path> file;  // the run's file, once written
    std::string error;                          // why it could not be
    std::vector<std::string> warnings;          // what else went wrong: a best set aside, ...
  };
  // Saves a run: a new numbered file, the scene's best if it beats that, then the oldest runs
  // beyond kRecentRuns go (never the one just written).
  Saved save(const Recording& run);

  // Removes what writers killed mid-write left behind (NAME.jsonl.tmp...). The game does it as
  // it starts; a save does it too.
  void removeLeftovers();

  // The numbered runs, oldest first.
  std::vector<std::filesystem::path> runs() const;
  std::optional<std::filesystem::path> latest() const;
  std::optional<std::filesystem::path> best(const std::string& scene) const;
  std::filesystem::path bestPath(const std::string& scene) const;

  // The scene's best run, read and checked (it must be that scene's). One that is there but
  // cannot be used is set aside; `error` then says why and where it went.
  RecordingRead readBest(const std::string& scene);

  // Whether `candidate` should replace `best` as a scene's best run.
  static bool beats(const Recording& candidate, const Recording& best);

 private:
  void removeLeftoversLocked();
  std::uint64_t nextRunNumber();
  std::string setAside(const std::filesystem::path& file, const std::string& reason);

  std::filesystem::path directory_;
};

}  // namespace bs
