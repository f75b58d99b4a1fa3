// Loading a long runner level the way the game does: the runner scene loads, the director's
// start builds the level from its file, every component of it starts, and the first frame
// runs. N ground pieces of 100 units, two food items each; the complexity fit tells whether
// the load grows with N or faster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_dir.h"
#include "content/level_loader.h"
#include "content/runner_scene.h"
#include "content/tuning.h"
#include "engine/engine.h"

namespace {

std::string long_level(int pieces) {
    std::string text = R"({"name": "Long", "pieces": [)";
    for (int i = 0; i < pieces; ++i)
        text +=
            R"({"piece": "ground", "length": 100, "items": [{"item": "food", "x": -1, "z": 30},)"
            R"( {"item": "food", "x": 1, "z": 70}]},)";
    return text + R"({"piece": "finish", "line": "Finish"}]})";
}

void BM_LongLevelLoad(benchmark::State& state) {
    const int pieces = int(state.range(0));
    const std::string text = long_level(pieces);
    const auto dir = bench::temp_dir("level-bench");
    content::Tuning tuning;
    std::string error;
    if (content::LoadTuning(std::string(TT_DATA_DIR) + "/tuning.json", tuning, error))
        content::SetTuning(std::move(tuning));
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir, 1});
        eng->resources.set_loader([&text](std::string_view, std::string& error) {
            return content::LevelFromText(text, "long.json", error);
        });
        eng->scenes.add(1, "GamePlay", content::BuildRunnerScene);
        state.ResumeTiming();

        eng->scenes.load(1);
        eng->frame(1.0f / 60.0f);  // scene, level, starts, first physics step

        state.PauseTiming();
        eng.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(pieces);
    std::filesystem::remove_all(dir);
}
// Up to about the longest level a file may hold (content/level_loader.h: 256 KiB).
BENCHMARK(BM_LongLevelLoad)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
