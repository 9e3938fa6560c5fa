/*
 * Keeps coroutines and repeating callbacks in two lists and advances them against the game time
 * and frame number the caller passes in. start() and run() resume a coroutine through step(),
 * which reads from its promise what it waits for next and sets its due time. Cancelling only marks
 * entries; sweep() frees them once depth_ is back at zero, so code running inside an entry can
 * start or cancel others while a loop still walks the lists.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

namespace bs {
namespace {
// Game time is a sum of frame times; a wait that is due "at 18 s" must not slip a frame because
// the sum reads 17.9999999.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
  for (auto& task : tasks_) {
    if (task->handle) task->handle.destroy();
  }
}

void Scheduler::start(Routine routine, const void* owner, double now, std::uint64_t frame) {
  if (!routine.valid()) return;
  tasks_.push_back(std::make_unique<Task>(Task{routine.release(), owner, now}));
  // The task is heap-allocated, so this reference stays good when the routine starts others and
  // tasks_ reallocates.
  Task& task = *tasks_.back();
  ++depth_;
  step(task, now, frame);
  --depth_;
  if (depth_ == 0) sweep();
}

void Scheduler::repeat(std::function<void()> call, const void* owner, const void* tag, double now,
                       double delay, double period) {
  repeats_.push_back(std::make_unique<Repeat>(
      Repeat{std::move(call), owner, tag, now + std::max(0.0, delay), std::max(0.0, period)}));
}

void Scheduler::step(Task& task, double now, std::uint64_t frame) {
  task.running = true;
  task.handle.resume();
  task.running = false;
  auto& promise = task.handle.promise();
  if (promise.failure) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(promise.failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    promise.failure = nullptr;
    if (onFailure_) onFailure_("A timed routine ended with an error: " + what);
    task.cancelled = true;
    return;
  }
  if (task.handle.done()) {
    task.cancelled = true;
    return;
  }
  task.waitFrame = frame;
  if (promise.wait == Routine::Wait::Seconds) {
    // Counts from the cursor, not from now: a 1 s wait that was due at 5.0 but resumed at 5.02 is
    // next due at 6.0, so lateness does not add up.
    task.due = task.cursor + std::max(0.0, promise.seconds);
  } else {
    task.due = now;
  }
}

void Scheduler::run(double now, std::uint64_t frame) {
  ++depth_;
  // Indexed, with the size read again each pass, because a step may append tasks. Those carry this
  // frame's number in waitFrame and are skipped below.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    Task& task = *tasks_[i];
    if (task.cancelled || task.waitFrame >= frame) continue;
    auto wait = task.handle.promise().wait;
    if (wait == Routine::Wait::Seconds) {
      if (now + kTimeSlack < task.due) continue;
      task.cursor = task.due;
    } else {
      task.cursor = now;
    }
    step(task, now, frame);
  }
  for (std::size_t i = 0; i < repeats_.size(); ++i) {
    Repeat& r = *repeats_[i];
    if (r.cancelled || now + kTimeSlack < r.due) continue;
    // Advances one period per run: with period 1, due 3 and now 5.5 it fires in this run and the
    // next two.
    r.due += r.period;
    if (r.period <= 0) r.cancelled = true;  // a call without a period fires once
    r.call();  // entries live until the sweep, so the call may add or cancel others
  }
  --depth_;
  if (depth_ == 0) sweep();
}

void Scheduler::cancelOwner(const void* owner) {
  for (auto& task : tasks_) {
    if (task->owner == owner) task->cancelled = true;
  }
  for (auto& r : repeats_) {
    if (r->owner == owner) r->cancelled = true;
  }
  if (depth_ == 0) sweep();
}

void Scheduler::cancelRepeating(const void* owner, const void* tag) {
  for (auto& r : repeats_) {
    if (r->owner == owner && (tag == nullptr || r->tag == tag)) r->cancelled = true;
  }
  if (depth_ == 0) sweep();
}

void Scheduler::sweep() {
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& task) {
    // A coroutine frame must not be destroyed while it executes, so a running task stays until a
    // later sweep.
    if (!task->cancelled || task->running) return false;
    task->handle.destroy();
    return true;
  });
  std::erase_if(repeats_, [](const std::unique_ptr<Repeat>& r) { return r->cancelled; });
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->cancelled; }));
}

std::size_t Scheduler::repeatingCount() const {
  return static_cast<std::size_t>(
      std::count_if(repeats_.begin(), repeats_.end(), [](const auto& r) { return !r->cancelled; }));
}

}  // namespace bs
