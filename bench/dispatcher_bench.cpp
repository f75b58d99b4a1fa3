// The main-thread dispatcher: what an idle frame pays, and producers racing the drain.
#include <benchmark/benchmark.h>

#include <atomic>

#include "monetization/thread_dispatcher.h"

namespace {

// The common frame: nothing queued, one acquire load and no lock.
void BM_DispatcherEmptyDrain(benchmark::State& state) {
    ThreadDispatcher::DrainQueue();
    for (auto _ : state) ThreadDispatcher::DrainQueue();
}
BENCHMARK(BM_DispatcherEmptyDrain);

std::atomic<long> g_ran{0};

// Thread 0 plays the main thread and drains once per iteration (a frame); threads 1 to 4
// each enqueue one action per iteration. Items = actions enqueued.
void BM_DispatcherFourProducersOneDrain(benchmark::State& state) {
    const bool main_thread = state.thread_index() == 0;
    for (auto _ : state) {
        if (main_thread)
            ThreadDispatcher::DrainQueue();
        else
            ThreadDispatcher::Enqueue([] { g_ran.fetch_add(1, std::memory_order_relaxed); });
    }
    if (main_thread) {
        ThreadDispatcher::DrainQueue();
    } else {
        state.SetItemsProcessed(state.iterations());
    }
}
BENCHMARK(BM_DispatcherFourProducersOneDrain)->Threads(5)->UseRealTime();

// One frame's drain of a burst of queued actions (SDK callbacks after a busy moment).
void BM_DispatcherDrainBurst(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            ThreadDispatcher::Enqueue([] { g_ran.fetch_add(1, std::memory_order_relaxed); });
        state.ResumeTiming();
        ThreadDispatcher::DrainQueue();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DispatcherDrainBurst)->Arg(64)->Arg(1024);

}  // namespace
