// The world's costs that grow with the number of objects: a frame in which every object of
// a four-deep hierarchy moves (each leaf carries a trigger box, so the physics step reads
// its world bounds), and starting and destroying many components that own a routine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_dir.h"
#include "engine/engine.h"
#include "frame_stats.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 1.0f / 60.0f;

fs::path world_bench_dir() {
    return bench::temp_dir("world-bench");
}

// Sways its object sideways a little every frame.
struct Sway : engine::Component {
    float phase = 0.0f;
    void update() override {
        phase += engine::time().delta;
        Vec3 p = object().local_position();
        p.x = 0.1f * std::sin(phase);
        object().set_local_position(p);
    }
};

// Chains of four objects (root, child, grandchild, leaf), every one swaying, a trigger box
// on each leaf; the chains stand 3 units apart along the track so no boxes touch.
void build_chains(engine::World& world, int objects) {
    for (int chain = 0; chain < objects / 4; ++chain) {
        GameObject* parent = nullptr;
        for (int depth = 0; depth < 4; ++depth) {
            GameObject& o = world.create("node", parent);
            o.set_local_position(depth == 0 ? Vec3(0.0f, 0.0f, 3.0f * float(chain))
                                            : Vec3(0, 0.5f, 0));
            o.add_component<Sway>().phase = float(chain + depth);
            if (depth == 3) o.add_component<engine::BoxCollider>().size = Vec3(0.5f);
            parent = &o;
        }
    }
}

void BM_FrameMovingHierarchy(benchmark::State& state) {
    engine::Engine eng({world_bench_dir(), 1});
    build_chains(eng.world, int(state.range(0)));
    eng.frame(kStep);
    bench::FrameStats frames;
    for (auto _ : state) {
        const auto t = frames.begin();
        eng.frame(kStep);
        frames.end(t);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    frames.report(state);
}
BENCHMARK(BM_FrameMovingHierarchy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame followed by what drawing it reads: every object's world matrix, as the
// front end's scene renderer takes it for each mesh.
void BM_FrameMovingHierarchyDrawn(benchmark::State& state) {
    engine::Engine eng({world_bench_dir(), 1});
    build_chains(eng.world, int(state.range(0)));
    eng.frame(kStep);
    std::vector<GameObject*> all;
    for (GameObject* root : eng.world.roots())
        for (GameObject* o = root; o; o = o->child(0)) all.push_back(o);
    bench::FrameStats frames;
    for (auto _ : state) {
        const auto t = frames.begin();
        eng.frame(kStep);
        float sum = 0.0f;
        for (GameObject* o : all) sum += o->local_to_world()[3][0];
        benchmark::DoNotOptimize(sum);
        frames.end(t);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    frames.report(state);
}
BENCHMARK(BM_FrameMovingHierarchyDrawn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starts a routine that waits far beyond the benchmark, like a component with a timer.
struct Timed : engine::Component {
    int started = 0;
    void start() override {
        ++started;
        start_routine(wait_long());
    }
    engine::Routine wait_long() { co_await engine::wait_seconds(1.0e6f); }
};

// One frame that starts N fresh components (each starting a routine), then one frame that
// destroys their N objects (destroy at the end of the frame, one call per object).
void BM_StartThenDestroyComponents(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine eng({world_bench_dir(), 1});
    eng.frame(kStep);
    std::vector<GameObject*> objects;
    objects.reserve(std::size_t(n));
    double start_s = 0.0, destroy_s = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < n; ++i) {
            GameObject& o = eng.world.create("timed");
            o.add_component<Timed>();
            objects.push_back(&o);
        }
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        eng.frame(kStep);  // every start, every routine launched
        auto t1 = std::chrono::steady_clock::now();
        for (GameObject* o : objects) eng.world.destroy(*o);
        eng.frame(kStep);  // every object destroyed, its routine stopped
        auto t2 = std::chrono::steady_clock::now();
        start_s += std::chrono::duration<double>(t1 - t0).count();
        destroy_s += std::chrono::duration<double>(t2 - t1).count();
    }
    if (eng.routines.count() != 0) state.SkipWithError("routines outlived their owners");
    state.counters["start_frame_ms"] = start_s * 1e3 / double(state.iterations());
    state.counters["destroy_frame_ms"] = destroy_s * 1e3 / double(state.iterations());
}
BENCHMARK(BM_StartThenDestroyComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// N objects with a trigger box each: one frame that destroys them all (the physics step
// lets every box go).
void BM_DestroyTriggerBoxes(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine eng({world_bench_dir(), 1});
    std::vector<GameObject*> objects;
    objects.reserve(std::size_t(n));
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < n; ++i) {
            GameObject& o = eng.world.create("box");
            o.set_local_position({0.0f, 0.0f, 3.0f * float(i)});
            o.add_component<engine::BoxCollider>();
            objects.push_back(&o);
        }
        eng.frame(kStep);
        for (GameObject* o : objects) eng.world.destroy(*o);
        state.ResumeTiming();
        eng.frame(kStep);
    }
}
BENCHMARK(BM_DestroyTriggerBoxes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
