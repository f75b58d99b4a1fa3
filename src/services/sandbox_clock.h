// sandbox_clock.h - the sandbox services' time, and the worker threads they call back on.
//
// Every sandbox service works on a Worker thread of its own and answers through callbacks
// on it, as an SDK does. What a service will do later (a load completes, an ad closes) is a
// job on the SandboxClock, due at a time of the clock. The driver advances the clock to the
// engine's real time at the start of every frame; advance_to(t) hands every job due by t to
// its worker, one at a time, and waits for each to finish. So a headless run is exact and
// repeatable: jobs due in the same advance run in a fixed order (due time, then service,
// then request: the order of the requests that made them), never two at once, and they
// have all run when advance_to returns.
//
//     SandboxClock clock;
//     Worker worker("admob");
//     clock.schedule(clock.now() + 0.5, kAdMobService, request_id, worker, [] { ... });
//     clock.advance_to(1.0);  // runs the job on the worker thread, returns when it is done
//
// Rules:
//   - schedule() and now() are safe from any thread, also from inside a job (a job that
//     schedules another one due by the same t sees it run in the same advance).
//   - advance_to() is for one thread (the driver's); time never goes back (an earlier t
//     only does nothing). With nothing due it costs one atomic read and takes no lock.
//   - While a job runs, now() answers the job's due time, so delays chain exactly.
//   - close() drops what is pending and refuses new jobs (the owner's shutdown).
//
// Concurrent mode (set_concurrent(true), the sandbox setting threads.callbacks="concurrent"):
// advance_to(t) hands the due jobs to their workers in the same order but does not wait for
// them; each worker runs its jobs in the order handed, while the driver goes on with the
// frame. Callbacks then meet the game's frame as an SDK's do on a phone, so races can show
// (under ThreadSanitizer); runs are no longer exact. now() is the latest time handed out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace services {

using Job = std::function<void()>;

//------------------------------------------------------------------------------------------
// A service's own thread: runs the jobs the clock hands it, one at a time
//------------------------------------------------------------------------------------------
class Worker {
  public:
    explicit Worker(std::string name);
    ~Worker();  // stop()
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run_and_wait(const Job& job);  // runs job on this worker's thread; returns after it
    void post(Job job);                 // queues job for this worker's thread; returns at once
    void stop();                        // joins the thread (idempotent)
    bool on_this_thread() const;
    const std::string& name() const { return name_; }

  private:
    void loop();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const Job* job_ = nullptr;
    std::deque<Job> queue_;  // posted jobs, run in order after a handed one
    bool finished_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts after everything above exists
};

//------------------------------------------------------------------------------------------
// The clock
//------------------------------------------------------------------------------------------
class SandboxClock {
  public:
    SandboxClock() = default;
    SandboxClock(const SandboxClock&) = delete;
    SandboxClock& operator=(const SandboxClock&) = delete;

    double now() const { return now_.load(std::memory_order_acquire); }
    // `service` and `request` order jobs that are due at the same time (see above).
    void schedule(double due, int service, std::uint64_t request, Worker& worker, Job job);
    void advance_to(double t);  // the driver, before each frame
    void close();               // drops pending jobs; later schedules are ignored
    void set_concurrent(bool on) { concurrent_.store(on, std::memory_order_release); }
    bool concurrent() const { return concurrent_.load(std::memory_order_acquire); }

    std::size_t pending() const;
    std::uint64_t delivered() const { return delivered_.load(std::memory_order_relaxed); }

  private:
    struct Entry {
        double due;
        int service;
        std::uint64_t request;
        std::uint64_t seq;  // last resort: the order of schedule calls
        Worker* worker;
        Job job;
    };
    static bool earlier(const Entry& a, const Entry& b);
    void refresh_next_due();  // under mutex_

    mutable std::mutex mutex_;
    std::vector<Entry> heap_;  // a min-heap by earlier()
    std::uint64_t next_seq_ = 0;
    bool closed_ = false;
    std::atomic<double> now_{0.0};
    std::atomic<double> next_due_{std::numeric_limits<double>::infinity()};
    std::atomic<std::uint64_t> delivered_{0};
    std::atomic<bool> concurrent_{false};
};

}  // namespace services
