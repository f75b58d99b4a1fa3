// ad_network_admob.h - the AdMob adapter.
//
// For now it never initializes: Initialize() does nothing, every query answers false and
// every show, hide and destroy is the base's no-op. The fields below are its bookkeeping as
// the facade and the revenue reporting expect it; the SDK objects (banner views, loaded
// full-screen ads) arrive with the working adapter.
#pragma once

#include <string>

#include "monetization/ad_network_base.h"
#include "monetization/ad_types.h"

class AdNetworkAdmob : public AdNetworkBase {
  public:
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
    void Initialize() override;                     // nothing yet: stays uninitialized
    bool HasInterstitial(bool doRequest) override;  // false
    bool HasRewarded(bool doRequest) override;      // false
};
