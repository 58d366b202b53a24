// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended timed sequence waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };
    Kind kind = Kind::None;
    double seconds = 0.0;
    std::function<bool()> condition;
    std::coroutine_handle<> child;
};

// A timed sequence: a C++20 coroutine started on a behaviour and owned by its object.
// Inside it, co_await wait(s), waitReal(s), nextFrame(), waitUntil(fn) or another Routine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<> parent;
        bool done = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Gives up ownership of the coroutine (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child; the caller resumes when it ends.
    bool await_ready() const noexcept { return !handle_; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> caller) {
        caller.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0.0, {}, release()};
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (never ends at time scale 0).
inline detail::WaitAwaiter wait(double seconds) {
    return {{RoutineWait::Kind::GameSeconds, seconds, {}, {}}};
}
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitReal(double seconds) {
    return {{RoutineWait::Kind::RealSeconds, seconds, {}, {}}};
}
// Waits until the next frame.
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, {}, {}}}; }
// Waits until `condition` holds, checked once per frame.
// Careful: GCC 12 destroys a temporary written inside a co_await expression twice; name a
// lambda that captures anything owning memory before awaiting it.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Until, 0.0, std::move(condition), {}}};
}

// Identifies a started routine, for stopping it.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
