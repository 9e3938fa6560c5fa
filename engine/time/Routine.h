#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/time/Coroutine.h"

namespace bs {

// A timed routine: a coroutine that waits frames or seconds of game time and resumes where it
// left off. A behaviour writes
//
//   Routine Spawner::cycle() {
//     co_await WaitSeconds{firstWait};
//     for (;;) { spawn(); co_await WaitSeconds{period}; }
//   }
//
// and starts it with `startRoutine(cycle())`, which runs it at once up to its first wait. The
// routine belongs to the behaviour's object: it ends when that object is deactivated or
// destroyed, and reactivation does not restart it.
class Routine {
 public:
  enum class Wait { None, Frame, Seconds };

  struct promise_type {
    Wait wait = Wait::None;
    double seconds = 0;
    std::exception_ptr failure;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to a scheduler, which then owns it.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// Waits until the next frame, whatever the time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time, counted from when the wait was due to start, so that a routine
// waiting in a loop does not drift by the frame's granularity.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace bs
