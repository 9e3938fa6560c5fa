#include "engine/services/Log.h"

#include <algorithm>
#include <utility>

namespace bs {

Log::Log(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void Log::write(LogChannel channel, LogLevel level, std::string text) {
  entries_.push_back(LogEntry{channel, level, std::move(text), next_++});
  while (entries_.size() > capacity_) {
    entries_.pop_front();
    ++dropped_;
  }
  if (echo_) {
    echoed_ = next_;
    // A copy, so an echo that writes to the log again cannot pull the entry out from under it.
    const LogEntry entry = entries_.back();
    echo_(entry);
  }
}

void Log::setEcho(std::function<void(const LogEntry&)> echo) {
  echo_ = std::move(echo);
  if (!echo_) return;
  const std::vector<LogEntry> unheard = since(echoed_);
  echoed_ = next_;
  for (const LogEntry& e : unheard) echo_(e);
}

void Log::developer(std::string text, LogLevel level) {
  write(LogChannel::Developer, level, std::move(text));
}

void Log::console(std::string text) { write(LogChannel::Console, LogLevel::Info, std::move(text)); }

void Log::warning(std::string text) {
  write(LogChannel::Developer, LogLevel::Warning, std::move(text));
}

void Log::error(std::string text) {
  write(LogChannel::Developer, LogLevel::Error, std::move(text));
}

std::vector<LogEntry> Log::since(std::uint64_t sequence) const {
  if (entries_.empty() || sequence >= next_) return {};
  // Kept sequences are contiguous, so the first wanted entry is found by offset.
  const std::uint64_t first = entries_.front().sequence;
  const std::size_t skip = sequence > first ? static_cast<std::size_t>(sequence - first) : 0;
  return {entries_.begin() + static_cast<std::ptrdiff_t>(skip), entries_.end()};
}

}  // namespace bs
