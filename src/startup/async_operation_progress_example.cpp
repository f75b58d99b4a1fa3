/*
 * Runs the start screen from the policy question to the game scene. awake() or ConsentAccepted()
 * starts the kit and the LoadScene() routine, which fills the bar each frame until the scene takes
 * over.
 */
#include "startup/async_operation_progress_example.h"

#include <cstdio>
#include <utility>

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"

namespace {
void StartKit() {
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize_AdNetworks();
}
}  // namespace

void AsyncOperationProgressExample::awake() {
    engine::set_active(splash, false);
    engine::set_active(privacyPolicy, false);
    // Nothing is started on this path; loading_ stays false so that ConsentAccepted() can do it.
    if (keys::accept.get() == 0) {
        engine::set_active(privacyPolicy, true);
        return;
    }
    engine::set_active(splash, true);
    loading_ = true;
    StartKit();
    start_routine(LoadScene());
}

void AsyncOperationProgressExample::start() {
    engine::time().target_frame_rate = kTargetFrameRate;
    engine::tweens().reserve(kTweenCapacity, kSequenceCapacity);
}

void AsyncOperationProgressExample::ConsentAccepted() {
    if (loading_) return;  // one kit and one load per run
    loading_ = true;
    StartKit();
    // Stored so that awake() skips the policy panel on the next run.
    keys::accept.set(1);
    engine::set_active(splash, true);
    start_routine(LoadScene());
}

void AsyncOperationProgressExample::OpenPrivacyPolicy() {
    engine::log_info("Policy!!!");
    engine::device().open_url(Policy_Link);
}

void AsyncOperationProgressExample::LoadButton() {
    // Does not look at loading_; loadStarted_ inside the routine stops a second load.
    start_routine(LoadScene());
}

engine::Routine AsyncOperationProgressExample::LoadScene() {
    if (std::exchange(loadStarted_, true)) co_return;  // one background load per screen
    co_await engine::next_frame();
    auto load = engine::scenes().load_async(Scene_Name);
    if (!load) co_return;
    load->allow_scene_activation = false;
    char progress[32];
    std::snprintf(progress, sizeof progress, "%g", double(load->progress()));
    engine::log_info(std::string("Pro :") + progress);
    if (engine::Image* bar = m_Text.get()) bar->set_fill_amount(0.0f);
    while (!load->is_done()) {
        // The engine's progress stops at 0.9 while activation is held: 0.9 reads as full.
        if (engine::Image* bar = m_Text.get()) bar->set_fill_amount(load->progress() / 0.9f);
        // Without this the load would stay at 0.9 and is_done() would never end the loop.
        if (load->progress() >= 0.9f) load->allow_scene_activation = true;
        co_await engine::next_frame();
    }
}
