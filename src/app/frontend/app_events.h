// app_events.h - what the system tells the app between frames, heard through an SDL event
// watch (SDL_AddEventWatch) so it is handled when SDL sends it, even when no frame is drawn:
// going to the background and coming back, termination, low memory, a lost GL context
// (SDL_RENDER_DEVICE_RESET).
//
// The handler always runs on the thread that made the watch (the game's), so it may touch the
// engine and the GL context. An event sent from another thread (a phone's system sends these
// from its own) waits there until the game's thread has handled it, at its next pump, for at
// most two seconds: the system gives the app a moment before it freezes or ends it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace app {

class AppEventWatch {
  public:
    using Handler = std::function<void(std::uint32_t sdl_event_type)>;
    explicit AppEventWatch(Handler handler);  // needs SDL's events started
    ~AppEventWatch();
    AppEventWatch(const AppEventWatch&) = delete;
    AppEventWatch& operator=(const AppEventWatch&) = delete;

    static bool watched(std::uint32_t sdl_event_type);  // the types above
    void run_pending();  // on the game's thread: what other threads sent
    static void deliver(void* watch, std::uint32_t type);  // from SDL's watch

  private:
    void deliver(std::uint32_t type);  // on the sending thread

    Handler handler_;
    unsigned long owner_;  // SDL's id of the game's thread
    std::mutex mutex_;
    std::condition_variable handled_;
    std::deque<std::uint32_t> pending_;
    std::uint64_t sent_ = 0, done_ = 0;  // events queued from other threads, and handled
};

}  // namespace app
