// The sandbox clock: jobs run on their workers, one at a time, in a fixed order, when the
// driver advances the clock past their due time.
#include "services/sandbox_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using services::SandboxClock;
using services::Worker;

TEST(SandboxClock, JobsDueByTheAdvanceRunInDueServiceRequestOrderOnTheirWorkers) {
    SandboxClock clock;
    Worker a("a"), b("b");
    std::vector<std::string> order;
    std::vector<bool> on_worker;
    // Makes a job that notes its name and whether it runs on the worker it was given. `name` is
    // copied because the parameter is gone once job() returns, long before the clock runs the
    // result.
    auto job = [&](std::string name, Worker& w) {
        return [&, name, wp = &w] {
            order.push_back(name);
            on_worker.push_back(wp->on_this_thread());
        };
    };
    // The arguments are due time, service, request, worker and job. They are scheduled out of
    // order on purpose: 0.5 comes before 1.0, at 1.0 service 1 comes before 2, and within service
    // 1 request 3 comes before 7.
    clock.schedule(1.0, 2, 1, b, job("b1@1", b));
    clock.schedule(1.0, 1, 7, a, job("a7@1", a));
    clock.schedule(1.0, 1, 3, a, job("a3@1", a));
    clock.schedule(0.5, 2, 9, b, job("b9@0.5", b));
    clock.schedule(2.0, 1, 1, a, job("a1@2", a));
    clock.advance_to(0.4);
    EXPECT_TRUE(order.empty());
    // A job due exactly at the new time runs in this advance; the one due at 2.0 stays and is the
    // single job pending below.
    clock.advance_to(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"b9@0.5", "a3@1", "a7@1", "b1@1"}));
    for (bool w : on_worker) EXPECT_TRUE(w);
    EXPECT_EQ(clock.pending(), 1u);
    EXPECT_DOUBLE_EQ(clock.now(), 1.0);
    clock.advance_to(0.5);  // time never goes back
    EXPECT_DOUBLE_EQ(clock.now(), 1.0);
}

TEST(SandboxClock, AJobSchedulingAnotherDueByTheSameAdvanceSeesItRunThenNowIsTheJobsDueTime) {
    SandboxClock clock;
    Worker w("w");
    std::vector<double> seen;
    clock.schedule(0.25, 1, 1, w, [&] {
        seen.push_back(clock.now());
        // Scheduled from inside a running job, so schedule() must not wait for the advance to
        // finish. This one is due at 0.5 and still runs in the advance to 1.0; the next, due at
        // 5.25, does not.
        clock.schedule(clock.now() + 0.25, 1, 2, w, [&] { seen.push_back(clock.now()); });
        clock.schedule(clock.now() + 5.0, 1, 3, w, [&] { seen.push_back(clock.now()); });
    });
    clock.advance_to(1.0);
    // Inside a job now() is that job's due time, not the 1.0 the driver asked for.
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(clock.delivered(), 2u);
}

TEST(SandboxClock, CloseDropsPendingJobsAndRefusesNewOnes) {
    SandboxClock clock;
    Worker w("w");
    int runs = 0;
    clock.schedule(1.0, 1, 1, w, [&] { ++runs; });
    clock.close();
    clock.schedule(1.0, 1, 2, w, [&] { ++runs; });
    // Goes well past both due times, so a job kept by mistake would run here.
    clock.advance_to(5.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.pending(), 0u);
}

TEST(SandboxClock, OtherThreadsScheduleWhileTheDriverAdvances) {
    SandboxClock clock;
    Worker w("w");
    std::mutex m;
    int runs = 0;
    // The driver may move on between now() and schedule(), so a job can arrive already overdue; it
    // must still run in a later advance.
    std::thread producer([&] {
        for (int i = 0; i < 200; ++i)
            clock.schedule(clock.now() + 0.01, 1, std::uint64_t(i), w, [&] {
                std::lock_guard lock(m);
                ++runs;
            });
    });
    for (int f = 1; f <= 100; ++f) clock.advance_to(f * 0.01);
    // Joined before the last advance, so no job can be scheduled after it. The latest possible due
    // time is 1.0 + 0.01, far below 10.
    producer.join();
    clock.advance_to(10.0);
    EXPECT_EQ(runs, 200);
}

}  // namespace

namespace {

// Concurrent mode: the advance hands the due jobs over and returns while they run, each
// worker keeping the order it was handed; stopping a worker drops what it has not run.
TEST(SandboxClock, InConcurrentModeTheAdvanceDoesNotWaitForTheJobs) {
    SandboxClock clock;
    clock.set_concurrent(true);
    Worker worker("network");
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    std::vector<int> order;
    std::atomic<int> ran{0};
    clock.schedule(0.1, 1, 1, worker, [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return go; });  // held until the driver has moved on
        order.push_back(1);
        ++ran;
    });
    clock.schedule(0.1, 1, 2, worker, [&] {
        std::lock_guard lock(m);
        order.push_back(2);
        ++ran;
    });
    clock.advance_to(0.2);  // in the deterministic mode this would never return
    EXPECT_EQ(ran.load(), 0);
    {
        std::lock_guard lock(m);
        go = true;
    }
    cv.notify_all();
    for (int i = 0; i < 5000 && ran.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
