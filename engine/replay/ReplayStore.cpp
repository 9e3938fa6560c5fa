#include "engine/replay/ReplayStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

#include "engine/services/FileText.h"

namespace bs {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kExtension = ".jsonl";
// Temporary files are NAME.jsonl.tmp-PID-N; a build before them wrote NAME.jsonl.tmp.
constexpr std::string_view kTempMark = ".jsonl.tmp";

std::string errnoText(int err) { return std::strerror(err); }

// The number of a run's file name, or nullopt for any other file (a number past kMaxRunNumber
// is not this game's).
std::optional<std::uint64_t> runNumber(const fs::path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with(kRunPrefix) || !name.ends_with(kExtension)) return std::nullopt;
  const char* first = name.data() + kRunPrefix.size();
  const char* last = name.data() + name.size() - kExtension.size();
  std::uint64_t n = 0;
  const auto r = std::from_chars(first, last, n);
  if (r.ec != std::errc() || r.ptr != last || n == 0 || n > ReplayStore::kMaxRunNumber)
    return std::nullopt;
  return n;
}

std::string runName(std::uint64_t n) {
  std::string number = std::to_string(n);
  if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
  return std::string(kRunPrefix) + number + std::string(kExtension);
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

// The folder's lock, held while a save numbers, writes and prunes, so that two games playing
// into one folder take turns. Where the system has no locks (the browser's store, one game at a
// time) it holds nothing.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& directory) {
    fd_ = ::open((directory / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

enum class Put { Written, Taken, Failed };

// Writes `text` as `file` whole or not at all, to survive a power cut: a temporary file of this
// writer's own, synced, then renamed over the file (`replace`) or linked to its name only if that
// is free (Taken otherwise), then the folder synced.
Put putFile(const fs::path& file, const std::string& text, bool replace, std::string& error) {
  static std::atomic<unsigned> written{0};
  const fs::path temp =
      file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++written);
  const auto fail = [&](const std::string& what, int err) {
    ::unlink(temp.c_str());
    error = what + ": " + errnoText(err);
    return Put::Failed;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + temp.string(), errno);
  const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0 && ok) return fail("cannot write " + temp.string(), errno);
  if (!ok) return fail("cannot write " + temp.string(), err);
  if (replace) {
    if (::rename(temp.c_str(), file.c_str()) != 0)
      return fail("cannot rename " + temp.string() + " to " + file.filename().string(), errno);
  } else if (::link(temp.c_str(), file.c_str()) == 0) {
    ::unlink(temp.c_str());
  } else if (errno == EEXIST) {
    ::unlink(temp.c_str());
    return Put::Taken;
  } else {
    // No hard links here (the browser's store): only one game writes, under the lock.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) {
      ::unlink(temp.c_str());
      return Put::Taken;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
      return fail("cannot rename " + temp.string() + " to " + file.filename().string(), errno);
  }
  // Makes the rename itself survive a power cut; the file is in place either way.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Put::Written;
}

}  // namespace

ReplayStore::ReplayStore(fs::path settingsDirectory)
    : directory_(std::move(settingsDirectory) / "replays") {}

std::vector<fs::path> ReplayStore::runs() const {
  std::vector<std::pair<std::uint64_t, fs::path>> numbered;
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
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
  if (!fs::exists(fs::symlink_status(p, ec))) return std::nullopt;
  return p;
}

bool ReplayStore::beats(const Recording& candidate, const Recording& best) {
  const bool won = candidate.outcome() == "won";
  const bool bestWon = best.outcome() == "won";
  if (won != bestWon) return won;
  return candidate.score() > best.score();
}

void ReplayStore::removeLeftovers() {
  std::error_code ec;
  if (!fs::is_directory(directory_, ec)) return;
  FolderLock lock(directory_);
  removeLeftoversLocked();
}

// Under the lock no other writer is between creating a temporary file and renaming it, so every
// one there is a leftover.
void ReplayStore::removeLeftoversLocked() {
  std::vector<fs::path> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().find(kTempMark) != std::string::npos)
      leftovers.push_back(it->path());
  }
  for (const fs::path& p : leftovers) fs::remove_all(p, ec);
}

std::uint64_t ReplayStore::nextRunNumber() {
  // Every name counts, files or not, so that a number taken by anything is passed over.
  std::uint64_t highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    if (const auto n = runNumber(it->path())) highest = std::max(highest, *n);
  }
  if (highest < kMaxRunNumber) return highest + 1;
  // At the top: the kept runs are numbered again from 1, in their order.
  std::uint64_t n = 0;
  for (const fs::path& run : runs()) {
    const fs::path renamed = directory_ / runName(++n);
    if (renamed != run) fs::rename(run, renamed, ec);
  }
  return n + 1;
}

std::string ReplayStore::setAside(const fs::path& file, const std::string& reason) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  const std::string base = file.string() + ".unreadable-" + stamp;
  fs::path aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(file, aside, ec);
  if (ec) {
    return reason + "; it could not be set aside as " + aside.filename().string() + ": " +
           ec.message();
  }
  return reason + "; kept it as " + aside.filename().string();
}

namespace {
// Why a recording read as a scene's best cannot be that; empty when it can.
std::string unusableBest(const RecordingRead& read, const fs::path& file,
                         const std::string& scene) {
  const Recording* r = read.recording ? &*read.recording : nullptr;
  if (!r) return read.error;
  if (r->start.scene != scene)
    return file.string() + ": the recording of scene \"" + r->start.scene + "\", not of \"" +
           scene + "\"";
  return "";
}
}  // namespace

RecordingRead ReplayStore::readBest(const std::string& scene) {
  const fs::path file = bestPath(scene);
  RecordingRead read = readRecording(file);
  if (read.missing) return read;
  std::string why = unusableBest(read, file, scene);
  if (why.empty()) return read;
  FolderLock lock(directory_);
  // Another game may have set it aside, or put a good one there, meanwhile.
  read = readRecording(file);
  if (read.missing) return read;
  why = unusableBest(read, file, scene);
  if (why.empty()) return read;
  return {std::nullopt, setAside(file, why), false};
}

ReplayStore::Saved ReplayStore::save(const Recording& run) {
  Saved saved;
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) {
    saved.error = "cannot create " + directory_.string() + ": " + ec.message();
    return saved;
  }
  const std::string text = run.text();
  {
    FolderLock lock(directory_);
    removeLeftoversLocked();
    // A number is one past the highest there, taken only if nothing has it meanwhile.
    for (int attempt = 0; attempt < 100 && !saved.file; ++attempt) {
      const fs::path file = directory_ / runName(nextRunNumber());
      const Put put = putFile(file, text, /*replace=*/false, saved.error);
      if (put == Put::Failed) return saved;
      if (put == Put::Written) saved.file = file;
    }
    if (!saved.file) {
      saved.error = "no free run number in " + directory_.string();
      return saved;
    }
    saved.error.clear();
    auto kept = runs();
    while (kept.size() > kRecentRuns && kept.front() != *saved.file) {
      fs::remove(kept.front(), ec);
      kept.erase(kept.begin());
    }
  }

  const RecordingRead old = readBest(run.start.scene);
  if (!old.recording && !old.missing) saved.warnings.push_back(old.error);
  if (!old.recording || beats(run, *old.recording)) {
    FolderLock lock(directory_);
    std::string error;
    const fs::path bestFile = bestPath(run.start.scene);
    // Another game may have saved a better one meanwhile.
    const RecordingRead now = readRecording(bestFile);
    const bool better =
        !unusableBest(now, bestFile, run.start.scene).empty() || beats(run, *now.recording);
    if (better && putFile(bestFile, text, /*replace=*/true, error) == Put::Failed)
      saved.warnings.push_back("the best run of scene \"" + run.start.scene +
                               "\" could not be written: " + error);
  }
  return saved;
}

}  // namespace bs
