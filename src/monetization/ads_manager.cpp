/*
 * Routes each ad request to one of two adapters and spaces full-screen ads with two clock
 * deadlines. Show calls first record the placement and usually the reward, then check readiness,
 * push both deadlines forward and start the ad; the adapter later hands the reward back through
 * InvokeReward. Banner calls record what the game wants before touching an adapter, so that wish
 * outlives a banner that is not ready yet. Queries pass false to the adapters and so start no
 * loads, while the show paths pass true.
 */
#include "monetization/ads_manager.h"

#include "engine/engine.h"
#include "monetization/ad_constants.h"
#include "monetization/ad_network_admob.h"
#include "monetization/ad_network_applovin.h"
#include "monetization/analytics_manager.h"
#include "monetization/mobile_toast.h"
#include "monetization/thread_dispatcher.h"

//------------------------------------------------------------------------------------------
// Statics and lifecycle
//------------------------------------------------------------------------------------------
AdsManager* AdsManager::Instance() {
    return s_instance;
}

void AdsManager::SetInterstitialDelaySource(std::function<int()> source) {
    s_interstitialDelay = std::move(source);
}

// The source is asked each time a deadline is set, so a changed delay affects the next extension
// and leaves a deadline already stored as it was.
int AdsManager::InterstitialDelay() {
    return s_interstitialDelay ? s_interstitialDelay() : kDefaultInterstitialDelay;
}

double AdsManager::Clock() {
    return engine::time().time;
}

void AdsManager::awake() {
    // A later copy leaves before it touches the shared pointer or the log switch, so the first
    // facade keeps its adapters and timers.
    if (s_instance && s_instance != this) {
        duplicate_ = true;
        world().destroy(object());
        return;
    }
    s_instance = this;
    world().dont_destroy_on_load(object());
    // Adapters placed next to the facade are its adapters unless the builder chose others.
    if (!Admob) Admob = get_component<AdNetworkAdmob>();
    if (!Applovin) Applovin = get_component<AdNetworkAppLovin>();
    engine::set_log_enabled(AdConstants::IsDebugBuild() || ForceEngineLog);
}

void AdsManager::on_destroy() {
    // A destroyed copy must not clear the pointer, which still belongs to the surviving facade.
    if (s_instance == this) s_instance = nullptr;
}

//------------------------------------------------------------------------------------------
// Banner and MREC
//------------------------------------------------------------------------------------------
void AdsManager::ShowBanner() {
    if (AdConstants::AdsRemoved()) return;
    BannerStatus = true;
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    // Until the MAX banner exists, AdMob fills the slot while MAX creates its own. Once it exists,
    // MAX is shown only if its last load succeeded; otherwise AdMob covers for it.
    if (!max || !max->BannerCreated) {
        if (max && max->isInitialized) max->InitializeBannerAds();
        if (adm) adm->ShowBanner();
    } else if (max->BannerLoaded) {
        max->ShowBanner();
    } else if (adm) {
        adm->ShowBanner();
    }
    engine::log_info("show banner::::::::::");
}

void AdsManager::HideBanner() {
    BannerStatus = false;
    if (AdNetworkBase* max = applovin()) max->HideBanner();
    if (AdNetworkBase* adm = admob()) adm->HideBanner();
}

void AdsManager::DestroyBanner() {
    BannerStatus = false;
    if (AdNetworkBase* max = applovin()) max->DestroyBanner();
    if (AdNetworkBase* adm = admob()) adm->DestroyBanner();
}

// Goes to the adapters directly because the facade's own DestroyBanner would clear BannerStatus,
// and the game's wish for a banner has to survive the move. An unchanged position and width
// returns early, which spares the live banner.
void AdsManager::RepositionBanner(AdPosition pos, BannerWidth width) {
    if (pos == BannerPos && width == BannerSize) return;
    BannerPos = pos;
    BannerSize = width;
    if (AdNetworkBase* max = applovin()) max->DestroyBanner();
    if (AdNetworkBase* adm = admob()) adm->DestroyBanner();
}

void AdsManager::ShowMREC() {
    if (AdConstants::AdsRemoved()) return;
    MrecStatus = true;
    if (AdNetworkBase* adm = admob()) adm->ShowMREC();
}

void AdsManager::HideMREC() {
    MrecStatus = false;
    if (AdNetworkBase* adm = admob()) adm->HideMREC();
}

void AdsManager::DestroyMREC() {
    MrecStatus = false;
    if (AdNetworkBase* adm = admob()) adm->DestroyMREC();
}

void AdsManager::RepositionMREC(AdPosition newPos) {
    if (newPos == MrecPos) return;
    MrecPos = newPos;
    DestroyMREC();
}

void AdsManager::HideAllBanners() {
    // The snapshot has to come first, since the two hide calls below reset both status flags to
    // false.
    BannerWasActive = BannerStatus;
    MrecWasActive = MrecStatus;
    HideBanner();
    HideMREC();
}

void AdsManager::ResumeAllBanners() {
    // Going through ShowBanner and ShowMREC repeats the ads-removed check, so a purchase made
    // while the banners were hidden keeps them hidden.
    if (BannerWasActive) ShowBanner();
    if (MrecWasActive) ShowMREC();
}

//------------------------------------------------------------------------------------------
// Collapsible banner
//------------------------------------------------------------------------------------------
void AdsManager::ShowCollapsibleBanner() {
    if (AdConstants::AdsRemoved()) return;
    if (AdNetworkBase* adm = admob()) adm->ShowCollBanner();
}

void AdsManager::HideCollapsibleBanner() {
    if (AdNetworkBase* adm = admob()) adm->HideCollBanner();
}

void AdsManager::DestroyCollapsibleBanner() {
    if (AdNetworkBase* adm = admob()) adm->DestroyCollBanner();
}

//------------------------------------------------------------------------------------------
// Full-screen ads
//------------------------------------------------------------------------------------------
void AdsManager::ExtendFullScreenTimers() {
    // With the defaults, a show at clock 100 sets this to 105 and the interstitial deadline to
    // 110; at exactly 110 an interstitial is still refused.
    AppOpenTimer = Clock() + NextAppOpenDelay;
    ExtendInterstitialTime();
}

void AdsManager::ShowInterstitial(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    OnRewardComplete = nullptr;
    ShowInterstitial();
}

void AdsManager::ShowInterstitial(RewardCallback onReward, const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    OnRewardComplete = std::move(onReward);
    // Zeroing the deadline lets an ad the player asked for in exchange for a reward skip the usual
    // spacing.
    InterstitialTimer = 0.0;
    ShowInterstitial();
}

void AdsManager::ShowInterstitial() {
    // The readiness query also checks the deadline, so a call made too early neither loads nor
    // shows anything.
    if (AdConstants::AdsRemoved() || !HasInterstitial()) return;
    ExtendFullScreenTimers();
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    // Asking MAX with true makes it start a load when it is empty, even though AdMob then serves
    // this request.
    if (max && max->HasInterstitial(true))
        max->ShowInterstitial();
    else if (adm && adm->HasInterstitial(true))
        adm->ShowInterstitial();
}

void AdsManager::ShowInterstitial_Static(const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    if (AdConstants::AdsRemoved()) return;
    AdNetworkBase* adm = admob();
    // The clock is tested first, so AdMob is not asked to load while the deadline is still ahead.
    if (Clock() > InterstitialTimer && adm && adm->HasInterstitial(true)) {
        ExtendFullScreenTimers();
        adm->ShowInterstitial();
    }
}

void AdsManager::ShowInterstitial_Static(RewardCallback onReward,
                                         const std::string& placementName) {
    AnalyticsManager::PlacementName = placementName;
    OnRewardComplete = std::move(onReward);
    if (AdConstants::AdsRemoved()) return;
    AdNetworkBase* adm = admob();
    if (adm && adm->HasInterstitial(true)) {
        ExtendFullScreenTimers();
        adm->ShowInterstitial();
    }
}

void AdsManager::ShowRewarded(RewardCallback onReward, const std::string& placementName) {
    if (!AdConstants::InternetAvailable()) {
        MobileToast::Show("Sorry, No Internet Connection!", true);
        return;
    }
    // Copied rather than moved, because the interstitial fallback below needs the same callback
    // again.
    OnRewardComplete = onReward;
    AnalyticsManager::PlacementName = placementName;
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    if (max && max->HasRewarded(true)) {
        ExtendFullScreenTimers();
        max->ShowRewardedAd();
    } else if (!(adm && adm->HasRewarded(true))) {
        // With no rewarded ad on either network, an interstitial carries the reward instead. That
        // overload also resets the deadline, so a recent ad does not block it.
        ShowInterstitial(std::move(onReward), placementName);
    } else {
        ExtendFullScreenTimers();
        adm->ShowRewardedAd();
    }
}

void AdsManager::InvokeReward() {
    // Taken out before it runs, so a reward that starts another show keeps that show's
    // reward, and the running callback is never overwritten while it runs.
    RewardCallback reward = std::exchange(OnRewardComplete, nullptr);
    if (reward) reward();
}

//------------------------------------------------------------------------------------------
// Queries
//------------------------------------------------------------------------------------------
bool AdsManager::HasInterstitial() const {
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    const bool ready = (max && max->HasInterstitial(false)) || (adm && adm->HasInterstitial(false));
    return ready && Clock() > InterstitialTimer;
}

bool AdsManager::HasRewarded() const {
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    return (max && max->HasRewarded(false)) || (adm && adm->HasRewarded(false));
}

// Interstitials count here because ShowRewarded can fall back to one, and the deadline is left out
// because that fallback resets it.
bool AdsManager::HasAnyRewarded() const {
    AdNetworkBase* max = applovin();
    AdNetworkBase* adm = admob();
    return (max && max->HasRewarded(false)) || (adm && adm->HasRewarded(false)) ||
           (max && max->HasInterstitial(false)) || (adm && adm->HasInterstitial(false));
}

bool AdsManager::ReadyForNextInterstitial() const {
    return Clock() > InterstitialTimer;
}

AdFormat AdsManager::InterstitialType() const {
    // A pending callback is the only mark of a rewarded interstitial, so the answer changes once
    // InvokeReward has taken it.
    return OnRewardComplete ? AdFormat::RewardedInt : AdFormat::Interstitial;
}

// The two numberings disagree, so a plain cast would misplace the banner: Bottom is 1 for AdMob,
// but 1 is TopCenter for MAX, where BottomCenter is 7.
MaxBannerPosition AdsManager::MaxBannerPos() const {
    switch (BannerPos) {
        case AdPosition::Top:
            return MaxBannerPosition::TopCenter;
        case AdPosition::Bottom:
            return MaxBannerPosition::BottomCenter;
        case AdPosition::TopLeft:
            return MaxBannerPosition::TopLeft;
        case AdPosition::TopRight:
            return MaxBannerPosition::TopRight;
        case AdPosition::BottomLeft:
            return MaxBannerPosition::BottomLeft;
        case AdPosition::BottomRight:
            return MaxBannerPosition::BottomRight;
        case AdPosition::Center:
            return MaxBannerPosition::Centered;
    }
    // Reached only if BannerPos holds a value outside the enumeration.
    return MaxBannerPosition::BottomCenter;
}

//------------------------------------------------------------------------------------------
// Timers
//------------------------------------------------------------------------------------------
void AdsManager::ExtendInterstitialTime() {
    InterstitialTimer = Clock() + InterstitialDelay();
}

void AdsManager::ResetInterstitialTime() {
    // The clock must be strictly greater, so zero opens the gate as soon as game time has moved
    // past its start.
    InterstitialTimer = 0.0;
}

void AdsManager::ExtendAppOpenTime() {
    AppOpenTimer = Clock() + NextAppOpenDelay;
}
