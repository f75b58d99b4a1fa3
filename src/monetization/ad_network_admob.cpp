/*
 * Loads, shows and replaces AdMob ads in six formats for AdsManager's settings. Initialize starts
 * the SDK, and OnInitialized then preloads the full-screen formats, while banners load on their
 * first show. Each request takes its unit id from AdUnitId at the format's current index; for
 * formats with an id list, a failed load moves the index on and tries the next id, and running out
 * sets it back to 0. SDK callbacks that touch this object queue their work through
 * ThreadDispatcher, and the view callbacks first check that their view is still the current one.
 */
#include "monetization/ad_network_admob.h"

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/kit_seams.h"
#include "monetization/thread_dispatcher.h"

namespace admob = services::admob;

namespace {

// An index below 0 or past the end gives an empty string, which the request methods take as "no ad
// to load". The static keeps the returned reference valid after the call.
const std::string& Entry(const std::vector<std::string>& list, int index) {
    static const std::string none;
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : none;
}

// Signed, so it compares directly with the int indexes.
int Count(const std::vector<std::string>& list) {
    return int(list.size());
}

// Converts by number, so both enums must keep the same values in the same order.
admob::AdPosition SdkPosition(AdPosition p) {
    return admob::AdPosition(int(p));
}

}  // namespace

//------------------------------------------------------------------------------------------
// Start
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::Initialize() {
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    // Must come before the first ad request, which OnInitialized makes, so that request already
    // runs under the age and rating settings.
    SetConfigurations();
    // Events may now arrive on another thread, which is why the handlers below queue their work
    // instead of changing members directly.
    admob::MobileAds::SetRaiseAdEventsOnMainThread(false);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::MobileAds::Initialize(
        [me] { ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob& a) { a.OnInitialized(); }); });
    admob::AppStateEventNotifier::Subscribe(
        [](admob::AppState state) { kit_seams::OnAppStateChanged(state); });
}

void AdNetworkAdmob::SetConfigurations() {
    AdsManager* ads = AdsManager::Instance();
    admob::RequestConfiguration c;
    // Without a manager the app is treated as not made for families.
    c.tagForUnderAgeOfConsent = ads && ads->IsForFamily ? admob::TagForUnderAgeOfConsent::True
                                                        : admob::TagForUnderAgeOfConsent::False;
    c.maxAdContentRating = AgeSetting();
    admob::MobileAds::SetRequestConfiguration(c);
}

admob::MaxAdContentRating AdNetworkAdmob::AgeSetting() const {
    // Both bounds are inclusive: 4 gives G, 5 and 12 give PG, 13 gives T. A stored 0 also falls
    // into G.
    const int age = keys::Age.get();
    if (age <= 4) return admob::MaxAdContentRating::G;
    if (age <= 12) return admob::MaxAdContentRating::PG;
    return admob::MaxAdContentRating::T;
}

void AdNetworkAdmob::OnInitialized() {
    // Raised before the success event, so a listener that shows a banner at once isn't turned
    // away.
    isInitialized = true;
    // Rewarded ads load even when ads were removed, since they sit outside the AdsRemoved check;
    // interstitials and app-open ads don't. App-open ads are also skipped for family apps.
    RequestRewardedAd();
    if (!AdConstants::AdsRemoved()) {
        RequestInterstitial();
        AdsManager* ads = AdsManager::Instance();
        if (!(ads && ads->IsForFamily)) RequestAppOpenAd();
    }
    if (AdsManager::OnAdmobInitSuccess.HasSubscribers()) AdsManager::OnAdmobInitSuccess.Raise();
}

admob::AdRequest AdNetworkAdmob::CreateAdRequest() const {
    admob::AdRequest request;
    if (kit_seams::CanShowPersonalizedAds()) request.extras["npa"] = "0";
    return request;
}

// Picks the unit id for a format, or an empty string when there is no manager, no test id or no
// entry at the index. Callers must check for empty before loading.
std::string AdNetworkAdmob::AdUnitId(AdFormat format) const {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return {};
    if (ads->TestAds)
        return AdConstants::GetAdmobTestID(format == AdFormat::MREC ? AdFormat::Banner : format)
            .value_or("");
    switch (format) {
        case AdFormat::Banner:
            return Entry(ads->BannerIDs, bannerIndex);
        case AdFormat::MREC:
            return Entry(ads->MrecIDs, mrecIndex);
        // One id and no index, so a failed collapsible banner has no next id to try.
        case AdFormat::Collapsible:
            return ads->CollapsibleID;
        case AdFormat::Interstitial:
            return Entry(ads->InterstitialIDs, interIndex);
        case AdFormat::Rewarded:
            return Entry(ads->RewardedIDs, rewardIndex);
        case AdFormat::AppOpen:
            return Entry(ads->AppOpenIDs, appOpenIndex);
        default:
            return {};
    }
}

//------------------------------------------------------------------------------------------
// Standard banner
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowBanner() {
    if (!isInitialized) return;
    // Records the wish to be visible. If the view is still loading, the loaded handler reads this
    // flag to decide whether the banner may stay on screen.
    BannerStatus = true;
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void AdNetworkAdmob::RequestBanner() {
    const std::string id = AdUnitId(AdFormat::Banner);
    // Leaves before the old view is destroyed, so a missing id doesn't take away a banner that is
    // already there.
    if (id.empty()) return;
    AdsManager* ads = AdsManager::Instance();
    // Half width asks for an adaptive banner 320 wide; other settings, or no manager, use the full
    // width.
    const int width = ads && ads->BannerSize == BannerWidth::Half ? 320 : admob::AdSize::FullWidth;
    const admob::AdSize size = admob::AdSize::Adaptive(width);
    if (bannerView) bannerView->Destroy();
    // Describes the ad being requested; the paid handler reports its revenue with this record.
    bannerImp = AdImpressionData(bannerIndex, id, AdFormat::Banner);
    auto view = std::make_shared<admob::BannerView>(
        id, size, SdkPosition(ads ? ads->BannerPos : AdPosition::Bottom));
    bannerView = view;
    kit_seams::SubscribeAdMobImpressions(AdFormat::Banner, id);
    engine::Ref<AdNetworkAdmob> me = self();
    // Kept for comparing addresses, not for use: a queued callback from a view that was since
    // replaced or destroyed must not act on the new one.
    admob::BannerView* v = view.get();
    view->OnBannerAdLoaded([me, v] {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            if (a.bannerView.get() != v) return;
            // HideBanner may have been called during the load, so the view is hidden again once it
            // arrives.
            if (!a.BannerStatus) a.bannerView->Hide();
        });
    });
    view->OnBannerAdLoadFailed([me, v](const admob::LoadAdError&) {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            if (a.bannerView.get() != v) return;
            // With three ids, failures step the index 0, 1, 2; the third failure makes it 3, which
            // equals the count, so DestroyBanner runs and sets it back to 0. The next ShowBanner
            // then starts from the first id.
            a.bannerIndex += 1;
            AdsManager* ads = AdsManager::Instance();
            if (ads && a.bannerIndex < Count(ads->BannerIDs))
                a.RequestBanner();
            else
                a.DestroyBanner();
        });
    });
    view->OnAdPaid([me](const admob::AdValue& value) {
        ThreadDispatcher::EnqueueFor(
            me, [value](AdNetworkAdmob& a) { kit_seams::ReportRevenue_Admob(value, a.bannerImp); });
    });
    // Loading starts after the handlers are attached, so an early result isn't missed.
    view->LoadAd(CreateAdRequest());
}

// Keeps the loaded view, so the next ShowBanner shows it without a new request.
void AdNetworkAdmob::HideBanner() {
    if (bannerView) bannerView->Hide();
    BannerStatus = false;
}

void AdNetworkAdmob::DestroyBanner() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    // A later request starts again from the first id, and the cleared flag stops a view from
    // counting as wanted.
    bannerIndex = 0;
    BannerStatus = false;
}

//------------------------------------------------------------------------------------------
// MREC
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowMREC() {
    // Unlike ShowBanner, no wish is recorded here: whether the MREC should be visible is read from
    // the manager's MrecStatus when the load ends.
    if (!isInitialized) return;
    if (mrecView)
        mrecView->Show();
    else
        RequestMREC();
}

void AdNetworkAdmob::RequestMREC() {
    const std::string id = AdUnitId(AdFormat::MREC);
    if (id.empty()) return;
    AdsManager* ads = AdsManager::Instance();
    if (mrecView) mrecView->Destroy();
    mrecImp = AdImpressionData(mrecIndex, id, AdFormat::MREC);
    auto view = std::make_shared<admob::BannerView>(
        id, admob::AdSize::MediumRectangle(),
        SdkPosition(ads ? ads->MrecPos : AdPosition::BottomLeft));
    mrecView = view;
    kit_seams::SubscribeAdMobImpressions(AdFormat::MREC, id);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::BannerView* v = view.get();
    view->OnBannerAdLoaded([me, v] {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            AdsManager* ads = AdsManager::Instance();
            // Without a manager there is no status to ask, so the loaded view is hidden.
            if (a.mrecView.get() == v && !(ads && ads->MrecStatus)) a.mrecView->Hide();
        });
    });
    view->OnBannerAdLoadFailed([me, v](const admob::LoadAdError&) {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            if (a.mrecView.get() != v) return;
            // Same stepping as the banner. When the ids run out, the manager is asked to tear the
            // MREC down; DestroyMREC here is called directly if there is no manager.
            a.mrecIndex += 1;
            AdsManager* ads = AdsManager::Instance();
            if (ads && a.mrecIndex < Count(ads->MrecIDs))
                a.RequestMREC();
            else if (ads)
                ads->DestroyMREC();
            else
                a.DestroyMREC();
        });
    });
    view->OnAdPaid([me](const admob::AdValue& value) {
        ThreadDispatcher::EnqueueFor(
            me, [value](AdNetworkAdmob& a) { kit_seams::ReportRevenue_Admob(value, a.mrecImp); });
    });
    view->LoadAd(CreateAdRequest());
}

// Changes only the view; MrecStatus belongs to the manager.
void AdNetworkAdmob::HideMREC() {
    if (mrecView) mrecView->Hide();
}

void AdNetworkAdmob::DestroyMREC() {
    if (mrecView) {
        mrecView->Destroy();
        mrecView.reset();
    }
    mrecIndex = 0;
}

//------------------------------------------------------------------------------------------
// Collapsible banner
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowCollBanner() {
    if (!isInitialized) return;
    // Has its own flag and view, apart from the standard banner's, so hiding one leaves the other
    // as it was.
    _CollBannerStatus = true;
    if (_bannerView)
        _bannerView->Show();
    else
        CollabsRequestBanner();
}

void AdNetworkAdmob::CollabsRequestBanner() {
    const std::string id = AdUnitId(AdFormat::Collapsible);
    if (id.empty()) return;
    AdsManager* ads = AdsManager::Instance();
    if (_bannerView) _bannerView->Destroy();
    bannerImp = AdImpressionData(bannerIndex, id, AdFormat::Collapsible);
    auto view = std::make_shared<admob::BannerView>(
        id, admob::AdSize::Banner(), SdkPosition(ads ? ads->AdmobBannerPos : AdPosition::Bottom));
    _bannerView = view;
    kit_seams::SubscribeAdMobImpressions(AdFormat::Collapsible, id);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::BannerView* v = view.get();
    view->OnBannerAdLoaded([me, v] {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            if (a._bannerView.get() != v) return;
            // The banner was hidden while it loaded, so it must not appear now.
            if (!a._CollBannerStatus)
                a._bannerView->Hide();
            else
                engine::log_info("CollBannerView_OnBannerAdLoaded");
        });
    });
    view->OnBannerAdLoadFailed([me, v](const admob::LoadAdError&) {
        ThreadDispatcher::EnqueueFor(me, [v](AdNetworkAdmob& a) {
            if (a._bannerView.get() != v) return;
            engine::log_info("CollBannerView_OnBannerAdLoadFailed");
            // No retry: the view is dropped and the flag lowered, and the next ShowCollBanner
            // makes a new request.
            a.DestroyCollBanner();
        });
    });
    view->OnAdPaid([me](const admob::AdValue& value) {
        ThreadDispatcher::EnqueueFor(
            me, [value](AdNetworkAdmob& a) { kit_seams::ReportRevenue_Admob(value, a.bannerImp); });
    });
    admob::AdRequest request;
    // This extra is what makes AdMob serve a collapsible banner; "bottom" aligns the expanded ad's
    // lower edge with the banner's.
    request.extras["collapsible"] = "bottom";
    view->LoadAd(request);
}

void AdNetworkAdmob::HideCollBanner() {
    if (_bannerView) _bannerView->Hide();
    _CollBannerStatus = false;
}

void AdNetworkAdmob::DestroyCollBanner() {
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    _CollBannerStatus = false;
}

//------------------------------------------------------------------------------------------
// Interstitial
//------------------------------------------------------------------------------------------
bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    if (interstitialAd) {
        const bool can = interstitialAd->CanShowAd();
        if (can || !doRequest) return can;
    } else if (!doRequest) {
        return false;
    }
    RequestInterstitial();
    return false;
}

void AdNetworkAdmob::RequestInterstitial() {
    const std::string id = AdUnitId(AdFormat::Interstitial);
    // Stored because the load callback needs it later to subscribe to impressions.
    interAdUnitId = id;
    if (id.empty()) return;
    if (interstitialAd) interstitialAd->Destroy();
    // Index and id are recorded at request time, so revenue is reported against the id that was
    // actually asked for.
    interImp = AdImpressionData(interIndex, id, AdFormat::Interstitial);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::InterstitialAd::Load(
        id, CreateAdRequest(),
        [me](std::shared_ptr<admob::InterstitialAd> ad, std::optional<admob::LoadAdError> error) {
            ThreadDispatcher::EnqueueFor(me, [ad, error](AdNetworkAdmob& a) {
                AdsManager* ads = AdsManager::Instance();
                if (error || !ad) {
                    // With two ids, a failure at 0 tries 1; a failure at 1 makes the index 2,
                    // which is set back to 0 and ends the chain. Nothing retries on a timer: the
                    // next HasInterstitial(true) starts a new round.
                    a.interIndex += 1;
                    if (ads && a.interIndex < Count(ads->InterstitialIDs))
                        a.RequestInterstitial();
                    else
                        a.interIndex = 0;
                    return;
                }
                a.interstitialAd = ad;
                // The handlers below go onto the loaded ad before it can be shown, and take a Ref
                // to this object rather than a plain pointer.
                engine::Ref<AdNetworkAdmob> me = a.self();
                ad->OnAdPaid([me](const admob::AdValue& value) {
                    ThreadDispatcher::EnqueueFor(me, [value](AdNetworkAdmob& x) {
                        kit_seams::ReportRevenue_Admob(value, x.interImp);
                    });
                });
                ad->OnAdImpressionRecorded([me] {
                    ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob&) {
                        AdsManager* ads = AdsManager::Instance();
                        kit_seams::ReportPlacementEvent(
                            AdNetwork::Admob,
                            ads ? ads->InterstitialType() : AdFormat::Interstitial);
                    });
                });
                ad->OnAdFullScreenContentClosed([me] {
                    ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob& x) {
                        // For interstitials the manager's pending reward is invoked on close,
                        // unlike rewarded ads, whose reward has its own callback.
                        if (AdsManager* ads = AdsManager::Instance()) ads->InvokeReward();
                        // An ad can be shown once, so closing it starts the next load, from the
                        // first id again.
                        x.interIndex = 0;
                        x.RequestInterstitial();
                    });
                });
                kit_seams::SubscribeAdMobImpressions(AdFormat::Interstitial, a.interAdUnitId);
            });
        });
}

// Does nothing without an ad, and doesn't ask whether the ad is still showable; HasInterstitial
// answers that.
void AdNetworkAdmob::ShowInterstitial() {
    if (interstitialAd) interstitialAd->Show();
}

//------------------------------------------------------------------------------------------
// Rewarded
//------------------------------------------------------------------------------------------
bool AdNetworkAdmob::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (rewardedAd) {
        const bool can = rewardedAd->CanShowAd();
        if (can || !doRequest) return can;
    } else if (!doRequest) {
        return false;
    }
    RequestRewardedAd();
    return false;
}

void AdNetworkAdmob::RequestRewardedAd() {
    const std::string id = AdUnitId(AdFormat::Rewarded);
    rewardAdUnitId = id;
    if (id.empty()) return;
    if (rewardedAd) rewardedAd->Destroy();
    // Read by the paid handler, so it has to match the ad now being loaded.
    rewardedImp = AdImpressionData(rewardIndex, id, AdFormat::Rewarded);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::RewardedAd::Load(
        id, CreateAdRequest(),
        [me](std::shared_ptr<admob::RewardedAd> ad, std::optional<admob::LoadAdError> error) {
            ThreadDispatcher::EnqueueFor(me, [ad, error](AdNetworkAdmob& a) {
                AdsManager* ads = AdsManager::Instance();
                if (error || !ad) {
                    // Steps through RewardedIDs as the interstitial does, stopping with the index
                    // at 0 after the last id fails.
                    a.rewardIndex += 1;
                    if (ads && a.rewardIndex < Count(ads->RewardedIDs))
                        a.RequestRewardedAd();
                    else
                        a.rewardIndex = 0;
                    return;
                }
                a.rewardedAd = ad;
                engine::Ref<AdNetworkAdmob> me = a.self();
                ad->OnAdPaid([me](const admob::AdValue& value) {
                    ThreadDispatcher::EnqueueFor(me, [value](AdNetworkAdmob& x) {
                        kit_seams::ReportRevenue_Admob(value, x.rewardedImp);
                    });
                });
                ad->OnAdImpressionRecorded([me] {
                    ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob&) {
                        kit_seams::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Rewarded);
                    });
                });
                ad->OnAdFullScreenContentClosed([me] {
                    ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob& x) {
                        x.rewardIndex = 0;  // no reward on close: it comes from the reward callback
                        x.RequestRewardedAd();
                    });
                });
                kit_seams::SubscribeAdMobImpressions(AdFormat::Rewarded, a.rewardAdUnitId);
            });
        });
}

void AdNetworkAdmob::ShowRewardedAd() {
    if (!rewardedAd) return;
    // The reward is granted from this callback, so closing the ad early pays nothing. The callback
    // captures nothing and doesn't depend on this object.
    rewardedAd->Show([](const admob::Reward&) { InvokeRewardOnMainThread(); });
}

//------------------------------------------------------------------------------------------
// App-open
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::RequestAppOpenAd() {
    const std::string id = AdUnitId(AdFormat::AppOpen);
    if (id.empty()) return;
    // Raised after the empty-id check, because without a load no callback would come to lower it,
    // and ShowAppOpen would wait forever.
    LoadingAppOpen = true;
    // Drops the previous ad and clears the showing flag before the new load.
    DestroyAppOpen();
    appOpenImp = AdImpressionData(appOpenIndex, id, AdFormat::AppOpen);
    engine::Ref<AdNetworkAdmob> me = self();
    admob::AppOpenAd::Load(
        id, admob::ScreenOrientation::Portrait, CreateAdRequest(),
        [me](std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::LoadAdError> error) {
            ThreadDispatcher::EnqueueFor(me, [ad, error](AdNetworkAdmob& a) {
                // Lowered before the error branch, since LoadNextAppOpen may start another load
                // that raises it again.
                a.LoadingAppOpen = false;
                if (error || !ad) {
                    a.LoadNextAppOpen();
                    return;
                }
                a.appOpenAd = ad;
                engine::Ref<AdNetworkAdmob> me = a.self();
                // An address for comparison, so events of an ad that was already replaced are
                // ignored.
                admob::AppOpenAd* held = ad.get();
                ad->OnAdFullScreenContentOpened([me, held] {
                    ThreadDispatcher::EnqueueFor(me, [held](AdNetworkAdmob& x) {
                        if (x.appOpenAd.get() == held) x.m_IsShowingAppOpenAd = true;
                    });
                });
                ad->OnAdFullScreenContentClosed([me] {
                    ThreadDispatcher::EnqueueFor(me, [](AdNetworkAdmob& x) {
                        x.appOpenIndex = 0;
                        // This also lowers m_IsShowingAppOpenAd; without it ShowAppOpen would keep
                        // refusing.
                        x.DestroyAppOpen();
                        x.RequestAppOpenAd();
                        if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
                    });
                });
                ad->OnAdFullScreenContentFailed([me, held](const admob::AdError&) {
                    ThreadDispatcher::EnqueueFor(me, [held](AdNetworkAdmob& x) {
                        if (x.appOpenAd.get() != held) return;
                        // ShowAppOpen() hid the banners for this ad: bring them back.
                        if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
                        // The ad that failed to show is dropped and the next id tried, just as
                        // after a failed load.
                        x.LoadNextAppOpen();
                    });
                });
                ad->OnAdPaid([me](const admob::AdValue& value) {
                    ThreadDispatcher::EnqueueFor(me, [value](AdNetworkAdmob& x) {
                        kit_seams::ReportRevenue_Admob(value, x.appOpenImp);
                    });
                });
                // A one-time request to show as soon as an ad arrives. It is lowered first, so the
                // ads loaded after this one wait for their own ShowAppOpen.
                if (a.ShowAppOpenOnLoad) {
                    a.ShowAppOpenOnLoad = false;
                    a.ShowAppOpen();
                }
            });
        });
}

// Shows the loaded ad, or starts a load if none is held or under way. That load doesn't show
// itself when it arrives unless ShowAppOpenOnLoad is set.
void AdNetworkAdmob::ShowAppOpen() {
    if (!isInitialized || m_IsShowingAppOpenAd) return;
    if (appOpenAd) {
        // Banners go away before the ad covers the screen; the closed and failed handlers bring
        // them back.
        if (AdsManager* ads = AdsManager::Instance()) ads->HideAllBanners();
        appOpenAd->Show();
    } else if (!LoadingAppOpen) {
        RequestAppOpenAd();
    }
}

// With two ids, a failure at 0 requests 1, and a failure at 1 sets the index back to 0 and stops
// until a later ShowAppOpen asks again.
void AdNetworkAdmob::LoadNextAppOpen() {
    DestroyAppOpen();
    appOpenIndex += 1;
    AdsManager* ads = AdsManager::Instance();
    if (ads && appOpenIndex < Count(ads->AppOpenIDs))
        RequestAppOpenAd();
    else
        appOpenIndex = 0;
}

void AdNetworkAdmob::DestroyAppOpen() {
    // Cleared even when no ad is held, so the flag can't stay up without an ad behind it.
    m_IsShowingAppOpenAd = false;
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
}
