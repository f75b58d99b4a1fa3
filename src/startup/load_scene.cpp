/*
 * Shows a loading screen with its ads while the next scene loads. Enabling and disabling the
 * component bring the ads up and down; start() launches the load, and update() turns the spinner
 * meanwhile.
 */
#include "startup/load_scene.h"

#include <cstdio>

#include "engine/engine.h"
#include "monetization/ads_manager.h"

void LoadSCene::on_enable() {
    engine::log_info("LoadSCene enabled");
    if (AdsManager* ads = AdsManager::Instance()) {
        // Clears existing banners before asking for this screen's own.
        ads->HideAllBanners();
        ads->DestroyCollapsibleBanner();
        ads->ShowCollapsibleBanner();
        ads->ShowMREC();
    }
}

void LoadSCene::on_disable() {
    engine::log_info("LoadSCene disabled");
    // The loading ads belong to this screen: the game's own wish for an MREC ends with it.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideMREC();
        ads->HideCollapsibleBanner();
    }
}

void LoadSCene::start() {
    start_routine(LoadScene());
}

void LoadSCene::update() {
    // A fixed angle per frame, so the speed follows the frame rate.
    if (loadingImage) loadingImage->rotate_local({0.0f, 0.0f, kDegreesPerFrame});
}

engine::Routine LoadSCene::LoadScene() {
    co_await engine::next_frame();
    // Activation is not held back here, so the loop only waits for the end.
    auto load = engine::scenes().load_async(Scene_Name);
    if (!load) co_return;
    char progress[32];
    std::snprintf(progress, sizeof progress, "%g", double(load->progress()));
    engine::log_info(std::string("Pro :") + progress);
    while (!load->is_done()) co_await engine::next_frame();
}
