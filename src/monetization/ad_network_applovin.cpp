/*
 * Drives banner, interstitial and rewarded ads through the MAX SDK's static calls and its shared
 * event lists. Initialize() configures and starts the SDK; its completion event leads to
 * OnSdkInitialized(), which copies the ad unit ids and starts the full-screen loads, while the
 * banner waits for HasBanner() or a direct InitializeBannerAds(). Full-screen ads then run in a
 * loop: a hidden ad requests the next one, and a failed load starts a delayed retry that issues
 * the same request. The subscription tokens tie this together: an empty token list means the
 * handlers of that kind are not registered, and the order inside a list tells Unsubscribe() which
 * event each token belongs to.
 */
#include "monetization/ad_network_applovin.h"

#include <algorithm>

#include "engine/engine.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/kit_seams.h"
#include "monetization/thread_dispatcher.h"
#include "services/sandbox_max.h"

namespace max = services::max;

namespace {

// Tells Unsubscribe() which set of SDK events a token list came from.
enum Group { kBanner, kInterstitial, kRewarded };

}  // namespace

// The clamp keeps the shift count between 0 and 6, since shifting by a negative or too large count
// is undefined. Attempt 3 gives 1 << 3 = 8 seconds; attempt 9 is clamped to 6 and gives 64.
float AdNetworkAppLovin::RetryDelay(int attempt) {
    return float(1 << std::clamp(attempt, 0, 6));
}

//------------------------------------------------------------------------------------------
// Start
//------------------------------------------------------------------------------------------
void AdNetworkAppLovin::Initialize() {
    // The facade may be absent: test devices are then left unset and the SDK key is passed as an
    // empty string.
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->TestAds)
        if (std::optional<std::string> id = kit_seams::GetAndroidAdvertiserId(); id && !id->empty())
            max::MaxSdk::SetTestDeviceAdvertisingIdentifiers({*id});
    // A token of 0 means not subscribed, so a second Initialize() does not register the handler
    // twice. Subscribing comes before InitializeSdk() so that an early completion is not missed.
    if (!initToken_) {
        engine::Ref<AdNetworkAppLovin> me = self();
        initToken_ = max::MaxSdk::Events().OnSdkInitializedEvent.Subscribe(
            OnMainThread(me, [](AdNetworkAppLovin& a) { a.OnSdkInitialized(); }));
    }
    if (AdConstants::IsDebugBuild()) max::MaxSdk::SetVerboseLogging(true);
    // Consent and key are set before InitializeSdk(), so the SDK has them when it starts.
    max::MaxSdk::SetHasUserConsent(kit_seams::CanShowPersonalizedAds());
    max::MaxSdk::SetSdkKey(ads ? ads->MaxSDKKey : std::string());
    max::MaxSdk::InitializeSdk();
}

void AdNetworkAppLovin::OnSdkInitialized() {
    isInitialized = true;
    // The ids must be copied before the two Initialize...Ads() calls, because a request with an
    // empty id returns without loading. Subscribers to the success event are told last, when the
    // ids are in place and the first loads have been requested.
    AssignIDs();
    InitializeRewardedAds();
    if (!AdConstants::AdsRemoved()) InitializeInterstitialAds();
    kit_seams::SubscribeMaxImpressions();
    if (AdsManager::OnApplovinInitSuccess.HasSubscribers())
        AdsManager::OnApplovinInitSuccess.Raise();
}

void AdNetworkAppLovin::AssignIDs() {
    // Without a facade the ids keep their earlier values, which are empty at first.
    if (AdsManager* ads = AdsManager::Instance()) {
        InterstitialID = ads->MaxInterstitial;
        RewardedID = ads->MaxRewarded;
        BannerID = ads->MaxBanner;
    }
}

// Tokens are matched to events by position, so the order here must stay the same as in the lists
// built by the three Initialize...Ads() methods. A list that was never filled is skipped.
void AdNetworkAppLovin::Unsubscribe(std::vector<std::uint64_t>& tokens, int group) {
    if (tokens.empty()) return;
    max::Callbacks& ev = max::MaxSdk::Events();
    if (group == kBanner) {
        ev.Banner.OnAdLoadedEvent.Unsubscribe(tokens[0]);
        ev.Banner.OnAdLoadFailedEvent.Unsubscribe(tokens[1]);
        ev.Banner.OnAdRevenuePaidEvent.Unsubscribe(tokens[2]);
    } else {
        max::Callbacks::FullScreenEvents& f = group == kRewarded ? ev.Rewarded : ev.Interstitial;
        f.OnAdHiddenEvent.Unsubscribe(tokens[0]);
        f.OnAdLoadFailedEvent.Unsubscribe(tokens[1]);
        f.OnAdRevenuePaidEvent.Unsubscribe(tokens[2]);
        // Only the rewarded list holds a fourth token, for the reward event; the interstitial list
        // ends at index 2.
        if (tokens.size() > 3) f.OnAdReceivedRewardEvent.Unsubscribe(tokens[3]);
    }
    // Emptying the list makes a repeated call harmless and lets the full-screen initializers
    // subscribe again.
    tokens.clear();
}

void AdNetworkAppLovin::on_destroy() {
    if (initToken_) max::MaxSdk::Events().OnSdkInitializedEvent.Unsubscribe(initToken_);
    initToken_ = 0;
    Unsubscribe(bannerTokens_, kBanner);
    Unsubscribe(interTokens_, kInterstitial);
    Unsubscribe(rewardTokens_, kRewarded);
}

//------------------------------------------------------------------------------------------
// Banner
//------------------------------------------------------------------------------------------
void AdNetworkAppLovin::InitializeBannerAds() {
    // With an empty id BannerCreated stays false, so a later call can still create the banner once
    // the id is known.
    if (BannerCreated || BannerID.empty()) return;
    AdsManager* ads = AdsManager::Instance();
    // The cast relies on MaxBannerPosition having the SDK's own numbering; BottomCenter, the
    // fallback, is passed as 7.
    const auto position =
        max::BannerPosition(int(ads ? ads->MaxBannerPos() : MaxBannerPosition::BottomCenter));
    // The events first, so that a banner answering at once is heard.
    engine::Ref<AdNetworkAppLovin> me = self();
    max::Callbacks& ev = max::MaxSdk::Events();
    bannerTokens_ = {
        ev.Banner.OnAdLoadedEvent.Subscribe(OnMainThread(
            me,
            [](AdNetworkAppLovin& a, const std::string&, const max::AdInfo&) {
                a.BannerLoaded = true;
                // The facade is looked up again when the event runs, not captured at subscription,
                // as it may have gone by then.
                if (AdsManager* ads = AdsManager::Instance(); ads && ads->OnMaxBannerLoaded)
                    ads->OnMaxBannerLoaded();
            })),
        ev.Banner.OnAdLoadFailedEvent.Subscribe(OnMainThread(
            me,
            [](AdNetworkAppLovin& a, const std::string&, const max::ErrorInfo&) {
                // A failure after an earlier success also clears the flag, so HasBanner() can go
                // from true back to false.
                a.BannerLoaded = false;
                if (AdsManager* ads = AdsManager::Instance(); ads && ads->OnMaxBannerFailed)
                    ads->OnMaxBannerFailed();
            })),
        ev.Banner.OnAdRevenuePaidEvent.Subscribe(
            OnMainThread(me,
                         [](AdNetworkAppLovin&, const std::string&, const max::AdInfo& info) {
                             kit_seams::ReportRevenue_Applovin(info, AdFormat::Banner);
                         })),
    };
    max::MaxSdk::CreateBanner(BannerID, position);
    max::MaxSdk::StartBannerAutoRefresh(BannerID);
    max::MaxSdk::SetBannerExtraParameter(BannerID, "adaptive_banner", "true");
    max::MaxSdk::SetBannerBackgroundColor(BannerID, 0x000000ffu);
    BannerCreated = true;
    const engine::Vec2 screen =
        engine::Engine::exists() ? engine::ui().screen_size : engine::kReferenceScreen;
    // The fixed width applies only in landscape with Half selected: a 1920 x 1080 screen gets 320,
    // while 1080 x 1920 or a square screen keeps the adaptive width.
    if (screen.x > screen.y && ads && ads->BannerSize == BannerWidth::Half)
        max::MaxSdk::SetBannerWidth(BannerID, 320.0f);
}

// The first call after initialization creates the banner and still answers false; later calls
// report the outcome of its latest load event.
bool AdNetworkAppLovin::HasBanner() {
    if (BannerCreated) return BannerLoaded;
    if (isInitialized) InitializeBannerAds();
    return false;
}

void AdNetworkAppLovin::ShowBanner() {
    max::MaxSdk::ShowBanner(BannerID);
}

void AdNetworkAppLovin::HideBanner() {
    if (isInitialized && BannerCreated) max::MaxSdk::HideBanner(BannerID);
}

void AdNetworkAppLovin::DestroyBanner() {
    if (!isInitialized) return;
    BannerLoaded = false;
    if (BannerCreated) {
        // Clearing the flag lets the next HasBanner() create a new banner. The old handlers are
        // dropped first, since that creation subscribes a fresh set and overwrites the tokens.
        BannerCreated = false;
        Unsubscribe(bannerTokens_, kBanner);
        max::MaxSdk::DestroyBanner(BannerID);
    }
}

//------------------------------------------------------------------------------------------
// Interstitial and rewarded
//------------------------------------------------------------------------------------------
engine::Routine AdNetworkAppLovin::RetryAfter(float seconds, bool rewarded) {
    co_await engine::wait_seconds(seconds);  // game time: waits while the time scale is 0
    if (rewarded)
        RequestRewardedAd();
    else
        RequestInterstitial();
}

void AdNetworkAppLovin::InitializeInterstitialAds() {
    // Handlers are registered once, while the request at the end is made on every call.
    if (interTokens_.empty()) {
        engine::Ref<AdNetworkAppLovin> me = self();
        max::Callbacks::FullScreenEvents& ev = max::MaxSdk::Events().Interstitial;
        interTokens_ = {
            ev.OnAdHiddenEvent.Subscribe(
                OnMainThread(me,
                             [](AdNetworkAppLovin& a, const std::string&, const max::AdInfo&) {
                                 AdsManager* ads = AdsManager::Instance();
                                 // The format comes from the facade when the ad closes, so an
                                 // interstitial shown in place of a rewarded ad can be reported as
                                 // such.
                                 kit_seams::ReportPlacementEvent(
                                     AdNetwork::Applovin,
                                     ads ? ads->InterstitialType() : AdFormat::Interstitial);
                                 a.rewardSink();  // the interstitial may stand in for a rewarded ad
                                 a.RequestInterstitial();
                             })),
            ev.OnAdLoadFailedEvent.Subscribe(
                OnMainThread(me,
                             [](AdNetworkAppLovin& a, const std::string&, const max::ErrorInfo&) {
                                 // Counting before computing the delay makes the first retry wait
                                 // 2 seconds, not 1. A successful load alone does not reset the
                                 // count: after three failures and a success nobody queried, the
                                 // next failure waits 16.
                                 a.interAttempt += 1;
                                 a.start_routine(a.RetryAfter(RetryDelay(a.interAttempt), false));
                             })),
            ev.OnAdRevenuePaidEvent.Subscribe(
                OnMainThread(me,
                             [](AdNetworkAppLovin&, const std::string&, const max::AdInfo& info) {
                                 kit_seams::ReportRevenue_Applovin(info, AdFormat::Interstitial);
                             })),
        };
    }
    RequestInterstitial();
}

void AdNetworkAppLovin::RequestInterstitial() {
    if (InterstitialID.empty()) return;  // not configured: nothing to ask for
    max::MaxSdk::LoadInterstitial(InterstitialID);
}

bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    if (max::MaxSdk::IsInterstitialReady(InterstitialID)) {
        // Finding an ad ready ends the run of failures, so the next failed load waits 2 seconds
        // again.
        interAttempt = 0;
        return true;
    }
    if (doRequest) RequestInterstitial();
    return false;
}

void AdNetworkAppLovin::ShowInterstitial() {
    max::MaxSdk::ShowInterstitial(InterstitialID);
}

void AdNetworkAppLovin::InitializeRewardedAds() {
    if (rewardTokens_.empty()) {
        engine::Ref<AdNetworkAppLovin> me = self();
        max::Callbacks::FullScreenEvents& ev = max::MaxSdk::Events().Rewarded;
        // The reward handler must stay fourth, where Unsubscribe() expects its token.
        rewardTokens_ = {
            ev.OnAdHiddenEvent.Subscribe(OnMainThread(
                me,
                [](AdNetworkAppLovin& a, const std::string&, const max::AdInfo&) {
                    kit_seams::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Rewarded);
                    a.RequestRewardedAd();  // no reward on close: it comes with the reward event
                })),
            ev.OnAdLoadFailedEvent.Subscribe(
                OnMainThread(me,
                             [](AdNetworkAppLovin& a, const std::string&, const max::ErrorInfo&) {
                                 a.rewardAttempt += 1;
                                 a.start_routine(a.RetryAfter(RetryDelay(a.rewardAttempt), true));
                             })),
            ev.OnAdRevenuePaidEvent.Subscribe(
                OnMainThread(me,
                             [](AdNetworkAppLovin&, const std::string&, const max::AdInfo& info) {
                                 kit_seams::ReportRevenue_Applovin(info, AdFormat::Rewarded);
                             })),
            ev.OnAdReceivedRewardEvent.Subscribe(
                OnMainThread(me, [](AdNetworkAppLovin& a, const std::string&, const max::Reward&,
                                    const max::AdInfo&) { a.rewardSink(); })),
        };
    }
    RequestRewardedAd();
}

void AdNetworkAppLovin::RequestRewardedAd() {
    // Returning here means no load event follows, so an unconfigured id starts no chain of
    // retries.
    if (RewardedID.empty()) return;
    max::MaxSdk::LoadRewardedAd(RewardedID);
}

bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (max::MaxSdk::IsRewardedAdReady(RewardedID)) {
        // This counter is separate from the interstitial one, so failures of one kind do not
        // lengthen the other's waits.
        rewardAttempt = 0;
        return true;
    }
    if (doRequest) RequestRewardedAd();
    return false;
}

void AdNetworkAppLovin::ShowRewardedAd() {
    max::MaxSdk::ShowRewardedAd(RewardedID);
}
