// Resuming routines that wait for the next frame, against bare C++20 coroutines resumed in
// a loop (the floor: what a resume costs without any scheduler).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <coroutine>
#include <filesystem>
#include <vector>

#include "bench_dir.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

fs::path routine_bench_dir() {
    return bench::temp_dir("routine-bench");
}

// Seconds per resume (shown as e.g. "5n" for 5 ns).
void per_resume(benchmark::State& state, int n) {
    state.counters["per_resume"] =
        benchmark::Counter(double(state.iterations()) * double(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both kinds count their resumes in their own frame, so the two loops differ only in what
// resuming costs.
struct Ticker : engine::Component {
    engine::Routine tick() {
        for (long ticks = 0;; ++ticks) {
            benchmark::DoNotOptimize(ticks);
            co_await engine::next_frame();
        }
    }
};

// The scheduler's pass alone (frame step 7) over N routines, each resumed once per frame.
void BM_RoutineResume(benchmark::State& state) {
    engine::Engine eng({routine_bench_dir(), 1});
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& t = eng.world.create("ticker").add_component<Ticker>();
        t.start_routine(t.tick());
    }
    for (auto _ : state) {
        eng.time.advance(1.0f / 60.0f);
        eng.routines.resume_ready(eng.time);
    }
    state.SetItemsProcessed(state.iterations() * n);  // items = resumes
    per_resume(state, n);
}

// A bare coroutine that suspends forever, one resume each.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare bare_ticker() {
    for (long ticks = 0;; ++ticks) {
        benchmark::DoNotOptimize(ticks);
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (int i = 0; i < n; ++i) handles.push_back(bare_ticker().handle);
    for (auto _ : state)
        for (auto h : handles) h.resume();
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * n);
    per_resume(state, n);
}

BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
