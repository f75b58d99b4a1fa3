/*
 * Passes a few system events from SDL's event watch to one handler, run on the thread that built
 * the object. That thread's own events are handled at once. Others are queued while their sender
 * blocks, until run_pending() drains them or the wait times out; one mutex guards the queue and
 * both counters.
 */
#include "app/frontend/app_events.h"

#include <SDL.h>

#include <chrono>

namespace app {

namespace {

constexpr auto kLongestWait = std::chrono::seconds(2);

// SDL's watch: every event SDL queues passes here, on the thread that queues it.
int SDLCALL on_sdl_event(void* watch, SDL_Event* event) {
    if (AppEventWatch::watched(event->type)) AppEventWatch::deliver(watch, event->type);
    return 0;
}

}  // namespace

AppEventWatch::AppEventWatch(Handler handler)
    : handler_(std::move(handler)), owner_(SDL_ThreadID()) {
    SDL_AddEventWatch(on_sdl_event, this);
}

AppEventWatch::~AppEventWatch() {
    SDL_DelEventWatch(on_sdl_event, this);
}

bool AppEventWatch::watched(std::uint32_t type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
        case SDL_APP_TERMINATING:
        case SDL_APP_LOWMEMORY:
        case SDL_RENDER_DEVICE_RESET:
            return true;
        default:
            return false;
    }
}

void AppEventWatch::deliver(void* watch, std::uint32_t type) {
    static_cast<AppEventWatch*>(watch)->deliver(type);
}

void AppEventWatch::deliver(std::uint32_t type) {
    if (SDL_ThreadID() == owner_) {
        handler_(type);
        return;
    }
    std::unique_lock lock(mutex_);
    pending_.push_back(type);
    // Handling follows queue order, so done_ reaching the ticket means this event is finished:
    // after four sent, this one gets 5 and waits for done_ >= 5.
    const std::uint64_t ticket = ++sent_;
    handled_.wait_for(lock, kLongestWait, [&] { return done_ >= ticket; });
}

void AppEventWatch::run_pending() {
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        const std::uint32_t type = pending_.front();
        pending_.pop_front();
        // Unlocked during the handler, so other threads can still queue.
        lock.unlock();
        handler_(type);
        lock.lock();
        ++done_;
        handled_.notify_all();
    }
}

}  // namespace app
