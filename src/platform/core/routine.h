// Routines: C++20 coroutines that wait in game time and resume on the main thread.
//   eng::Routine Blink() { for (;;) { Toggle(); co_await eng::WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
// A routine runs at once up to its first wait. Waits resume at these points of the frame: seconds, frames,
// predicates and asynchronous operations after the per-frame step; physics steps after each step;
// end of frame after rendering. A routine may co_await another routine, which runs to its end first.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace eng {

struct RoutineEntry;

struct Wait {
    enum class Kind { None, Seconds, RealSeconds, Frame, EndOfFrame, FixedStep, Predicate };
    Kind kind = Kind::None;
    double until = 0;
    long long frame = 0;
    std::function<bool()> predicate;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Wait wait;
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine runs it to its end before the awaiting one goes on.
    struct Awaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume() {}
    };
    Awaiter operator co_await() & { return {handle_}; }
    Awaiter operator co_await() && { return {handle_}; }

  private:
    Handle handle_;
};

// Shared state of a running routine; lets callers test whether it finished and stop it.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> done) : done_(std::move(done)) {}
    bool done() const { return !done_ || *done_; }
    bool operator==(const RoutineHandle& o) const { return done_ == o.done_; }

  private:
    std::shared_ptr<bool> done_;
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};
}  // namespace detail

// Seconds of scaled game time: a time scale of 0 holds the routine, 2 halves the wait.
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const;
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const;
};
// Resumes after the per-frame step of the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const;
};
struct WaitForEndOfFrame {
    detail::WaitAwaiter operator co_await() const;
};
// Resumes after the next physics step.
struct WaitForFixedUpdate {
    detail::WaitAwaiter operator co_await() const;
};
// Resumes in the first frame in which the predicate holds (tested after the per-frame step).
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const;
};

// A long operation (scene load, web request) polled once per frame.
struct AsyncState {
    bool isDone = false;
    float progress = 0;
    std::string error;  // why it failed; empty when it succeeded or is still running
};
class AsyncOperation {
  public:
    AsyncOperation() : state_(std::make_shared<AsyncState>()) {}
    bool isDone() const { return state_->isDone; }
    float progress() const { return state_->progress; }
    const std::string& error() const { return state_->error; }
    AsyncState& state() { return *state_; }
    const std::shared_ptr<AsyncState>& shared() const { return state_; }
    detail::WaitAwaiter operator co_await() const;

  private:
    std::shared_ptr<AsyncState> state_;
};

}  // namespace eng
