// service_jobs.h - a stand-in service's own thread on the sandbox clock.
//
// post(delay, job) schedules the job `delay` seconds of the sandbox clock from now (inside
// a job: from that job's due time); it runs on the service's Worker when the driver's
// advance reaches it. Jobs of the same service due together run in the order posted.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "services/sandbox_clock.h"

namespace services {

class ServiceJobs {
  public:
    ServiceJobs(SandboxClock& clock, std::string name, int service)
        : clock_(clock), worker_(std::move(name)), service_(service) {}

    void post(double delay, Job job) {
        clock_.schedule(clock_.now() + (delay > 0 ? delay : 0.0), service_,
                        next_.fetch_add(1, std::memory_order_relaxed), worker_, std::move(job));
    }
    void stop() { worker_.stop(); }
    bool on_worker() const { return worker_.on_this_thread(); }

  private:
    SandboxClock& clock_;
    Worker worker_;
    int service_;
    std::atomic<std::uint64_t> next_{0};
};

}  // namespace services
