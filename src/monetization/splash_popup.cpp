/*
 * Leads from the policy panel to the first game scene. Both the stored acceptance and the accept
 * button end in OnPolicyAccepted, which starts the load and the ad networks side by side.
 */
#include "monetization/splash_popup.h"

#include "engine/engine.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"

void SplashPopup::start() {
    if (AdConstants::PolicyAccepted()) return OnPolicyAccepted();
    engine::set_active(PolicyPanel, true);
    engine::set_active(LoadingPanel, false);
}

void SplashPopup::Accept() {
    AdConstants::AcceptPolicy();
    OnPolicyAccepted();
}

void SplashPopup::VisitWebsite() {
    if (AdsManager* ads = AdsManager::Instance()) ads->VisitPrivacyPolicy();
}

void SplashPopup::OnPolicyAccepted() {
    if (accepted_) return;  // a second press starts no second load
    accepted_ = true;
    start_routine(LoadNextLevel());
    engine::set_active(PolicyPanel, false);
    engine::set_active(LoadingPanel, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize_AdNetworks();
}

engine::Routine SplashPopup::LoadNextLevel() {
    auto load = engine::scenes().load_async(LevelToLoadIndex);
    if (!load) co_return;
    // Holds the loaded scene back until the bar is full; the last line of the routine lets it in.
    load->allow_scene_activation = false;
    float timer = 0.0f;
    while (timer < 1.0f) {
        // Each frame adds its share of the duration: at 7 s a frame of 0.035 s adds 0.005, so
        // about 200 such frames fill the bar.
        timer += engine::time().delta / LoadingDuration;
        if (engine::Image* bar = LoadingBar.get()) bar->set_fill_amount(timer);
        co_await engine::next_frame();
    }
    load->allow_scene_activation = true;
}
