// service_thread.h - a stand-in service's own thread, running its callbacks when due.
//
// A service posts a callback with a delay in seconds of the sandbox clock; the callback
// runs on this thread once the clock has been advanced past its due time. AdvanceTo(now)
// is called by whoever drives the clock (the app before each frame, a test) and returns
// only when every callback due by `now` has run, so headless runs are exact. Callbacks due
// at the same moment run in the order they were posted. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace services {

class ServiceThread {
  public:
    using Callback = std::function<void()>;

    ServiceThread();
    ~ServiceThread();  // drops what is not due yet, joins the thread
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    void Post(double delay, Callback callback);  // any thread, also from a callback
    void AdvanceTo(double now);                  // runs what is due by now, then returns
    double Now() const;
    bool OnThisThread() const;  // the caller is the service's thread
    void Stop();                // drops what is pending and joins (before the services go)

  private:
    void Loop();
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::multimap<std::pair<double, std::uint64_t>, Callback> due_;
    std::uint64_t next_ = 0;
    double now_ = 0.0;
    bool running_ = false;  // the thread is inside a callback
    bool stop_ = false;
    std::thread thread_;  // last
};

}  // namespace services
