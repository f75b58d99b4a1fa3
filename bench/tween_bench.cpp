// One engine frame with as many running tweens as the game reserves, and whether the frame
// allocates (every allocation in this program is counted, alloc_count.h); the
// allocs_per_frame counter must stay 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_dir.h"
#include "engine/engine.h"
#include "frame_stats.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTweens = 3195;  // what the game reserves at start
constexpr int kSequences = 1950;
constexpr float kStep = 1.0f / 60.0f;

// An engine with kTweens local moves running on as many objects, each far from its end.
class TweenScene {
  public:
    TweenScene()
        : dir_(fs::temp_directory_path() / ("tt_tween_bench_" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{dir_, 1});
        engine_->tweens.reserve(kTweens, kSequences);
        for (int i = 0; i < kTweens; ++i) {
            engine::GameObject& o = engine_->world.create("mover");
            engine::tween::local_move(o, engine::Vec3(float(i), 1.0f, 100.0f), 1.0e6f)
                .set_ease(engine::Ease::Linear);
        }
        engine_->frame(kStep);  // every tween takes its start value
    }
    ~TweenScene() {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    engine::Engine& engine() { return *engine_; }

  private:
    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

void report(benchmark::State& state, long long allocations, std::size_t running) {
    state.counters["tweens"] = double(running);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_FrameWithReservedTweens(benchmark::State& state) {
    TweenScene scene;
    engine::Engine& e = scene.engine();
    const long long before = bench::allocations();
    for (auto _ : state) e.frame(kStep);
    report(state, bench::allocations() - before, e.tweens.active_tweens());
}
BENCHMARK(BM_FrameWithReservedTweens)->Unit(benchmark::kMicrosecond);

// The tween step alone, without the rest of the frame.
void BM_TweenAdvanceOnly(benchmark::State& state) {
    TweenScene scene;
    engine::Engine& e = scene.engine();
    const long long before = bench::allocations();
    for (auto _ : state) {
        e.time.advance(kStep);
        e.tweens.advance(e.time);
    }
    report(state, bench::allocations() - before, e.tweens.active_tweens());
}
BENCHMARK(BM_TweenAdvanceOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// N running tweens of one kind, each on its own object, far from their ends: float value
// tweens (owned by their object, the setter writes a float, as the game's edibles do) or
// vec3 local moves. Counters: time per running tween per frame, the median and worst frame
// of the tween step, and allocations per frame.
enum class Kind { Float, Vec3 };

void tween_step(benchmark::State& state, Kind kind) {
    const int n = int(state.range(0));
    const fs::path dir = bench::temp_dir("tween-step-bench");
    {
        engine::Engine e({dir, 1});
        e.tweens.reserve(std::size_t(n), 16);
        std::vector<float> values(std::size_t(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            engine::GameObject& o = e.world.create("tweened");
            if (kind == Kind::Float) {
                float* v = &values[std::size_t(i)];
                engine::tween::value(&o, 0.0f, 1.0f, 1.0e6f, [v](float x) { *v = x; });
            } else {
                engine::tween::local_move(o, engine::Vec3(float(i), 1.0f, 100.0f), 1.0e6f);
            }
        }
        e.frame(kStep);  // every tween takes its start value
        bench::FrameStats frames;
        long long allocations = 0;  // in the tween step only, not in the bookkeeping around it
        for (auto _ : state) {
            e.time.advance(kStep);
            const long long before = bench::allocations();
            const auto t = frames.begin();
            e.tweens.advance(e.time);
            allocations += bench::allocations() - before;
            frames.end(t);
        }
        report(state, allocations, e.tweens.active_tweens());
        state.counters["per_tween"] =
            benchmark::Counter(double(state.iterations()) * double(n),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        frames.report(state);
        if (e.tweens.active_tweens() != std::size_t(n)) state.SkipWithError("tweens ended early");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_FloatTweens(benchmark::State& state) {
    tween_step(state, Kind::Float);
}
void BM_Vec3Tweens(benchmark::State& state) {
    tween_step(state, Kind::Vec3);
}
BENCHMARK(BM_FloatTweens)
    ->Arg(1000)
    ->Arg(3195)
    ->Arg(64000)
    ->Arg(256000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vec3Tweens)->Arg(1000)->Arg(3195)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace
