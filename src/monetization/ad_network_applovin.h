// ad_network_applovin.h - the AppLovin MAX adapter.
//
// For now it never initializes: Initialize() does nothing, every query answers false and
// every show, hide and destroy is the base's no-op (BannerCreated and BannerLoaded, in the
// base, stay false). The ad unit ids are copied from the facade's MaxBanner,
// MaxInterstitial and MaxRewarded once the SDK is initialized.
#pragma once

#include <string>

#include "monetization/ad_network_base.h"

class AdNetworkAppLovin : public AdNetworkBase {
  public:
    //--------------------------------------------------------------------------------------
    // Ad unit ids
    //--------------------------------------------------------------------------------------
    std::string BannerID;
    std::string InterstitialID;
    std::string RewardedID;

    //--------------------------------------------------------------------------------------
    // Load retries
    //--------------------------------------------------------------------------------------
    int interAttempt = 0;   // consecutive interstitial load failures
    int rewardAttempt = 0;  // consecutive rewarded load failures

    //--------------------------------------------------------------------------------------
    // The contract
    //--------------------------------------------------------------------------------------
    void Initialize() override;                     // nothing yet: stays uninitialized
    bool HasInterstitial(bool doRequest) override;  // false
    bool HasRewarded(bool doRequest) override;      // false
};
