#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bs {

class Log;

// The player's stored settings: named 32-bit signed integers, 0 when never written.
//
// Kept in <directory>/settings.json as a JSON object of name -> integer. Writes are atomic
// (temporary file, fsync, rename, fsync of the directory), so a crash mid-write leaves the
// previous file whole. Changes are held in memory and written by tick() at most once a second,
// by flush() (the game calls it at every scene load and at exit) and by the destructor.
class SettingsStore {
 public:
  // Minimum real seconds between a change and its write, and between two write attempts.
  static constexpr double kWriteInterval = 1.0;
  // What a settings file may hold: the game keeps a few dozen settings, so a file past these is
  // damaged or foreign, and is kept aside as an unreadable one is. set() takes no new setting
  // past them either, so what the store writes it can always read back.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxSettings = 4096;
  static constexpr std::size_t kMaxNameBytes = 256;

  // An empty directory means memory-only: nothing is ever read or written.
  SettingsStore(std::filesystem::path directory, Log& log);
  explicit SettingsStore(Log& log);
  // Flushes pending changes. `log` must still be alive.
  ~SettingsStore();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Replaces the values in memory with the file's. A missing file gives an empty store. An
  // unreadable one (not a regular file, over kMaxFileBytes, not JSON, not an object of 32-bit
  // integers, over kMaxSettings or a name over kMaxNameBytes) is renamed to
  // settings.json.unreadable-<UTC yyyymmddThhmmss> so the player's data is not lost, a warning
  // is logged and the store starts empty. Temporary files that interrupted writes left behind
  // (this process's, the processes' that are gone) are removed. Does nothing when memory-only.
  void load();

  int get(std::string_view name) const;
  bool has(std::string_view name) const;
  // Takes effect in memory at once; marks the store pending only if the value changed. A new
  // setting past kMaxSettings, or named in more than kMaxNameBytes, is refused with an error.
  void set(std::string name, int value);
  void erase(std::string_view name);
  // Sorted by name, for dumps.
  std::map<std::string, int> all() const;

  // Writes now if pending. On failure logs an error, keeps the old file and stays pending so a
  // later tick() or flush() retries. True when nothing is left to write.
  bool flush();
  // Call once a frame with the real seconds since the previous call (unaffected by time
  // scale). Writes once the oldest unwritten change is a second old, at most once a second.
  void tick(double realSeconds);

  // While held, values change in memory as ever but nothing is written, and release() puts back
  // the values and the pending changes as hold() found them: a replay watched in the game plays
  // with its recording's settings, and the player's come back untouched. Held at exit, the
  // player's values are what the destructor writes.
  void hold();
  void release();
  bool held() const { return held_.has_value(); }

  bool pending() const { return pending_; }
  // How many times the store has been written; a front end whose files need a sync of their own
  // (the browser's) watches it.
  std::uint64_t writes() const { return writes_; }
  bool persistent() const { return !directory_.empty(); }
  const std::filesystem::path& directory() const { return directory_; }
  // <directory>/settings.json; empty when memory-only.
  std::filesystem::path filePath() const;

  // $XDG_DATA_HOME/broadside, else $HOME/.local/share/broadside, else ./broadside-data.
  static std::filesystem::path defaultDirectory();

 private:
  bool write();
  void markPending();
  void removeStaleTemporaries();

  std::filesystem::path directory_;
  Log& log_;
  std::map<std::string, int, std::less<>> values_;
  bool pending_ = false;
  struct Held {
    std::map<std::string, int, std::less<>> values;
    bool pending = false;
  };
  std::optional<Held> held_;
  std::uint64_t writes_ = 0;
  double sinceChange_ = 0;  // Real seconds since the oldest unwritten change.
  double sinceAttempt_;     // Real seconds since the last write attempt.
};

}  // namespace bs
