// routine.h - timed routines as C++20 coroutines.
//
// A routine is a member function returning Routine that uses co_await to wait:
//     Routine Door::open() {
//         co_await next_frame();
//         co_await wait_seconds(0.6f);          // game time: stops while the time scale is 0
//         co_await wait_real_seconds(5.0f);     // real time
//         co_await wait_until([&] { return ready; });
//         co_await wait_while([&] { return busy; });
//         co_await other_routine();             // runs it and waits until it has finished
//     }
// Component::start_routine(open()) runs it at once up to its first wait; the scheduler
// resumes it in frame step 7 once its wait is over. A routine belongs to the component that
// started it and is stopped (its frame destroyed, nothing after the wait runs) when that
// component's object is destroyed or deactivated. An exception thrown by a routine ends it
// and is written to the problem report.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/check.h"
#include "engine/time.h"

namespace engine {

class Component;
class GameObject;

//------------------------------------------------------------------------------------------
// The coroutine type
//------------------------------------------------------------------------------------------
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();  // destroys a routine that was never started

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine from another routine (see the header comment). The child starts at
    // once with the same owner; a child that finishes without waiting does not suspend.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

//------------------------------------------------------------------------------------------
// Waits
//------------------------------------------------------------------------------------------
// What a suspended routine waits for. It sits in every routine's frame, so it is small:
// the condition of a wait_until / wait_while is kept by the scheduler beside the routine.
struct Wait {
    enum class Kind : std::uint8_t { NextFrame, GameTime, RealTime, Until, While, Routine };
    Kind kind = Kind::NextFrame;
    bool has_condition = false;  // the scheduler holds a condition for this routine
    std::uint64_t frame = 0;     // the frame it was suspended in
    double until = 0.0;          // GameTime / RealTime: clock value to reach
    std::uint64_t child = 0;     // Routine: id of the routine waited for
};

// co_await next_frame(), wait_seconds(), wait_real_seconds(): a wait on the frame or a clock.
struct TimedAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);  // below
    void await_resume() const noexcept {}
};

// Any wait, a condition too (wait_until, wait_while).
struct WaitAwaiter {
    Wait wait;
    std::function<bool()> condition;  // Until / While
    WaitAwaiter() = default;
    WaitAwaiter(TimedAwaiter timed) : wait(timed.wait) {}  // NOLINT: any wait is a wait
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);  // below
    void await_resume() const noexcept {}
};

inline TimedAwaiter next_frame() {  // resume in the next frame
    return {};
}
inline TimedAwaiter wait_seconds(float seconds) {  // game time
    TimedAwaiter a;
    a.wait.kind = Wait::Kind::GameTime;
    a.wait.until = seconds;  // made absolute at suspension
    return a;
}
inline TimedAwaiter wait_real_seconds(float seconds) {  // real time, ignores the time scale
    TimedAwaiter a;
    a.wait.kind = Wait::Kind::RealTime;
    a.wait.until = seconds;
    return a;
}
WaitAwaiter wait_until(std::function<bool()> condition);  // checked once per frame
WaitAwaiter wait_while(std::function<bool()> condition);

struct Routine::promise_type {
    Wait wait;             // set at each suspension
    std::uint64_t id = 0;  // the scheduler's id, 0 until started
    bool failed = false;   // an exception escaped
    bool dead = false;     // stopped or finished (the scheduler's mark, read by its pass)

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }  // start() runs it
    std::suspend_always final_suspend() noexcept { return {}; }    // the scheduler destroys it
    void return_void() noexcept {}
    void unhandled_exception();  // writes the problem report and ends the routine
};

namespace detail {
extern const Time* g_routine_clock;  // the current engine's clock (set by its scheduler)
// The condition the scheduler keeps for a routine: set (an empty one drops it).
void keep_condition(Routine::promise_type& promise, std::function<bool()> condition);

// Writes the wait into the routine's promise, made absolute on the current clock.
inline Routine::promise_type& suspend_on(std::coroutine_handle<> h, const Wait& wait) {
    // Every coroutine that can await these is a Routine (the scheduler only runs those).
    Routine::promise_type& p = Routine::Handle::from_address(h.address()).promise();
    ENGINE_REQUIRE(g_routine_clock, "a routine waits while no Engine exists");
    const Time& now = *g_routine_clock;
    Wait& w = p.wait;
    w.kind = wait.kind;
    w.frame = now.frame;
    w.until = wait.until;
    if (wait.kind == Wait::Kind::GameTime) w.until += now.time;
    if (wait.kind == Wait::Kind::RealTime) w.until += now.real_time;
    w.child = wait.child;
    return p;
}
}  // namespace detail

inline void TimedAwaiter::await_suspend(std::coroutine_handle<> h) {
    Routine::promise_type& p = detail::suspend_on(h, wait);
    if (p.wait.has_condition) detail::keep_condition(p, nullptr);
}

inline void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    Routine::promise_type& p = detail::suspend_on(h, wait);
    if (condition || p.wait.has_condition) detail::keep_condition(p, std::move(condition));
}

//------------------------------------------------------------------------------------------
// Handles and the scheduler
//------------------------------------------------------------------------------------------
struct RoutineHandle {
    std::uint64_t id = 0;  // 0 = none
    explicit operator bool() const { return id != 0; }
};

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();                // destroys every routine still waiting
    void set_clock(const Time* clock);  // the clock waits read (the engine's)

    RoutineHandle start(Component& owner, Routine routine);  // runs it to its first wait
    void stop(RoutineHandle handle);
    void stop_owned_by(const Component& owner);
    void stop_owned_by(const GameObject& object);  // its own components only
    bool running(RoutineHandle handle) const;
    std::size_t count() const;            // routines alive
    void resume_ready(const Time& time);  // frame step 7

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
