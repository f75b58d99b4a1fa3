// The game as the headless bot plays it: `tummytrek --headless --autoplay --seconds 600`
// from a fresh save, in process. Counters: simulated seconds per wall second, and the
// median and worst frame of the run (the worst is a level being built on a scene load or
// a next level, the busiest frame the runner has).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "bench_dir.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "frame_stats.h"
#include "monetization/ads_manager.h"
#include "services/analytics_log.h"

namespace {

namespace fs = std::filesystem;

void BM_Autoplay600Seconds(benchmark::State& state) {
    constexpr float kStep = 1.0f / 60.0f;
    constexpr double kSeconds = 600.0;
    const fs::path root = bench::temp_dir("autoplay-bench");
    engine::set_log_enabled(false);
    AdsManager::ForceEngineLog = false;
    bench::FrameStats frames;
    double simulated = 0.0;
    int run = 0;
    std::size_t levels = 0;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh save directory for every run, as a first start has
        const fs::path dir = root / std::to_string(run++);
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir, 1});
        content::RegisterBuildList(*eng, TT_DATA_DIR);
        services::AnalyticsLog::Instance().SetOutputFile(dir / "analytics.jsonl");
        auto bot = std::make_unique<app::Autoplay>(*eng);
        state.ResumeTiming();

        eng->scenes.load_now(eng->world, 0);
        while (eng->time.time + 1e-9 < kSeconds) {
            const auto t = frames.begin();
            bot->before_frame();
            eng->frame(kStep);
            eng->audio.drain();
            frames.end(t);
        }
        simulated += eng->time.time;

        state.PauseTiming();
        levels = bot->finished().size();
        bot.reset();
        eng.reset();
        services::AnalyticsLog::Instance().SetOutputFile({});
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    fs::remove_all(root);
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["levels"] = double(levels);
    frames.report(state, "frame_");
}
BENCHMARK(BM_Autoplay600Seconds)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
