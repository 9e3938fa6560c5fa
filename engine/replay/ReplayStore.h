#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/replay/Recording.h"

namespace bs {

// The recordings kept in the settings folder, in replays/: the last kRecentRuns runs
// (run-NNNNNN.jsonl, numbered in the order they were played) and the best run of each scene
// (best-SCENE.jsonl: a won run beats one that was not won, then the higher score; a tie keeps
// the older). Older runs are removed as new ones come. On the web the settings folder is the
// browser's persisted store, so recordings live there like the settings.
class ReplayStore {
 public:
  static constexpr std::size_t kRecentRuns = 10;

  explicit ReplayStore(std::filesystem::path settingsDirectory);

  const std::filesystem::path& directory() const { return directory_; }
  // Saves a run: a new numbered file, the scene's best if it beats that, then the oldest runs
  // beyond kRecentRuns go. Returns the run's file, or nullopt when it could not be written.
  std::optional<std::filesystem::path> save(const Recording& run);

  // The numbered runs, oldest first.
  std::vector<std::filesystem::path> runs() const;
  std::optional<std::filesystem::path> latest() const;
  std::optional<std::filesystem::path> best(const std::string& scene) const;
  std::filesystem::path bestPath(const std::string& scene) const;

  // Whether `candidate` should replace `best` as a scene's best run.
  static bool beats(const Recording& candidate, const Recording& best);

 private:
  std::filesystem::path directory_;
};

}  // namespace bs
