// Allocations in the game's frames as the bot plays from a fresh save, with the kit and the
// sandbox services running as in `tummytrek --headless --autoplay`; counted are the frame
// thread's own (the preferences writer and the services' workers run beside it). Each frame is put
// under the scene it ran in; frames that load a scene or build a level (the runner's next level,
// the merge fight placing its enemies) are left out, as are the frames before the first
// scene's starts. BM_GameFrameAllocations/<scene> reports, for that scene:
//   allocs_per_frame   mean allocations per counted frame
//   worst_allocs       the most in one counted frame
//   frames             counted frames
//   allocating_frames  of those, the ones that allocated at all
// One session serves every scene (run once, on the first of them).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "alloc_count.h"
#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/kit_services.h"
#include "bench_dir.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "merge/level_control.h"
#include "monetization/ads_manager.h"
#include "runner/game_manager.h"
#include "services/analytics_log.h"

namespace {

namespace fs = std::filesystem;

enum Scene { kStart, kRunner, kBattle, kMergeBoard, kMergeFight, kKit, kSceneCount };
constexpr std::array<const char*, kSceneCount> kSceneNames = {
    "start", "runner", "battle", "merge_board", "merge_fight", "kit_screens"};

struct SceneCount {
    long long frames = 0;
    long long allocations = 0;
    long long worst = 0;
    long long allocating = 0;  // frames with any allocation
};

struct Session {
    std::array<SceneCount, kSceneCount> scenes{};
    std::size_t levels = 0;
};

// What the frame about to run is, or -1 when it builds something (left out).
int scene_of(engine::Engine& eng) {
    const int index = eng.scenes.active().index;
    switch (index) {
        case content::kBootScene:
        case content::kLoadingScene:
            return kStart;
        case content::kRunnerScene:
            return kRunner;
        case content::kTwerkScene:
            return kBattle;
        case content::kMergeScene: {
            LevelControl* lc = eng.world.find_component<LevelControl>();
            if (!lc || lc->placingEnemies()) return -1;
            return lc->isFight ? kMergeFight : kMergeBoard;
        }
        case content::kKitSplashScene:
        case content::kAdsTestScene:
            return kKit;
    }
    return -1;
}

// The runner's current level, to see a frame that built the next one (a handle: the new
// level may take the old one's memory).
engine::ObjectRef runner_level(engine::Engine& eng) {
    if (eng.scenes.active().index != content::kRunnerScene || !GameManager::HasInstance())
        return {};
    return GameManager::Instance().level;
}

bool same_level(const engine::ObjectRef& before, const engine::ObjectRef& after) {
    return before ? before.get() == after.get() : !after;
}

Session play(double seconds) {
    constexpr float kStep = 1.0f / 60.0f;
    const fs::path dir = bench::temp_dir("game-alloc-bench") / "save";
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::set_log_enabled(false);
    AdsManager::ForceEngineLog = false;
    Session out;
    {
        engine::Engine eng({dir, 1});
        services::SandboxSettings sandbox;
        std::string error;
        app::Options options;
        options.headless = true;
        app::load_sandbox_settings(options, sandbox, error);
        app::KitServices kit(eng, std::move(sandbox), 1);
        kit.services().consent().SetStorageDir(dir);
        content::RegisterBuildList(eng, TT_DATA_DIR);
        services::AnalyticsLog::Instance().SetOutputFile(dir / "analytics.jsonl");
        app::Autoplay bot(eng);
        eng.scenes.load_now(eng.world, content::kBootScene);
        eng.frame(kStep);  // the first scene's starts
        while (eng.time.time < seconds) {
            bot.before_frame();
            const int scene = scene_of(eng);
            const int scene_index = eng.scenes.active().index;
            const engine::ObjectRef level = runner_level(eng);
            const long long before = bench::thread_allocations();
            eng.frame(kStep);
            const long long made = bench::thread_allocations() - before;
            eng.audio.drain();
            const bool skip_frame = scene < 0 || eng.scenes.active().index != scene_index ||
                                    !same_level(level, runner_level(eng)) || scene_of(eng) < 0;
            if (skip_frame) continue;  // a scene load or a level build
            SceneCount& c = out.scenes[std::size_t(scene)];
            ++c.frames;
            c.allocations += made;
            c.worst = std::max(c.worst, made);
            c.allocating += made > 0 ? 1 : 0;
        }
        out.levels = bot.finished().size();
        services::AnalyticsLog::Instance().SetOutputFile({});
    }
    fs::remove_all(dir);
    return out;
}

const Session& session() {
    static const Session s = play(900.0);
    return s;
}

void BM_GameFrameAllocations(benchmark::State& state, Scene scene) {
    for (auto _ : state) benchmark::DoNotOptimize(session());
    const SceneCount& c = session().scenes[std::size_t(scene)];
    state.counters["allocs_per_frame"] = c.frames ? double(c.allocations) / double(c.frames) : 0.0;
    state.counters["worst_allocs"] = double(c.worst);
    state.counters["frames"] = double(c.frames);
    state.counters["allocating_frames"] = double(c.allocating);
    state.counters["levels"] = double(session().levels);
}

[[maybe_unused]] const bool registered = [] {
    for (int s = 0; s < kSceneCount; ++s)
        benchmark::RegisterBenchmark(
            (std::string("BM_GameFrameAllocations/") + kSceneNames[std::size_t(s)]).c_str(),
            [s](benchmark::State& state) { BM_GameFrameAllocations(state, Scene(s)); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
