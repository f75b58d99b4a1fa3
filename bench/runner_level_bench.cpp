// A whole runner level played headless by the autoplay bot: from the tap to play to the
// taken reward (or the scene change of a battle line). The counter is simulated seconds
// per wall-clock second at the game's fixed step of 1/60 s, and the median and worst frame
// (the worst is the level being built, the busiest frame of a runner level).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "bench_dir.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "frame_stats.h"

namespace {

std::filesystem::path bench_dir() {
    return bench::temp_dir("runner-bench");
}

void BM_RunnerLevelAutoplay(benchmark::State& state) {
    const int level = int(state.range(0));
    double simulated = 0.0;
    bench::FrameStats frames;
    for (auto _ : state) {
        state.PauseTiming();  // the engine and its store are not the level
        auto eng = std::make_unique<engine::Engine>(engine::Engine::Options{bench_dir(), 1});
        content::RegisterBuildList(*eng, TT_DATA_DIR);
        eng->prefs().set_int("Level", level - 1);
        eng->prefs().set_int("Stage", level - 1);
        app::Autoplay bot(*eng);
        state.ResumeTiming();

        const auto load = frames.begin();
        eng->scenes.load_now(eng->world, content::kRunnerScene);
        frames.end(load);
        const double start = eng->time.time;
        for (int frame = 0; frame < 60 * 600 && bot.finished().empty(); ++frame) {
            const auto t = frames.begin();
            bot.before_frame();
            eng->frame(1.0f / 60.0f);
            eng->audio.drain();
            frames.end(t);
        }
        simulated += eng->time.time - start;

        state.PauseTiming();
        if (bot.finished().empty()) state.SkipWithError("the level was not finished");
        eng.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["level_s"] = simulated / double(state.iterations());
    frames.report(state, "frame_");
}
BENCHMARK(BM_RunnerLevelAutoplay)
    ->Arg(1)
    ->Arg(15)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
