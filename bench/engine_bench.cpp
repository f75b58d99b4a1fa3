// The engine's frame: empty, and with many updating components.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench_dir.h"
#include "engine/engine.h"

namespace {

std::filesystem::path bench_dir() {
    return bench::temp_dir("bench");
}

struct Drifter : engine::Component {
    float speed = 1.0f;
    void update() override {
        // auto makes p a copy, so the move takes effect only through set_local_position below.
        auto p = object().local_position();
        p.z += speed * engine::time().delta;
        object().set_local_position(p);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine eng({bench_dir(), 1});
    for (auto _ : state) eng.frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Engine eng({bench_dir(), 1});
    for (int i = 0; i < state.range(0); ++i) eng.world.create("drifter").add_component<Drifter>();
    // This frame runs before the timing starts, so the one-time work of 1000 new components, such
    // as their starts, stays out of the measured frames.
    eng.frame(1.0f / 60.0f);
    for (auto _ : state) eng.frame(1.0f / 60.0f);
    // An item is one component update: 1000 per frame with the argument below.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000);

}  // namespace
