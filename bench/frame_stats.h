// frame_stats.h - wall times of single frames, for the worst frame beside the median.
//
//     FrameStats frames;
//     for (...) { auto t = frames.begin(); eng.frame(dt); frames.end(t); }
//     frames.report(state);  // counters median_us and worst_us
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;

    FrameStats() { times_.reserve(1 << 16); }
    Clock::time_point begin() const { return Clock::now(); }
    void end(Clock::time_point started) {
        times_.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    }
    void add(double seconds) { times_.push_back(seconds); }

    double worst() const {
        return times_.empty() ? 0.0 : *std::max_element(times_.begin(), times_.end());
    }
    double median() {
        if (times_.empty()) return 0.0;
        auto mid = times_.begin() + std::ptrdiff_t(times_.size() / 2);
        std::nth_element(times_.begin(), mid, times_.end());
        return *mid;
    }
    // Adds median_us and worst_us (with a prefix, for several kinds of frame in one run).
    void report(benchmark::State& state, const std::string& prefix = "") {
        state.counters[prefix + "median_us"] = median() * 1e6;
        state.counters[prefix + "worst_us"] = worst() * 1e6;
    }

  private:
    std::vector<double> times_;
};

}  // namespace bench
