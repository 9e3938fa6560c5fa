#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace bs {

// Developer: the engine's own diagnostics. Console: what the game prints for the player.
enum class LogChannel { Developer, Console };
enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogChannel channel = LogChannel::Developer;
  LogLevel level = LogLevel::Info;
  std::string text;
  // Counts up from 0 over the log's life; clear() does not reset it.
  std::uint64_t sequence = 0;
};

// Captures both channels so tests and the headless runner can read back what was written.
// Bounded: once full, the oldest entries are dropped (and counted).
class Log {
 public:
  static constexpr std::size_t kDefaultCapacity = 20000;

  // A capacity of 0 is taken as 1.
  explicit Log(std::size_t capacity = kDefaultCapacity);

  void write(LogChannel channel, LogLevel level, std::string text);
  void developer(std::string text, LogLevel level = LogLevel::Info);
  void console(std::string text);
  void warning(std::string text);
  void error(std::string text);

  // Oldest first.
  const std::deque<LogEntry>& entries() const { return entries_; }
  // Kept entries whose sequence is >= `sequence`, oldest first.
  std::vector<LogEntry> since(std::uint64_t sequence) const;
  // The sequence the next entry will get; remember it to read back only what follows.
  std::uint64_t nextSequence() const { return next_; }
  // Entries pushed out by the capacity bound (not those removed by clear()).
  std::uint64_t dropped() const { return dropped_; }
  std::size_t capacity() const { return capacity_; }
  void clear() { entries_.clear(); }

  // Called with every entry as it is written; an empty function turns the echo off. A new echo
  // first gets the kept entries that no echo has had yet (what was written before anything
  // listened, such as a warning while the world was being made).
  void setEcho(std::function<void(const LogEntry&)> echo);

 private:
  std::size_t capacity_;
  std::deque<LogEntry> entries_;
  std::uint64_t next_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t echoed_ = 0;  // entries below this sequence have been echoed (or had no echo)
  std::function<void(const LogEntry&)> echo_;
};

}  // namespace bs
