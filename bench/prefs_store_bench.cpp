#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
    store.wait_durable(std::chrono::seconds(10));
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

// The durable round trip: a commit per iteration, waited for (tests and the quit path only).
void BM_PrefsSetSaveAndWaitDurable(benchmark::State& state) {
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    std::int32_t i = 0;
    for (auto _ : state) {
        store.set_int("runner.best_distance", ++i);
        store.save();
        benchmark::DoNotOptimize(store.wait_durable(std::chrono::seconds(10)));
    }
}
BENCHMARK(BM_PrefsSetSaveAndWaitDurable)->UseRealTime();

// Keeps the machine busy while a benchmark runs: threads that spin, and one that writes and
// syncs a file beside the store, so the disk is busy too.
class BusyMachine {
  public:
    BusyMachine(const fs::path& dir, int spinners) {
        for (int i = 0; i < spinners; ++i) {
            threads_.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
        }
        threads_.emplace_back([this, file = dir / "busy.bin"] {
            const std::string block(64 * 1024, 'b');
            while (!stop_.load(std::memory_order_relaxed)) {
                FILE* f = std::fopen(file.c_str(), "wb");
                if (!f) return;
                for (int k = 0; k < 16; ++k) std::fwrite(block.data(), 1, block.size(), f);
                std::fflush(f);
                fdatasync(fileno(f));
                std::fclose(f);
            }
        });
    }
    ~BusyMachine() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The worst frame: 60,000 frames, each reading what the screens show and writing a value,
// with a burst of writes and a save() every 60 frames (a level's end, once a second at
// 60 fps), while the writer commits and checkpoints back to back and the machine is busy.
// Reports the store's share of the slowest frame, not only the median.
void BM_PrefsWorstFrame(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    constexpr int kFrames = 60000;
    BenchDir dir;
    engine::PreferencesStore store(dir.path());
    fill(store);
    const std::string settings(300, 's');
    std::vector<double> frame_us(kFrames);
    std::int32_t i = 0;
    for (auto _ : state) {
        BusyMachine busy(dir.path(), int(state.range(0)));
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = clock::now();
            std::int32_t shown = 0;
            for (int k = 0; k < 4; ++k) shown += store.get_int("key." + std::to_string(k));
            benchmark::DoNotOptimize(shown);
            store.set_int("Cash", ++i);
            if (frame % 60 == 59) {
                for (int k = 0; k < 8; ++k) store.set_int("Level." + std::to_string(k), i);
                store.set_string("AdsSettings_Key", settings);
                store.save();
            }
            frame_us[std::size_t(frame)] =
                std::chrono::duration<double, std::micro>(clock::now() - start).count();
        }
    }
    store.save();
    store.wait_durable(std::chrono::seconds(10));
    std::sort(frame_us.begin(), frame_us.end());
    state.counters["median_us"] = frame_us[kFrames / 2];
    state.counters["p999_us"] = frame_us[kFrames * 999 / 1000];
    state.counters["worst_us"] = frame_us.back();
}
BENCHMARK(BM_PrefsWorstFrame)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
