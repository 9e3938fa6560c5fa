#include "engine/services/Settings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/services/FileText.h"
#include "engine/services/Log.h"

namespace bs {

namespace fs = std::filesystem;

namespace {

static_assert(sizeof(int) == 4, "settings are 32-bit integers");

constexpr const char* kFileName = "settings.json";
// Each writer's temporary file is its own, settings.json.tmp-PID, so two processes on one folder
// never write into the same one, and one left by a killed process is cleaned up by the next load.
constexpr std::string_view kTempPrefix = "settings.json.tmp";
// A sum of frame times can land a hair under a whole second.
constexpr double kSlack = 1e-9;

using Values = std::map<std::string, int, std::less<>>;

std::string errnoText(int err) { return std::generic_category().message(err); }

// The file's values, or nullopt with `reason` set when it is not an object of 32-bit integers.
std::optional<Values> parseSettings(const std::string& text, std::string& reason) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    reason = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    reason = "not a JSON object";
    return std::nullopt;
  }
  if (json.size() > SettingsStore::kMaxSettings) {
    reason = "more than " + std::to_string(SettingsStore::kMaxSettings) + " settings";
    return std::nullopt;
  }
  Values values;
  for (const auto& [name, value] : json.items()) {
    if (name.size() > SettingsStore::kMaxNameBytes) {
      reason = "a setting's name is longer than " + std::to_string(SettingsStore::kMaxNameBytes) +
               " bytes";
      return std::nullopt;
    }
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    } else if (value.is_number_integer()) {
      const auto v = value.get<std::int64_t>();
      fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    if (!fits) {
      reason = "the value of \"" + name + "\" is not a 32-bit integer";
      return std::nullopt;
    }
    values.emplace(name, value.get<int>());
  }
  return values;
}

fs::path tempPath(const fs::path& directory) {
  return directory / (std::string(kTempPrefix) + "-" + std::to_string(::getpid()));
}

// Whether a temporary file of this name may still be written by a live process: the name of
// another process that is running. This process's own name, the old shared name
// (settings.json.tmp) and those of processes gone are stale.
bool writtenByOther(std::string_view name) {
  if (!name.starts_with(kTempPrefix)) return false;
  std::string_view rest = name.substr(kTempPrefix.size());
  if (rest.empty()) return false;
  long pid = 0;
  if (rest.front() != '-' || rest.size() > 12) return true;  // not a name of ours: left alone
  for (const char ch : rest.substr(1)) {
    if (ch < '0' || ch > '9') return true;
    pid = pid * 10 + (ch - '0');
  }
  if (pid <= 0 || pid == ::getpid()) return false;
#ifdef __EMSCRIPTEN__
  return false;  // one process to a page's file system
#else
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// A name beside the unreadable file that is not taken yet.
fs::path asidePath(const fs::path& directory) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  const std::string base = (directory / kFileName).string() + ".unreadable-" + stamp;
  fs::path candidate = base;
  std::error_code ec;
  // Looks at the link itself, so even a dangling symlink counts as taken. Two files set aside
  // within the same second get the plain name and then "-1".
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

// The attempt timer starts full, so the first change waits only for its own second.
SettingsStore::SettingsStore(fs::path directory, Log& log)
    : directory_(std::move(directory)), log_(log), sinceAttempt_(kWriteInterval) {}

SettingsStore::SettingsStore(Log& log) : SettingsStore(fs::path(), log) {}

SettingsStore::~SettingsStore() {
  try {
    // Must come before flush(), which writes nothing while the store is held.
    release();
    flush();
  } catch (...) {
    // Nothing sensible is left to do with a failure while shutting down.
  }
}

fs::path SettingsStore::filePath() const {
  return persistent() ? directory_ / kFileName : fs::path();
}

void SettingsStore::load() {
  if (!persistent()) return;
  values_.clear();
  pending_ = false;
  sinceChange_ = 0;

  std::error_code ec;
  removeStaleTemporaries();

  const fs::path file = filePath();
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return;
  if (status.type() == fs::file_type::none) {
    log_.warning("Cannot check settings file " + file.string() + " (" + ec.message() +
                 "); starting with empty settings");
    return;
  }

  std::string reason;
  std::optional<Values> values;
  if (FileText read = readFileText(file, kMaxFileBytes); !read.text) {
    reason = read.error;
  } else {
    values = parseSettings(*read.text, reason);
  }
  if (values) {
    values_ = std::move(*values);
    return;
  }

  // Keep the player's file to look at later rather than overwrite it at the next save.
  const fs::path aside = asidePath(directory_);
  fs::rename(file, aside, ec);
  if (ec) {
    log_.error("Settings file " + file.string() + " is unreadable (" + reason +
               ") and could not be moved to " + aside.string() + ": " + ec.message() +
               "; starting with empty settings");
  } else {
    log_.warning("Settings file " + file.string() + " is unreadable (" + reason + "); kept it as " +
                 aside.string() + " and started with empty settings");
  }
}

void SettingsStore::removeStaleTemporaries() {
  // What interrupted writes left behind; the real file is still whole, so none is ever read. A
  // folder in such a place is stepped around (each write has a name of its own), not emptied.
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kTempPrefix) || writtenByOther(name)) continue;
    std::error_code typeError;
    const fs::file_type type = it->symlink_status(typeError).type();
    if (type == fs::file_type::regular || type == fs::file_type::symlink) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

int SettingsStore::get(std::string_view name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? 0 : it->second;
}

bool SettingsStore::has(std::string_view name) const { return values_.find(name) != values_.end(); }

void SettingsStore::set(std::string name, int value) {
  const auto it = values_.find(name);
  if (it != values_.end() && it->second == value) return;
  if (it == values_.end() && (values_.size() >= kMaxSettings || name.size() > kMaxNameBytes)) {
    // What the store would refuse to read back is never taken.
    log_.error("Setting \"" + name.substr(0, 64) + "\" not stored: at most " +
               std::to_string(kMaxSettings) + " settings, each named in at most " +
               std::to_string(kMaxNameBytes) + " bytes");
    return;
  }
  values_.insert_or_assign(std::move(name), value);
  markPending();
}

void SettingsStore::erase(std::string_view name) {
  const auto it = values_.find(name);
  if (it == values_.end()) return;
  values_.erase(it);
  markPending();
}

std::map<std::string, int> SettingsStore::all() const { return {values_.begin(), values_.end()}; }

void SettingsStore::markPending() {
  // Later changes do not restart the timer, so a steady stream of them cannot put off the write.
  // Changes at 0 s and 0.9 s both become due at 1 s.
  if (pending_) return;
  pending_ = true;
  sinceChange_ = 0;
}

void SettingsStore::hold() {
  // A second hold() keeps the first snapshot, so the values changed meanwhile never replace the
  // player's own.
  if (!held_) held_ = Held{values_, pending_};
}

void SettingsStore::release() {
  if (!held_) return;
  values_ = std::move(held_->values);
  const bool pending = held_->pending;
  held_.reset();
  // Cleared first, since markPending() does nothing when already pending. Changes made while held
  // are dropped with their flag, and a restored one waits a full second from here.
  pending_ = false;
  if (pending) markPending();
}

bool SettingsStore::flush() {
  if (!pending_ || held_) return true;  // held: nothing of the player's is written meanwhile
  // Reset before the outcome is known, so a failed write also makes tick() wait a second before it
  // tries again. A direct flush() does not look at this timer.
  sinceAttempt_ = 0;
  if (persistent()) {
    if (!write()) return false;
    ++writes_;
  }
  pending_ = false;
  sinceChange_ = 0;
  return true;
}

void SettingsStore::tick(double realSeconds) {
  const double dt = realSeconds > 0 ? realSeconds : 0;  // Also drops NaN.
  // Runs on even with nothing pending, and stops at the interval because a longer wait makes no
  // difference.
  sinceAttempt_ = std::min(sinceAttempt_ + dt, kWriteInterval);
  if (!pending_) return;
  sinceChange_ += dt;
  // Both timers must be full. After a failed write the change is already old enough, so the
  // attempt timer alone sets the pace of the retries.
  if (sinceChange_ + kSlack >= kWriteInterval && sinceAttempt_ + kSlack >= kWriteInterval) {
    flush();
  }
}

bool SettingsStore::write() {
  const fs::path file = filePath();
  const fs::path temp = tempPath(directory_);
  const auto fail = [&](const std::string& why) {
    log_.error("Could not save settings to " + file.string() + ": " + why);
    return false;
  };

  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) return fail("cannot create " + directory_.string() + ": " + ec.message());

  nlohmann::json json = nlohmann::json::object();
  for (const auto& [name, value] : values_) json[name] = value;
  // Replacing bad UTF-8 in a name keeps dump() from throwing, which the destructor relies on.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return fail("cannot create " + temp.string() + ": " + errnoText(errno));
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(errnoText(err));
  }

  // Makes the rename itself survive a power cut. The new file is in place either way, so a
  // failure here is only worth a warning.
  const int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || (::fsync(dir) != 0 && errno != EINVAL)) {
    log_.warning("Could not sync settings directory " + directory_.string() + ": " +
                 errnoText(errno));
  }
  if (dir >= 0) ::close(dir);
  return true;
}

fs::path SettingsStore::defaultDirectory() {
  // Relative XDG paths are invalid by convention and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "broadside";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "broadside";
  std::error_code ec;
  // If the current directory cannot be read, its path is empty and the result is the relative name
  // alone.
  return fs::current_path(ec) / "broadside-data";
}

}  // namespace bs
