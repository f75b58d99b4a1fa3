// The facade's start-up, lifecycle, developer gesture and small services (see
// ads_manager.h for the order).
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_remote_settings.h"
#include "monetization/analytics_manager.h"
#include "monetization/consent_manager.h"
#include "monetization/fetch_ads_remote_settings.h"
#include "monetization/firebase_manager.h"
#include "monetization/mobile_toast.h"
#include "monetization/monetization_logger.h"
#include "monetization/thread_dispatcher.h"
#include "services/game_analytics.h"

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

std::string ResponseLine(const char* what, services::ConsentStatus status,
                         const std::string& message) {
    return std::string(what) + " | Status : " + services::Name(status) + ", Message : " + message;
}

// The public sample ids all share this publisher.
bool IsPublicTestId(const std::string& id) {
    // With a search position of 0, rfind can match only at the very start, so this is a prefix
    // test that never scans the rest of the id.
    return id.rfind("ca-app-pub-3940256099942544/", 0) == 0;
}

}  // namespace

// Gathers pointers to the facade's own id strings, so nothing is copied, and sorts the filled ones
// into two flags. One id is enough to raise a flag: with one test id among real ones, TestAds off
// gives the first warning and TestAds on the second. Never both, and the MAX ids take no part.
void AdsManager::WarnAboutTestMode() const {
    std::vector<const std::string*> ids{&CollapsibleID};
    for (const auto* list : {&BannerIDs, &MrecIDs, &InterstitialIDs, &RewardedIDs, &AppOpenIDs})
        for (const std::string& id : *list) ids.push_back(&id);
    bool any_test = false, any_real = false;
    for (const std::string* id : ids) {
        if (id->empty()) continue;
        (IsPublicTestId(*id) ? any_test : any_real) = true;
    }
    if (!TestAds && any_test)
        MonetizationLogger::LogWarning(
            "Test ads are off, but ad unit ids are the public test ids: these ads earn nothing");
    else if (TestAds && any_real)
        MonetizationLogger::LogWarning(
            "Test ads are on: the public test ids are used instead of the app's ad unit ids; "
            "turn TestAds off for a release");
}

//------------------------------------------------------------------------------------------
// First frame and enable
//------------------------------------------------------------------------------------------
void AdsManager::start() {
    if (duplicate_) return;
    // A fetcher set by the scene builder is kept. If the object has none either, the handle stays
    // empty and Initialize_Routine skips the fetch.
    if (!RemoteSettings) RemoteSettings = get_component<FetchAdsRemoteSettings>();
    engine::time().screen_never_sleeps = true;
    ThreadDispatcher::Initialize();
    // Loads the stored settings long before the staged start, which reads ShowMediationOn2GB, and
    // connects the interstitial delay to them.
    AdsRemoteSettings::Initialize();
    services::GameAnalytics::Instance().Initialize();
}

void AdsManager::on_enable() {
    if (duplicate_) return;
    const bool first = isFirstTime();  // first, so the first enable always records it
    // On the first enable the device must support multi-touch; in debug mode each enable opens the
    // gesture's window.
    if ((first && engine::device().multi_touch_supported) || AdConstants::IsDebugBuild())
        start_routine(DeveloperGesture());
}

//------------------------------------------------------------------------------------------
// Start-up
//------------------------------------------------------------------------------------------
void AdsManager::Initialize_AdNetworks() {
    if (duplicate_ || kitStarting_) return;  // one kit per run, whoever asks again
    kitStarting_ = true;
    WarnAboutTestMode();
    // The consent answer can come after the facade has gone, so the callback carries a handle and
    // checks it before use, where a plain `this` would dangle.
    const engine::Ref<AdsManager> self(this);
    const bool gathering = ConsentManager::GatherConsent(
        TestAds, IsForFamily, [self](services::ConsentStatus status, std::string message) {
            // Queued for the main thread, because starting a routine touches the engine.
            ThreadDispatcher::Enqueue([self, status, message] {
                MonetizationLogger::Log(ResponseLine("UMP Response", status, message));
                if (AdsManager* ads = self.get()) ads->start_routine(ads->Initialize_Routine());
            });
        });
    if (!gathering) {
        // Someone else's gathering is under way (the privacy options): start when it ends.
        start_routine([](AdsManager* ads) -> engine::Routine {
            // The facade comes in as a parameter, not a capture: a coroutine copies its parameters
            // into its own frame, while captures live in the lambda object, which is gone before
            // the first resume.
            co_await engine::wait_while([] { return ConsentManager::IsFetching.load(); });
            co_await ads->Initialize_Routine();
        }(this));
    }
}

// Runs the start-up as one sequence. The internet wait counts real time and goes on while the game
// is paused; the one-second steps count game time and stand still at time scale 0.
engine::Routine AdsManager::Initialize_Routine() {
    while (!AdConstants::InternetAvailable()) co_await engine::wait_real_seconds(5.0f);
    // One retry at most: whatever it brings, the start goes on, so an unanswered consent can't
    // hold up the networks.
    if (ConsentManager::ConsentStillRequired()) co_await Retry_Consent();
    MonetizationLogger::Log(std::string("Personalized Ads : ") +
                            TrueFalse(ConsentManager::CanShowPersonalizedAds()));
    co_await engine::wait_seconds(1.0f);
    if (FetchAdsRemoteSettings* fetcher = RemoteSettings.get()) fetcher->Initialize();
    co_await engine::wait_seconds(1.0f);
    if (AdNetworkBase* adm = admob()) adm->Initialize();
    co_await engine::wait_seconds(1.0f);
    FirebaseManager::Initialize();
    co_await engine::wait_seconds(1.0f);
    const float ram = Ram();
    // Exactly 2.0 GB is not above the limit, so such a device needs the setting, as does one with
    // 1.5; 2.1 passes without it and 0.9 never does. The setting is read at this point, so a Save
    // made during the waits above counts.
    if (ram > 2.0f || (ram >= 1.0f && AdsRemoteSettings::Instance().ShowMediationOn2GB)) {
        if (AdNetworkBase* max = applovin()) max->Initialize();
    }
    // Installed even where MAX was not started. No co_await lies between MAX's Initialize and this
    // line, so a banner result that waits for a later drain finds the hooks in place.
    InstallMaxBannerHooks();
    ReportDeviceInfo();
    kitStarted_ = true;
}

// Unlike the first gathering, the callback only logs. The caller goes on when IsFetching falls, so
// the wait also covers a gathering that someone else had begun, and the log line may appear after
// the routine has resumed.
engine::Routine AdsManager::Retry_Consent() {
    ConsentManager::GatherConsent(
        TestAds, IsForFamily, [](services::ConsentStatus status, std::string message) {
            ThreadDispatcher::Enqueue([status, message] {
                MonetizationLogger::Log(ResponseLine("Retry UMP Response", status, message));
            });
        });
    co_await engine::wait_while([] { return ConsentManager::IsFetching.load(); });
}

void AdsManager::InstallMaxBannerHooks() {
    OnMaxBannerLoaded = [this] { MaxBannerLoaded(); };
    OnMaxBannerFailed = [this] { MaxBannerFailed(); };
}

void AdsManager::MaxBannerLoaded() {
    BannerTakeOver(applovin(), admob());
}

void AdsManager::MaxBannerFailed() {
    BannerTakeOver(admob(), applovin());
}

// Calls the adapters directly and leaves BannerStatus as it is, so the game's wish outlives any
// number of switches. `from` is hidden first, to keep two banners from showing together, and `to`
// is told to hide when no banner is wanted, since a banner that has just loaded must not appear by
// itself. Either may be null.
void AdsManager::BannerTakeOver(AdNetworkBase* to, AdNetworkBase* from) {
    if (from) from->HideBanner();
    if (to) {
        if (BannerStatus)
            to->ShowBanner();
        else
            to->HideBanner();
    }
}

float AdsManager::Ram() {
    // The exact comparison is sound, because -1 is only ever the stored "not yet read" mark and
    // never a computed size.
    if (RamSize != -1.0f) return RamSize;
    const float megabytes = float(engine::device().system_memory_mb);
    // Dividing by 102.4 gives tenths of a GB, which are rounded up: 3000 MB is 29.3 tenths, so 30,
    // so 3.0 GB.
    RamSize = std::ceil(megabytes / 102.4f) / 10.0f;
    return RamSize;
}

void AdsManager::ReportDeviceInfo() {
    // Rounds up a second time, to whole gigabytes, and caps the result to keep the set of
    // dimension values small: 2100 MB becomes 2.1 and then "3GB", while 12 GB is reported as
    // "8GB".
    const int gigabytes = std::clamp(int(std::ceil(Ram())), 0, 8);
    const std::string size = std::to_string(gigabytes) + "GB";
    AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Ram", size});
    auto& ga = services::GameAnalytics::Instance();
    ga.SetCustomDimension01(size);
    ga.SetCustomDimension02(services::Name(ConsentManager::Status()));
}

//------------------------------------------------------------------------------------------
// App lifecycle
//------------------------------------------------------------------------------------------
void AdsManager::on_application_pause(bool paused) {
    if (!duplicate_) OnApplicationPause(paused);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused || !ReadyForAppOpen) return;
    // Cleared before the ad is asked for, so one setting of the flag serves one return to the
    // foreground. A pause leaves it set for the resume that follows.
    ReadyForAppOpen = false;
    OnAppStateChanged(AppState::Foreground);
}

void AdsManager::OnAppStateChanged(AppState state) {
    if (state != AppState::Foreground) return;
    // Called on the SDK's notifier thread: nothing of the engine is touched here (not even a
    // handle to this facade); the facade is looked up again on the main thread.
    ThreadDispatcher::Enqueue([] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowAppOpen();
    });
}

void AdsManager::ShowAppOpen() {
    if (AdConstants::AdsRemoved() || IsForFamily) return;
    if (!(Clock() > AppOpenTimer)) return;
    // Moved on before the adapter is asked, and whether or not an ad appears: at clock 100 with a
    // delay of 5, the next attempt must come after 105.
    AppOpenTimer = Clock() + NextAppOpenDelay;
    if (AdNetworkBase* adm = admob()) adm->ShowAppOpen();
}

void AdsManager::SetAppOpenAutoShow(bool value) {
    if (AdNetworkBase* adm = admob()) adm->ShowAppOpenOnLoad = value;
}

//------------------------------------------------------------------------------------------
// Small services
//------------------------------------------------------------------------------------------
std::optional<std::string> AdsManager::GetAndroidAdvertiserId() {
    const engine::Device& device = engine::device();
    if (device.advertising_id_lookup_fails) {
        MonetizationLogger::LogError("Failed to get Advertising ID!");
        MonetizationLogger::LogError("the advertising-id client is not available");
        return std::nullopt;  // nothing was obtained: an empty id is no id
    }
    const std::string id = device.advertising_id;
    MonetizationLogger::Log("Advertising ID: " + id);
    MonetizationLogger::Log(std::string("Limit Ad Tracking: ") +
                            TrueFalse(device.limit_ad_tracking));
    if (id.empty() || id == "00000000-0000-0000-0000-000000000000") {
        MonetizationLogger::LogError("Invalid Advertising ID Received!");
        return std::nullopt;
    }
    MonetizationLogger::Log("Advertising ID Received...");
    return id;
}

std::optional<std::string> AdsManager::GetAdvertisingID() {
    return GetAndroidAdvertiserId();
}

void AdsManager::VisitPrivacyPolicy() {
    // Set before the page opens, so that coming back from it within the delay brings no app-open
    // ad.
    AppOpenTimer = Clock() + NextAppOpenDelay;
    if (PrivacyPolicy.empty())
        MobileToast::Show("PrivacyPolicy is missing!", false);
    else
        engine::device().open_url(PrivacyPolicy);
}

std::string AdsManager::RateUsLink() const {
    return "https://play.google.com/store/apps/details?id=" + PackageName;
}

//------------------------------------------------------------------------------------------
// The developer gesture
//------------------------------------------------------------------------------------------
bool AdsManager::isFirstTime() {
    if (keys::FirstTimeHack.has()) return false;
    keys::FirstTimeHack.set(1);
    // Written out at once, so that a run that ends abruptly still counts as the first.
    keys::flush();
    return true;
}

// Runs frame by frame until the hold is long enough or the window closes. `timer` is the share of
// the window used, 1.0 being ten seconds, while `touchTimer` is in seconds. Lifting the fingers
// doesn't reset `touchTimer`: holds of 2 s and 1.5 s add up to enough.
engine::Routine AdsManager::DeveloperGesture() {
    float timer = 0.0f;
    float touchTimer = 0.0f;
    for (;;) {
        timer += engine::time().delta / 10.0f;
        if (engine::input().touch_count() >= 3) {
            touchTimer += engine::time().delta;
            if (touchTimer > 3.0f) {
                AdConstants::SwitchToDebugMode();
                co_return;
            }
        }
        co_await engine::next_frame();
        // Tested after the touch count, so the frame that fills the window can still complete the
        // gesture.
        if (timer >= 1.0f) co_return;
    }
}
