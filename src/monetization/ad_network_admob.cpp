// Index of this file:
//   1. Start
//   2. Banner views (standard, MREC, collapsible)
//   3. Standard banner
//   4. MREC
//   5. Collapsible banner
//   6. Interstitial and rewarded
//   7. App-open

#include "monetization/ad_network_admob.h"

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/kit_seams.h"
#include "monetization/thread_dispatcher.h"

namespace admob = services::admob;

namespace {

admob::AdPosition SdkPosition(AdPosition p) {
    return admob::AdPosition(int(p));
}

// The facade's live settings (positions, sizes, its wishes); null before one exists.
AdsManager* Facade() {
    return AdsManager::Instance();
}

}  // namespace

//------------------------------------------------------------------------------------------
// Start
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::TakeUnits(Units units) {
    banner_.ids = std::move(units.banner);
    mrec_.ids = std::move(units.mrec);
    collapsible_.ids = std::move(units.collapsible);
    interstitial_.ids = std::move(units.interstitial);
    rewarded_.ids = std::move(units.rewarded);
    appOpen_.ids = std::move(units.appOpen);
}

void AdNetworkAdmob::Initialize() {
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    SetConfigurations();
    admob::MobileAds::SetRaiseAdEventsOnMainThread(false);
    admob::MobileAds::Initialize(
        OnMainThread(self(), [](AdNetworkAdmob& a) { a.OnInitialized(); }));
    admob::AppStateEventNotifier::Subscribe(
        [](admob::AppState state) { kit_seams::OnAppStateChanged(state); });
}

void AdNetworkAdmob::SetConfigurations() {
    AdsManager* ads = Facade();
    admob::RequestConfiguration c;
    c.tagForUnderAgeOfConsent = ads && ads->IsForFamily ? admob::TagForUnderAgeOfConsent::True
                                                        : admob::TagForUnderAgeOfConsent::False;
    c.maxAdContentRating = AgeSetting();
    admob::MobileAds::SetRequestConfiguration(c);
}

admob::MaxAdContentRating AdNetworkAdmob::AgeSetting() const {
    const int age = keys::Age.get();
    if (age <= 4) return admob::MaxAdContentRating::G;
    if (age <= 12) return admob::MaxAdContentRating::PG;
    return admob::MaxAdContentRating::T;
}

void AdNetworkAdmob::OnInitialized() {
    isInitialized = true;
    RequestRewardedAd();
    if (!AdConstants::AdsRemoved()) {
        RequestInterstitial();
        AdsManager* ads = Facade();
        if (!(ads && ads->IsForFamily)) RequestAppOpenAd();
    }
    if (AdsManager::OnAdmobInitSuccess.HasSubscribers()) AdsManager::OnAdmobInitSuccess.Raise();
}

admob::AdRequest AdNetworkAdmob::CreateAdRequest() const {
    admob::AdRequest request;
    if (kit_seams::CanShowPersonalizedAds()) request.extras["npa"] = "0";
    return request;
}

std::string AdNetworkAdmob::AdUnitId(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return banner_.Id();
        case AdFormat::MREC:
            return mrec_.Id();
        case AdFormat::Collapsible:
            return collapsible_.Id();
        case AdFormat::Interstitial:
            return interstitial_.Id();
        case AdFormat::Rewarded:
            return rewarded_.Id();
        case AdFormat::AppOpen:
            return appOpen_.Id();
        default:
            return {};
    }
}

//------------------------------------------------------------------------------------------
// Banner views (standard, MREC, collapsible): one way to create, wire and load them
//------------------------------------------------------------------------------------------
AdUnitSlot<admob::BannerView>* AdNetworkAdmob::BannerSlot(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return &banner_;
        case AdFormat::MREC:
            return &mrec_;
        case AdFormat::Collapsible:
            return &collapsible_;
        default:
            return nullptr;
    }
}

void AdNetworkAdmob::LoadBannerView(AdUnitSlot<admob::BannerView>& slot, const std::string& id,
                                    const admob::AdSize& size, AdPosition position,
                                    admob::AdRequest request, void (*loaded)(AdNetworkAdmob&),
                                    void (*failed)(AdNetworkAdmob&)) {
    if (slot.ad) slot.ad->Destroy();
    slot.Record(id);
    auto view = std::make_shared<admob::BannerView>(id, size, SdkPosition(position));
    slot.ad = view;
    kit_seams::SubscribeAdMobImpressions(slot.format, id);
    const AdFormat format = slot.format;
    const admob::BannerView* v = view.get();
    view->OnBannerAdLoaded(OnMainThread(self(), [format, v, loaded](AdNetworkAdmob& a) {
        if (a.BannerSlot(format)->Holds(v)) loaded(a);
    }));
    view->OnBannerAdLoadFailed(
        OnMainThread(self(), [format, v, failed](AdNetworkAdmob& a, const admob::LoadAdError&) {
            if (a.BannerSlot(format)->Holds(v)) failed(a);
        }));
    view->OnAdPaid(OnMainThread(self(), [format](AdNetworkAdmob& a, const admob::AdValue& value) {
        kit_seams::ReportRevenue_Admob(value, a.BannerSlot(format)->record);
    }));
    view->LoadAd(std::move(request));
}

//------------------------------------------------------------------------------------------
// Standard banner
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowBanner() {
    if (!isInitialized) return;
    BannerStatus = true;
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void AdNetworkAdmob::RequestBanner() {
    const std::string id = banner_.Id();
    if (id.empty()) return;
    AdsManager* ads = Facade();
    const int width = ads && ads->BannerSize == BannerWidth::Half ? 320 : admob::AdSize::FullWidth;
    LoadBannerView(
        banner_, id, admob::AdSize::Adaptive(width), ads ? ads->BannerPos : AdPosition::Bottom,
        CreateAdRequest(),
        [](AdNetworkAdmob& a) {
            if (!a.BannerStatus) a.bannerView->Hide();  // the SDK shows a banner as it loads
        },
        [](AdNetworkAdmob& a) {
            if (a.banner_.Next(true))
                a.RequestBanner();
            else
                a.DestroyBanner();
        });
}

void AdNetworkAdmob::HideBanner() {
    if (bannerView) bannerView->Hide();
    BannerStatus = false;
}

void AdNetworkAdmob::DestroyBanner() {
    banner_.Drop();
    bannerIndex = 0;
    BannerStatus = false;
}

//------------------------------------------------------------------------------------------
// MREC
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowMREC() {
    if (!isInitialized) return;
    if (mrecView)
        mrecView->Show();
    else
        RequestMREC();
}

void AdNetworkAdmob::RequestMREC() {
    const std::string id = mrec_.Id();
    if (id.empty()) return;
    AdsManager* ads = Facade();
    LoadBannerView(
        mrec_, id, admob::AdSize::MediumRectangle(), ads ? ads->MrecPos : AdPosition::BottomLeft,
        CreateAdRequest(),
        [](AdNetworkAdmob& a) {
            AdsManager* ads = Facade();
            if (!(ads && ads->MrecStatus)) a.mrecView->Hide();
        },
        [](AdNetworkAdmob& a) {
            AdsManager* ads = Facade();
            if (a.mrec_.Next(true) && ads)
                a.RequestMREC();
            else if (ads)
                ads->DestroyMREC();  // the facade forgets its wish too
            else
                a.DestroyMREC();
        });
}

void AdNetworkAdmob::HideMREC() {
    if (mrecView) mrecView->Hide();
}

void AdNetworkAdmob::DestroyMREC() {
    mrec_.Drop();
    mrecIndex = 0;
}

//------------------------------------------------------------------------------------------
// Collapsible banner
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::ShowCollBanner() {
    if (!isInitialized) return;
    _CollBannerStatus = true;
    if (_bannerView)
        _bannerView->Show();
    else
        CollabsRequestBanner();
}

void AdNetworkAdmob::CollabsRequestBanner() {
    const std::string id = collapsible_.Id();
    if (id.empty()) return;
    AdsManager* ads = Facade();
    admob::AdRequest request;  // no consent extras: only the collapsible placement
    request.extras["collapsible"] = "bottom";
    LoadBannerView(
        collapsible_, id, admob::AdSize::Banner(), ads ? ads->AdmobBannerPos : AdPosition::Bottom,
        std::move(request),
        [](AdNetworkAdmob& a) {
            if (!a._CollBannerStatus)
                a._bannerView->Hide();
            else
                engine::log_info("CollBannerView_OnBannerAdLoaded");
        },
        [](AdNetworkAdmob& a) {
            engine::log_info("CollBannerView_OnBannerAdLoadFailed");
            a.DestroyCollBanner();
        });
}

void AdNetworkAdmob::HideCollBanner() {
    if (_bannerView) _bannerView->Hide();
    _CollBannerStatus = false;
}

void AdNetworkAdmob::DestroyCollBanner() {
    collapsible_.Drop();
    _CollBannerStatus = false;
}

//------------------------------------------------------------------------------------------
// Interstitial and rewarded: load, walk the ids on failure, reload after every close
//------------------------------------------------------------------------------------------
template <class Ad>
void AdNetworkAdmob::HoldFullScreen(AdUnitSlot<Ad>& slot, std::shared_ptr<Ad> ad,
                                    void (*closed)(AdNetworkAdmob&)) {
    slot.ad = ad;
    const AdFormat format = slot.format;
    ad->OnAdPaid(OnMainThread(self(), [format](AdNetworkAdmob& a, const admob::AdValue& value) {
        kit_seams::ReportRevenue_Admob(value,
                                       format == AdFormat::Rewarded ? a.rewardedImp : a.interImp);
    }));
    ad->OnAdImpressionRecorded(OnMainThread(self(), [format](AdNetworkAdmob&) {
        AdsManager* ads = Facade();
        // An interstitial counts as the rewarded interstitial while it carries a reward.
        const AdFormat shown =
            format == AdFormat::Interstitial && ads ? ads->InterstitialType() : format;
        kit_seams::ReportPlacementEvent(AdNetwork::Admob, shown);
    }));
    ad->OnAdFullScreenContentClosed(OnMainThread(self(), closed));
}

template <class Ad>
bool AdNetworkAdmob::Ready(AdUnitSlot<Ad>& slot, bool doRequest,
                           void (AdNetworkAdmob::*request)()) {
    if (!isInitialized) return false;
    if (slot.ad) {
        const bool can = slot.ad->CanShowAd();
        if (can || !doRequest) return can;
    } else if (!doRequest) {
        return false;
    }
    (this->*request)();
    return false;
}

template <class Ad>
void AdNetworkAdmob::RequestFullScreen(AdUnitSlot<Ad> AdNetworkAdmob::*which,
                                       std::string AdNetworkAdmob::*lastId,
                                       void (AdNetworkAdmob::*request)(),
                                       void (*closed)(AdNetworkAdmob&)) {
    AdUnitSlot<Ad>& slot = this->*which;
    const std::string id = slot.Id();
    this->*lastId = id;
    if (id.empty()) return;
    if (slot.ad) slot.ad->Destroy();
    slot.Record(id);
    Ad::Load(id, CreateAdRequest(),
             OnMainThread(
                 self(), [which, lastId, request, closed](AdNetworkAdmob& a, std::shared_ptr<Ad> ad,
                                                          std::optional<admob::LoadAdError> error) {
                     AdUnitSlot<Ad>& s = a.*which;
                     if (error || !ad) {
                         if (s.Next()) (a.*request)();
                         return;
                     }
                     a.HoldFullScreen(s, ad, closed);
                     kit_seams::SubscribeAdMobImpressions(s.format, a.*lastId);
                 }));
}

bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
    return Ready(interstitial_, doRequest, &AdNetworkAdmob::RequestInterstitial);
}

void AdNetworkAdmob::RequestInterstitial() {
    RequestFullScreen(&AdNetworkAdmob::interstitial_, &AdNetworkAdmob::interAdUnitId,
                      &AdNetworkAdmob::RequestInterstitial, [](AdNetworkAdmob& x) {
                          x.rewardSink();  // the interstitial may stand in for a rewarded ad
                          x.interIndex = 0;
                          x.RequestInterstitial();
                      });
}

void AdNetworkAdmob::ShowInterstitial() {
    if (interstitialAd) interstitialAd->Show();
}

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
    return Ready(rewarded_, doRequest, &AdNetworkAdmob::RequestRewardedAd);
}

void AdNetworkAdmob::RequestRewardedAd() {
    RequestFullScreen(&AdNetworkAdmob::rewarded_, &AdNetworkAdmob::rewardAdUnitId,
                      &AdNetworkAdmob::RequestRewardedAd, [](AdNetworkAdmob& x) {
                          x.rewardIndex =
                              0;  // no reward on close: it comes from the reward callback
                          x.RequestRewardedAd();
                      });
}

void AdNetworkAdmob::ShowRewardedAd() {
    if (!rewardedAd) return;
    rewardedAd->Show(
        OnMainThread(self(), [](AdNetworkAdmob& a, const admob::Reward&) { a.rewardSink(); }));
}

//------------------------------------------------------------------------------------------
// App-open
//------------------------------------------------------------------------------------------
void AdNetworkAdmob::RequestAppOpenAd() {
    const std::string id = appOpen_.Id();
    if (id.empty()) return;
    LoadingAppOpen = true;
    DestroyAppOpen();
    appOpen_.Record(id);
    admob::AppOpenAd::Load(
        id, admob::ScreenOrientation::Portrait, CreateAdRequest(),
        OnMainThread(self(), [](AdNetworkAdmob& a, std::shared_ptr<admob::AppOpenAd> ad,
                                std::optional<admob::LoadAdError> error) {
            a.LoadingAppOpen = false;
            if (error || !ad) {
                a.LoadNextAppOpen();
                return;
            }
            a.appOpenAd = ad;
            const admob::AppOpenAd* held = ad.get();
            ad->OnAdFullScreenContentOpened(OnMainThread(a.self(), [held](AdNetworkAdmob& x) {
                if (x.appOpen_.Holds(held)) x.m_IsShowingAppOpenAd = true;
            }));
            ad->OnAdFullScreenContentClosed(OnMainThread(a.self(), [](AdNetworkAdmob& x) {
                x.appOpenIndex = 0;
                x.DestroyAppOpen();
                x.RequestAppOpenAd();
                if (AdsManager* ads = Facade()) ads->ResumeAllBanners();
            }));
            ad->OnAdFullScreenContentFailed(
                OnMainThread(a.self(), [held](AdNetworkAdmob& x, const admob::AdError&) {
                    if (!x.appOpen_.Holds(held)) return;
                    // ShowAppOpen() hid the banners for this ad: bring them back.
                    if (AdsManager* ads = Facade()) ads->ResumeAllBanners();
                    x.LoadNextAppOpen();
                }));
            ad->OnAdPaid(OnMainThread(a.self(), [](AdNetworkAdmob& x, const admob::AdValue& value) {
                kit_seams::ReportRevenue_Admob(value, x.appOpenImp);
            }));
            if (a.ShowAppOpenOnLoad) {
                a.ShowAppOpenOnLoad = false;
                a.ShowAppOpen();
            }
        }));
}

void AdNetworkAdmob::ShowAppOpen() {
    if (!isInitialized || m_IsShowingAppOpenAd) return;
    if (appOpenAd) {
        if (AdsManager* ads = Facade()) ads->HideAllBanners();
        appOpenAd->Show();
    } else if (!LoadingAppOpen) {
        RequestAppOpenAd();
    }
}

void AdNetworkAdmob::LoadNextAppOpen() {
    DestroyAppOpen();
    if (appOpen_.Next()) RequestAppOpenAd();
}

void AdNetworkAdmob::DestroyAppOpen() {
    m_IsShowingAppOpenAd = false;
    appOpen_.Drop();
}
