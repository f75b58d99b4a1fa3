// thread_dispatcher.h - runs actions handed over by any thread on the main thread.
//
// The SDKs answer on threads of their own; game and kit state may only be touched on the
// main thread. Any thread Enqueue()s a parameterless action; the dispatcher component
// drains the queue once per frame in late_update (frame step 9, after the regular
// updates), running the actions in the order their Enqueue calls took the lock.
//
// Rules:
//   - One queue for the whole process, created on first use. It outlives dispatcher objects:
//     actions enqueued while none exists wait for the next one.
//   - The drain holds the queue's lock while it runs the actions. The lock is re-entrant, so
//     an action may Enqueue more; those run in the same drain, after the ones waiting.
//   - An empty queue costs one acquire load per frame and no lock.
//   - Queued actions never outlive the engine or the services owner: both drop what is
//     still queued when they go (registered by Initialize).
//   - An action that throws is contained; the next ones still run in the same frame. In
//     debug mode (AdConstants::IsDebugBuild) the exception goes to the engine log as an
//     exception line; otherwise to GameAnalytics' error log as "Dispatcher : " + message.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "engine/component.h"

class ThreadDispatcher : public engine::Component {
  public:
    using Action = std::function<void()>;

    //--------------------------------------------------------------------------------------
    // Kit interface
    //--------------------------------------------------------------------------------------
    // Main thread: creates the "Thread Dispatcher" object (surviving scene loads) unless a
    // dispatcher exists already.
    static void Initialize();
    static void Enqueue(Action action);  // any thread; never runs the action itself
    static bool IsInitialized();         // a dispatcher object exists (main thread)
    static void Clear();                 // drops every queued action without running it
    // Any thread: an action that runs `f(*target)` on the main thread while `target` is alive.
    template <class T, class F>
    static void EnqueueFor(engine::Ref<T> target, F f) {
        Enqueue([target, f = std::move(f)]() mutable {
            if (T* t = target.get()) f(*t);
        });
    }

    //--------------------------------------------------------------------------------------
    // The drain
    //--------------------------------------------------------------------------------------
    static void DrainQueue();  // main thread; what late_update runs (tests and benchmarks too)

    //--------------------------------------------------------------------------------------
    // Component hooks
    //--------------------------------------------------------------------------------------
    void late_update() override;  // drains
    void on_disable() override;   // a later Initialize() creates a new dispatcher object

  private:
    static void ReportFailure(const std::exception* e);
    static std::deque<Action>& adEventsQueue();  // created once, on first use
    static std::recursive_mutex& adEventsLock();
    static inline std::atomic<bool> adEventsQueueEmpty{true};
    static inline bool isInitialized = false;  // main thread only
};
