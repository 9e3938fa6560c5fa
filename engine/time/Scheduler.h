#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Routine.h"

namespace bs {

// Runs the timed routines and repeating calls of one world. Each entry has an owner key (the
// scene object it belongs to) so that deactivation and destruction can end an owner's entries.
// Entries resume in the order they were started.
class Scheduler {
 public:
  using FailureHandler = std::function<void(const std::string&)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

  // Takes the routine and runs it at once up to its first wait. `now` is the current game time.
  void start(Routine routine, const void* owner, double now, std::uint64_t frame);

  // Calls `call` first `delay` seconds of game time from now, then every `period` seconds, at
  // most once per frame, without drift. `tag` lets the owner cancel one family of calls.
  void repeat(std::function<void()> call, const void* owner, const void* tag, double now,
              double delay, double period);

  // Resumes every routine whose wait is over and fires the repeating calls that are due.
  // Waits begun in this frame never end in it.
  void run(double now, std::uint64_t frame);

  // Ends the owner's routines and repeating calls. Safe to call from inside one of them.
  void cancelOwner(const void* owner);
  void cancelRepeating(const void* owner, const void* tag);

  std::size_t routineCount() const;
  std::size_t repeatingCount() const;

 private:
  struct Task {
    Routine::Handle handle;
    const void* owner;
    double cursor;  // game time at which the current wait was due to start
    double due = 0;
    std::uint64_t waitFrame = 0;
    bool running = false;
    bool cancelled = false;
  };
  struct Repeat {
    std::function<void()> call;
    const void* owner;
    const void* tag;
    double due;
    double period;
    bool cancelled = false;
  };

  void step(Task& task, double now, std::uint64_t frame);
  void sweep();

  std::vector<std::unique_ptr<Task>> tasks_;
  std::vector<std::unique_ptr<Repeat>> repeats_;
  FailureHandler onFailure_;
  int depth_ = 0;  // > 0 while routines or calls run: sweeping waits until the outermost ends
};

}  // namespace bs
