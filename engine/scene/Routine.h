#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine PauseParticle() { co_await Wait{1.3f}; _trail->Pause(); }
//   ...
//   StartRoutine(PauseParticle());
//
// A routine runs at once up to its first wait and resumes in the frame's routine phase, on the main
// thread, in the first frame whose time is at least the wait's end. It stops when its object is
// deactivated and is cancelled when its component is destroyed.
#include "engine/core/Coroutine.h"
#include <exception>
#include <utility>

namespace engine {

class RoutineRunner;

class Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    long id = 0;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coroutine_handle<promise_type>::from_promise(*this)); }
    suspend_always initial_suspend() noexcept { return {}; }
    suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }
  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

/// `co_await Wait{seconds}` inside a Routine: resume once `seconds` have passed.
struct Wait {
  // A constructor rather than an aggregate, so `Wait(0.3f)` also builds where parenthesised aggregate
  // initialisation is not supported (clang 14).
  constexpr explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
