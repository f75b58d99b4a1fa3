// ad_network_admob.h - the AdMob adapter: six formats on the AdMob SDK (services/sandbox_admob.h).
//
// Standard banner (adaptive width), MREC (300 x 250), collapsible banner, interstitial,
// rewarded and app-open ads. For each format with an id list it walks the facade's ad unit
// ids in order when loads fail: the next id at once, and past the last one back to 0 where
// it stops trying (banner destroyed; MREC destroyed through the facade; interstitial and
// rewarded wait for the next Has...(true); app-open for the next ShowAppOpen()). A close of
// a full-screen ad returns its index to 0, so the first id is preferred again.
// It records which id and format served each ad (the ...Imp records) for paid events.
//
// Ad unit id of a request: with the facade's TestAds, AdMob's public test id of the format;
// otherwise the facade's list entry at the format's index (CollapsibleID for the collapsible
// banner). An empty id, or an index past the end of its list, ends the request before
// anything else happens. The facade hands the ids over as values when it starts the adapter
// (TakeUnits), and the reward sink with them.
//
// Each format is an AdUnitSlot (monetization/ad_unit_slot.h) over the fields below: the
// walk through its ids, the record of its last request, the ad it holds.
//
// Threads: every SDK callback is wrapped by OnMainThread: it only captures its arguments and
// enqueues the work on the dispatcher; all state here is read and written on the main thread.
// The work holds a weak handle to the adapter and checks that the ad object it speaks of is
// still the one held, so an answer for an ad since replaced or destroyed changes nothing.
#pragma once

#include <memory>
#include <string>

#include "monetization/ad_network_base.h"
#include "monetization/ad_types.h"
#include "monetization/ad_unit_slot.h"
#include "services/sandbox_admob.h"

class AdNetworkAdmob : public AdNetworkBase {
  public:
    //--------------------------------------------------------------------------------------
    // SDK objects
    //--------------------------------------------------------------------------------------
    std::shared_ptr<services::admob::BannerView> bannerView;   // standard banner
    std::shared_ptr<services::admob::BannerView> mrecView;     // MREC
    std::shared_ptr<services::admob::BannerView> _bannerView;  // collapsible banner
    std::shared_ptr<services::admob::InterstitialAd> interstitialAd;
    std::shared_ptr<services::admob::RewardedAd> rewardedAd;
    std::shared_ptr<services::admob::AppOpenAd> appOpenAd;

    //--------------------------------------------------------------------------------------
    // Position in the facade's id lists of the id now in use
    //--------------------------------------------------------------------------------------
    int bannerIndex = 0;
    int mrecIndex = 0;
    int interIndex = 0;
    int rewardIndex = 0;
    int appOpenIndex = 0;

    //--------------------------------------------------------------------------------------
    // Wishes and states
    //--------------------------------------------------------------------------------------
    bool BannerStatus = false;          // the standard banner is wanted on screen
    bool _CollBannerStatus = false;     // the collapsible banner is wanted on screen
    bool m_IsShowingAppOpenAd = false;  // an app-open ad is on screen
    bool LoadingAppOpen = false;        // an app-open load is under way

    //--------------------------------------------------------------------------------------
    // Last request of each kind (for paid events)
    //--------------------------------------------------------------------------------------
    AdImpressionData bannerImp;  // the collapsible banner writes it too
    AdImpressionData mrecImp;
    AdImpressionData interImp;
    AdImpressionData rewardedImp;
    AdImpressionData appOpenImp;
    std::string interAdUnitId;   // ad unit id of the last interstitial request
    std::string rewardAdUnitId;  // ad unit id of the last rewarded request

    //--------------------------------------------------------------------------------------
    // The contract
    //--------------------------------------------------------------------------------------
    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    //--------------------------------------------------------------------------------------
    // Banners
    //--------------------------------------------------------------------------------------
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void ShowMREC() override;
    void HideMREC() override;
    void DestroyMREC() override;
    void ShowCollBanner() override;
    void HideCollBanner() override;
    void DestroyCollBanner() override;

    //--------------------------------------------------------------------------------------
    // Full-screen ads
    //--------------------------------------------------------------------------------------
    void ShowInterstitial() override;
    void ShowRewardedAd() override;
    void ShowAppOpen() override;
    void LoadNextAppOpen();
    void DestroyAppOpen();

    //--------------------------------------------------------------------------------------
    // Requests
    //--------------------------------------------------------------------------------------
    void RequestBanner();
    void RequestMREC();
    void CollabsRequestBanner();
    void RequestInterstitial();
    void RequestRewardedAd();
    void RequestAppOpenAd();
    services::admob::AdRequest CreateAdRequest() const;  // "npa" = "0" when personalised
    void SetConfigurations();
    services::admob::MaxAdContentRating AgeSetting() const;  // from the preference "Age"
    std::string AdUnitId(AdFormat format) const;             // "" ends the request

    //--------------------------------------------------------------------------------------
    // What the facade hands over when it starts the adapter
    //--------------------------------------------------------------------------------------
    struct Units {
        AdUnitIds banner, mrec, collapsible, interstitial, rewarded, appOpen;
    };
    void TakeUnits(Units units);

  private:
    void OnInitialized();  // the completion step (main thread)
    engine::Ref<AdNetworkAdmob> self() { return engine::Ref<AdNetworkAdmob>(this); }
    AdUnitSlot<services::admob::BannerView>* BannerSlot(AdFormat format);
    // Creates, wires and loads a banner view of `slot`; `loaded` and `failed` run on the
    // main thread while the view is still the one held.
    void LoadBannerView(AdUnitSlot<services::admob::BannerView>& slot, const std::string& id,
                        const services::admob::AdSize& size, AdPosition position,
                        services::admob::AdRequest request, void (*loaded)(AdNetworkAdmob&),
                        void (*failed)(AdNetworkAdmob&));
    // Has...(doRequest) for a full-screen slot: ready now; else, asked to, `request` a new one.
    template <class Ad>
    bool Ready(AdUnitSlot<Ad>& slot, bool doRequest, void (AdNetworkAdmob::*request)());
    // Request...() for the interstitial or rewarded slot `which`: the id of its position
    // (kept in `lastId`), the load, the next id on failure; `closed` runs after each close.
    template <class Ad>
    void RequestFullScreen(AdUnitSlot<Ad> AdNetworkAdmob::*which,
                           std::string AdNetworkAdmob::*lastId, void (AdNetworkAdmob::*request)(),
                           void (*closed)(AdNetworkAdmob&));
    // Wires a loaded interstitial or rewarded ad: paid, impression and close events.
    template <class Ad>
    void HoldFullScreen(AdUnitSlot<Ad>& slot, std::shared_ptr<Ad> ad,
                        void (*closed)(AdNetworkAdmob&));

    AdUnitSlot<services::admob::BannerView> banner_{
        AdFormat::Banner, bannerView, bannerIndex, bannerImp, {}};
    AdUnitSlot<services::admob::BannerView> mrec_{AdFormat::MREC, mrecView, mrecIndex, mrecImp, {}};
    AdUnitSlot<services::admob::BannerView> collapsible_{
        AdFormat::Collapsible, _bannerView, bannerIndex, bannerImp, {}};
    AdUnitSlot<services::admob::InterstitialAd> interstitial_{
        AdFormat::Interstitial, interstitialAd, interIndex, interImp, {}};
    AdUnitSlot<services::admob::RewardedAd> rewarded_{
        AdFormat::Rewarded, rewardedAd, rewardIndex, rewardedImp, {}};
    AdUnitSlot<services::admob::AppOpenAd> appOpen_{
        AdFormat::AppOpen, appOpenAd, appOpenIndex, appOpenImp, {}};
};
