#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/prefs_store.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
  public:
    BenchDir() : path_(fs::temp_directory_path() / ("tt_prefs_bench_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A store holding about as many keys as the game keeps.
void fill(engine::PreferencesStore& store) {
    for (int i = 0; i < 200; ++i) store.set_int("key." + std::to_string(i), i);
    store.save();
}

void BM_PrefsGetInt(benchmark::State& state) {
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    store.set_int("audio.music_volume", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("audio.music_volume"));
}
BENCHMARK(BM_PrefsGetInt);

// What a frame pays: memory and the hand-over to the writer thread.
void BM_PrefsSetInt(benchmark::State& state) {
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    std::int32_t i = 0;
    for (auto _ : state) store.set_int("runner.best_distance", ++i);
    store.save();
}
BENCHMARK(BM_PrefsSetInt);

// The durable round trip: one commit per iteration.
void BM_PrefsSetIntAndSave(benchmark::State& state) {
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    std::int32_t i = 0;
    for (auto _ : state) {
        store.set_int("runner.best_distance", ++i);
        benchmark::DoNotOptimize(store.save());
    }
}
BENCHMARK(BM_PrefsSetIntAndSave)->UseRealTime();

// The worst frame: a frame writes a few keys while the writer thread commits and
// checkpoints the earlier ones. Reports the slowest frame's store cost, not the median.
void BM_PrefsWorstFrame(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    std::int32_t i = 0;
    double worst_us = 0.0;
    for (auto _ : state) {
        const auto start = clock::now();
        for (int k = 0; k < 4; ++k) store.set_int("frame.key" + std::to_string(k), ++i);
        store.set_string("frame.note", std::string(512, char('a' + i % 26)));
        worst_us = std::max(
            worst_us, std::chrono::duration<double, std::micro>(clock::now() - start).count());
    }
    store.save();
    state.counters["worst_frame_us"] = worst_us;
}
BENCHMARK(BM_PrefsWorstFrame)->Iterations(20000);

}  // namespace
