#include "engine/replay/ReplayStore.h"

#include <algorithm>
#include <charconv>

namespace bs {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kExtension = ".jsonl";

// The number of a run's file name, or nullopt for any other file.
std::optional<unsigned long> runNumber(const fs::path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with(kRunPrefix) || !name.ends_with(kExtension)) return std::nullopt;
  const char* first = name.data() + kRunPrefix.size();
  const char* last = name.data() + name.size() - kExtension.size();
  unsigned long n = 0;
  const auto r = std::from_chars(first, last, n);
  if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
  return n;
}

// Scene names are the build list's; anything outside letters, digits, '_' and '-' is replaced
// so that a name can never leave the folder.
std::string fileSafe(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) c = '_';
  }
  return out;
}

}  // namespace

ReplayStore::ReplayStore(fs::path settingsDirectory)
    : directory_(std::move(settingsDirectory) / "replays") {}

std::vector<fs::path> ReplayStore::runs() const {
  std::vector<std::pair<unsigned long, fs::path>> numbered;
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    if (const auto n = runNumber(it->path())) numbered.emplace_back(*n, it->path());
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<fs::path> out;
  for (auto& [n, path] : numbered) out.push_back(std::move(path));
  return out;
}

std::optional<fs::path> ReplayStore::latest() const {
  const auto all = runs();
  if (all.empty()) return std::nullopt;
  return all.back();
}

fs::path ReplayStore::bestPath(const std::string& scene) const {
  return directory_ / ("best-" + fileSafe(scene) + std::string(kExtension));
}

std::optional<fs::path> ReplayStore::best(const std::string& scene) const {
  std::error_code ec;
  const fs::path p = bestPath(scene);
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

bool ReplayStore::beats(const Recording& candidate, const Recording& best) {
  const bool won = candidate.outcome() == "won";
  const bool bestWon = best.outcome() == "won";
  if (won != bestWon) return won;
  return candidate.score() > best.score();
}

std::optional<fs::path> ReplayStore::save(const Recording& run) {
  const auto all = runs();
  const unsigned long next = all.empty() ? 1 : *runNumber(all.back()) + 1;
  std::string number = std::to_string(next);
  if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
  const fs::path file = directory_ / (std::string(kRunPrefix) + number + std::string(kExtension));
  if (!run.write(file)) return std::nullopt;

  const fs::path bestFile = bestPath(run.start.scene);
  const RecordingRead old = readRecording(bestFile);
  // A best that cannot be read (damaged, or from a newer game) is kept unless this run is won:
  // a player's best is not thrown away for a lost run.
  if (old.recording ? beats(run, *old.recording)
                    : (!best(run.start.scene) || run.outcome() == "won")) {
    run.write(bestFile);
  }

  auto kept = runs();
  std::error_code ec;
  while (kept.size() > kRecentRuns) {
    fs::remove(kept.front(), ec);
    kept.erase(kept.begin());
  }
  return file;
}

}  // namespace bs
