/*
 * Carries work from any thread to the main thread. Enqueue appends under the lock, and late_update
 * drains the queue in order once a frame. An atomic flag mirrors whether the queue is empty, so
 * idle frames take no lock.
 */
#include "monetization/thread_dispatcher.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "monetization/ad_constants.h"
#include "monetization/monetization_logger.h"
#include "services/game_analytics.h"
#include "services/services.h"

// A function-local static is built on first use, so Enqueue works before Initialize; the actions
// wait for the first drain.
std::deque<ThreadDispatcher::Action>& ThreadDispatcher::adEventsQueue() {
    static std::deque<Action> queue;
    return queue;
}

// The lock is recursive because actions run while DrainQueue holds it and may call Enqueue on the
// same thread. A plain mutex would deadlock there.
std::recursive_mutex& ThreadDispatcher::adEventsLock() {
    static std::recursive_mutex lock;
    return lock;
}

void ThreadDispatcher::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    engine::World& world = engine::world();
    engine::GameObject& object = world.create("Thread Dispatcher");
    object.add_component<ThreadDispatcher>();
    world.dont_destroy_on_load(object);
    // What is queued refers to this engine's objects and to the services of this run.
    engine::engine().at_shutdown(&ThreadDispatcher::Clear);
    if (services::Services* owner = services::Services::current())
        owner->at_shutdown("ThreadDispatcher", &ThreadDispatcher::Clear);
}

void ThreadDispatcher::Clear() {
    // Declared outside the inner block, so the actions are destroyed after the lock is released.
    std::deque<Action> dropped;
    {
        std::lock_guard lock(adEventsLock());
        dropped.swap(adEventsQueue());
        adEventsQueueEmpty.store(true, std::memory_order_release);
    }
    // The actions (and what they captured) go here, outside the lock.
}

void ThreadDispatcher::Enqueue(Action action) {
    std::lock_guard lock(adEventsLock());
    adEventsQueue().push_back(std::move(action));
    adEventsQueueEmpty.store(false, std::memory_order_release);
}

bool ThreadDispatcher::IsInitialized() {
    return isInitialized;
}

void ThreadDispatcher::DrainQueue() {
    // A write missed here only delays the action until a later frame.
    if (adEventsQueueEmpty.load(std::memory_order_acquire)) return;
    std::lock_guard lock(adEventsLock());
    auto& queue = adEventsQueue();
    // Actions added during the drain run in it too: with A and B queued, and A enqueuing C, the
    // order is A, B, C. Other threads' Enqueue waits until the drain ends.
    while (!queue.empty()) {
        // Out of the queue before it runs: the action may enqueue more.
        Action action = std::move(queue.front());
        queue.pop_front();
        if (action) {
            try {
                action();
            } catch (const std::exception& e) {
                ReportFailure(&e);
            } catch (...) {
                ReportFailure(nullptr);
            }
        }
        // Recomputed after each action, since the action may have added to the queue or cleared
        // it.
        adEventsQueueEmpty.store(queue.empty(), std::memory_order_release);
    }
}

// A null e stands for something thrown that is not a std::exception.
void ThreadDispatcher::ReportFailure(const std::exception* e) {
    try {
        const std::string message = e ? e->what() : "unknown exception";
        const std::string trace = e ? MonetizationLogger::StackTrace(*e) : "unknown exception";
        if (AdConstants::IsDebugBuild())
            engine::log(engine::LogLevel::Exception, trace);
        else
            services::GameAnalytics::Instance().HandleLog("Dispatcher : " + message, trace,
                                                          services::LogType::Exception);
    } catch (...) {
        // Reporting a failure must not stop the drain.
    }
}

void ThreadDispatcher::late_update() {
    DrainQueue();
}

void ThreadDispatcher::on_disable() {
    // Lets a later Initialize create a new dispatcher object.
    isInitialized = false;
}
