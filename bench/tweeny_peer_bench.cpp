// The float tween step of tweeny (Debian's libtweeny-dev) beside the engine's BM_FloatTweens,
// in the same program and run: N tweens of a float, each far from its end, stepped once a
// frame. With a step callback that writes the value, as the engine's value tweens have, and
// without one (the caller stores what step() returns).
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kStepMs = 16;
constexpr std::uint32_t kLongMs = 1'000'000'000;  // ends long after the benchmark

void per_tween(benchmark::State& state, int n) {
    state.counters["per_tween"] =
        benchmark::Counter(double(state.iterations()) * double(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<tweeny::tween<float>> make_tweens(int n) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(kLongMs).via(tweeny::easing::linear));
    return tweens;
}

void BM_TweenyFloatCallback(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<float> values(std::size_t(n), 0.0f);
    auto tweens = make_tweens(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[std::size_t(i)];
        tweens[std::size_t(i)].onStep([v](float x) {
            *v = x;
            return false;  // stays registered
        });
    }
    for (auto _ : state) {
        for (auto& t : tweens) t.step(kStepMs);
        benchmark::ClobberMemory();
    }
    per_tween(state, n);
}

void BM_TweenyFloatStore(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<float> values(std::size_t(n), 0.0f);
    auto tweens = make_tweens(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kStepMs);
        benchmark::ClobberMemory();
    }
    per_tween(state, n);
}

BENCHMARK(BM_TweenyFloatCallback)
    ->Arg(1000)
    ->Arg(3195)
    ->Arg(64000)
    ->Arg(256000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyFloatStore)
    ->Arg(1000)
    ->Arg(3195)
    ->Arg(64000)
    ->Arg(256000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
