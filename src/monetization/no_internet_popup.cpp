/*
 * Turns scene changes into an offline check, and a failed check into a blocking pop-up that Retry
 * takes down. ShowPopup carries both directions, so time scale and sound follow the panel; the
 * banners are handled apart, through the facade.
 */
#include "monetization/no_internet_popup.h"

#include "engine/engine.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_remote_settings.h"
#include "monetization/mobile_toast.h"

void NoInternetPopup::on_enable() {
    const engine::Ref<NoInternetPopup> self(this);
    listener_ = engine::scenes().on_active_scene_changed(
        [self](const engine::SceneInfo& from, const engine::SceneInfo& to) {
            if (NoInternetPopup* popup = self.get()) popup->OnActiveSceneChanged(from, to);
        });
}

void NoInternetPopup::on_disable() {
    // The component can be disabled while the engine is being torn down, when there is no scene
    // list left to leave.
    if (listener_ && engine::Engine::exists())
        engine::scenes().remove_active_scene_listener(listener_);
    // Zero marks the listener as gone, so a second disable removes nothing.
    listener_ = 0;
}

void NoInternetPopup::OnActiveSceneChanged(const engine::SceneInfo&, const engine::SceneInfo&) {
    // Only the pop-up of the facade that persists: a later scene's copy of the facade is
    // on its way out with everything on its object.
    const AdsManager* own = get_component<AdsManager>();
    if (own && own != AdsManager::Instance()) return;
    if (!AdConstants::AdsRemoved()) CheckInternet();
}

void NoInternetPopup::CheckInternet() {
    // A change at 2.9 s is ignored; one at exactly 3.0 s is checked.
    if (engine::time().real_time < 3.0) return;
    if (!AdsRemoteSettings::Instance().ShowInternetPopup) return;
    if (AdConstants::InternetAvailable()) return;
    ShowPopup(true);
    if (AdsManager* ads = AdsManager::Instance()) {
        // The statuses are copied before the hide calls, so they record what was showing until
        // now.
        ads->BannerWasActive = ads->BannerStatus;
        ads->MrecWasActive = ads->MrecStatus;
        ads->HideBanner();
        ads->HideMREC();
    }
}

void NoInternetPopup::ShowPopup(bool value) {
    engine::set_active(Popup, value);
    // Closing writes exactly 1.0, whatever the scale was before.
    if (PauseTimeScale) engine::time().time_scale = value ? 0.0f : 1.0f;
    if (MuteAudioListner) engine::audio().set_paused(value);
}

void NoInternetPopup::Retry() {
    if (!AdConstants::InternetAvailable()) return ShowToast();
    ShowPopup(false);
    if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
}

void NoInternetPopup::ShowToast() {
    if (engine::device().system_language == "English") {
        MobileToast::Show("No Internet Connection!", false);
        return;
    }
    if (!OpenWifiSettings()) MobileToast::Show("No Internet Connection!", false);
}

bool NoInternetPopup::OpenWifiSettings() {
    return engine::device().open_wifi_settings();
}
