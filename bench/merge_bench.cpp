// The merge fight: one frame of a full-board fight (16 heroes against 16 enemies, every unit
// walking or striking), headless and drawn. The units' hit points are raised so that nobody
// falls while the benchmark runs; a frame's work does not depend on them. The worst frame
// is reported beside the mean.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/frontend/frontend.h"
#include "bench_dir.h"
#include "content/build_list.h"
#include "content/merge_scene.h"
#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"

#ifndef TT_DATA_DIR
#define TT_DATA_DIR "data"
#endif

namespace {

// The calling thread's CPU time, in microseconds.
double thread_cpu_us() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) * 1e-3;
}

std::filesystem::path merge_bench_dir() {
    return bench::temp_dir("merge-bench");
}

// Both boards full, the fight started and running for two seconds.
void start_full_fight(engine::Engine& eng) {
    content::RegisterBuildList(eng, TT_DATA_DIR);
    for (auto key : {keys::Tut1, keys::Tut2, keys::Tut3}) key.set(1);
    for (int r = 0; r < content::merge_board::kHeroRows; ++r)
        for (int c = 0; c < content::merge_board::kHeroCells; ++c)
            keys::ArmyCell(r, c).set((r * 4 + c) % 8);
    for (int k = 0; k < 11; ++k) keys::Tumbo(2 << k, 1).set(1);    // no unlock pop-ups
    keys::LevelMerge.set(int(content::MergeArmies().size()) - 1);  // the full enemy board
    eng.scenes.load_now(eng.world, content::kMergeScene);
    LevelControl* lc = eng.world.find_component<LevelControl>();
    for (int i = 0; i < 600 && lc->placingEnemies(); ++i) eng.frame(1.0f / 60.0f);
    // 16 × 10^8 still fits the side totals' 32 bits.
    for (Power* p : lc->HeroUnits()) p->xpPower = p->totalXPPower = 100'000'000;
    for (Power* p : lc->EnemyUnits()) p->xpPower = p->totalXPPower = 100'000'000;
    lc->StartFighting();
    for (int i = 0; i < 120; ++i) eng.frame(1.0f / 60.0f);
}

void BM_MergeFightFrame(benchmark::State& state) {
    engine::Engine eng({merge_bench_dir(), 1});
    start_full_fight(eng);
    LevelControl* lc = eng.world.find_component<LevelControl>();
    double worst = 0.0, worst_cpu = 0.0;
    int slow = 0, slow_cpu = 0;
    for (auto _ : state) {
        const double c0 = thread_cpu_us();
        const auto t0 = std::chrono::steady_clock::now();
        eng.frame(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu = thread_cpu_us() - c0;
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        worst = std::max(worst, us);
        worst_cpu = std::max(worst_cpu, cpu);
        slow += us > 50.0;
        slow_cpu += cpu > 50.0;
    }
    state.counters["over_50us"] = slow;
    state.counters["cpu_over_50us"] = slow_cpu;  // the frame thread's own time: no preemption
    state.counters["worst_cpu_us"] = worst_cpu;
    if (!lc->isFight || lc->isWin || lc->isDeath) state.SkipWithError("the fight ended");
    state.counters["units"] = double(lc->HeroUnits().size() + lc->EnemyUnits().size());
    state.counters["worst_us"] = worst;
}
BENCHMARK(BM_MergeFightFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_DrawMergeFight(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display");
        return;
    }
    app::FrontendOptions options;
    options.vsync = false;
    options.audio = false;
    std::string why;
    auto window = app::Frontend::open(options, why);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    engine::Engine eng({merge_bench_dir(), 1});
    start_full_fight(eng);
    double worst = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        window->pump(eng);
        eng.frame(1.0f / 60.0f);
        window->draw(eng);
        const auto t1 = std::chrono::steady_clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_DrawMergeFight)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
