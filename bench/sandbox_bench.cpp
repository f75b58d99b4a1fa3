// The sandbox services' share of a frame, as the game runs: the frame hook (the services
// step to the frame's real time, the presenter follows them) and the dispatcher's drain of
// what they handed over. Nothing due is the common frame; "in flight" has the three banners
// on screen refreshing every second, a rewarded ad up with its countdown and loads coming
// back, so jobs are due in many frames. Reported per frame, with the worst frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/kit_services.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "monetization/ads_manager.h"
#include "monetization/thread_dispatcher.h"

#ifndef TT_DATA_DIR
#define TT_DATA_DIR "data"
#endif

namespace {

struct SandboxRig {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<app::KitServices> kit;

    explicit SandboxRig(services::SandboxSettings settings) {
        dir = std::filesystem::temp_directory_path() / "tummytrek-sandbox-bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir, 1});
        kit = std::make_unique<app::KitServices>(*eng, std::move(settings), 1);
        content::RegisterBuildList(*eng, TT_DATA_DIR);
        eng->scenes.load_now(eng->world, content::kRunnerScene);
        eng->frame(1.0f / 60.0f);
        AdsManager::Instance()->Initialize_AdNetworks();            // what the accepted policy does
        for (int i = 0; i < 60 * 7; ++i) eng->frame(1.0f / 60.0f);  // the networks are up
    }
    ~SandboxRig() {
        kit.reset();
        eng.reset();
        std::filesystem::remove_all(dir);
    }
    // What the kit adds to one frame at real time t.
    void frame_share(double t) {
        kit->services().step(t, true);
        kit->presenter().sync(*eng);
        ThreadDispatcher::DrainQueue();
    }
};

void run(benchmark::State& state, SandboxRig& rig) {
    using clock = std::chrono::steady_clock;
    double t = rig.eng->time.real_time, worst_us = 0.0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        const auto start = clock::now();
        rig.frame_share(t);
        worst_us = std::max(
            worst_us, std::chrono::duration<double, std::micro>(clock::now() - start).count());
    }
    state.counters["worst_frame_us"] = worst_us;
}

// The clock alone with nothing due: one atomic read.
void BM_SandboxClockNothingDue(benchmark::State& state) {
    services::Services owner;
    double t = 0.0;
    for (auto _ : state) owner.step(t += 1e-6, true);
}
BENCHMARK(BM_SandboxClockNothingDue);

void BM_SandboxFrameNothingDue(benchmark::State& state) {
    SandboxRig rig{services::SandboxSettings{}};
    AdsManager::Instance()->ShowBanner();
    for (int i = 0; i < 90; ++i) rig.eng->frame(1.0f / 60.0f);  // the banner is up
    run(state, rig);  // the next refresh is 30 s away; a run is shorter
}
BENCHMARK(BM_SandboxFrameNothingDue)->Iterations(1200);

void BM_SandboxFrameAdsInFlight(benchmark::State& state) {
    services::SandboxSettings settings;
    std::string error;
    for (const char* s :
         {"admob.banner.refresh=1", "admob.mrec.refresh=1", "admob.collapsible.refresh=1",
          "max.banner.refresh=1", "viewer.rewarded=\"script\"", "admob.rewarded.duration=3600",
          "max.rewarded.duration=3600"})
        settings.set(s, error);
    SandboxRig rig{std::move(settings)};
    AdsManager& ads = *AdsManager::Instance();
    ads.ShowBanner();
    ads.ShowMREC();
    ads.ShowCollapsibleBanner();
    for (int i = 0; i < 60; ++i) rig.eng->frame(1.0f / 60.0f);
    ads.ShowRewarded([] {}, "Claim2X");  // up for the whole run, its countdown running
    run(state, rig);
}
BENCHMARK(BM_SandboxFrameAdsInFlight)->Iterations(1200);

}  // namespace
