// ad_network_base.h - the contract between the ad facade and its network adapters.
//
// Both adapters (AdMob, AppLovin MAX) are components derived from AdNetworkBase, and the
// facade reaches them only through this class. The three abstract operations are the
// adapter contract proper; the other operations and flags are the extras the facade uses
// on one network or the other. Their defaults do nothing and answer false, which is
// exactly how an adapter behaves before its SDK has initialized.
//
// Rules for every adapter:
//   - isInitialized turns true on the main thread once the SDK reports it is ready.
//   - Has...(doRequest) answers true only when an ad of that kind is loaded and can be
//     shown now. When it answers false and doRequest is true, an initialized adapter starts
//     loading one; an adapter that has not initialized answers false and starts nothing.
//   - ShowInterstitial() and ShowRewardedAd() are called only after the matching
//     Has...(true) answered true.
//   - SDK callbacks never touch the facade directly: they go through ThreadDispatcher.
#pragma once

#include "engine/component.h"
#include "monetization/ad_unit_slot.h"

class AdNetworkBase : public engine::Component {
  public:
    bool isInitialized = false;  // the SDK has reported that it is initialized

    //--------------------------------------------------------------------------------------
    // The contract
    //--------------------------------------------------------------------------------------
    virtual void Initialize() = 0;                     // start the SDK
    virtual bool HasInterstitial(bool doRequest) = 0;  // interstitial ready to show now
    virtual bool HasRewarded(bool doRequest) = 0;      // rewarded ad ready to show now

    //--------------------------------------------------------------------------------------
    // Full-screen ads
    //--------------------------------------------------------------------------------------
    virtual void ShowInterstitial() {}  // after HasInterstitial(true) answered true
    virtual void ShowRewardedAd() {}    // after HasRewarded(true) answered true
    virtual void ShowAppOpen() {}       // AdMob: show the loaded app-open ad, or load one

    //--------------------------------------------------------------------------------------
    // Standard banner (both networks)
    //--------------------------------------------------------------------------------------
    virtual void ShowBanner() {}     // mark wanted; show the view or request one
    virtual void HideBanner() {}     // hide the view, clear the wanted flag
    virtual void DestroyBanner() {}  // destroy the view

    //--------------------------------------------------------------------------------------
    // MREC and collapsible banner (AdMob)
    //--------------------------------------------------------------------------------------
    virtual void ShowMREC() {}
    virtual void HideMREC() {}
    virtual void DestroyMREC() {}
    virtual void ShowCollBanner() {}
    virtual void HideCollBanner() {}
    virtual void DestroyCollBanner() {}

    //--------------------------------------------------------------------------------------
    // MAX banner creation
    //--------------------------------------------------------------------------------------
    virtual void InitializeBannerAds() {}  // creates the MAX banner once
    bool BannerCreated = false;            // MAX: the banner has been created
    bool BannerLoaded = false;             // MAX: the banner's last load succeeded

    //--------------------------------------------------------------------------------------
    // App-open ads (AdMob)
    //--------------------------------------------------------------------------------------
    bool ShowAppOpenOnLoad = false;  // show the app-open ad as soon as it has loaded

    //--------------------------------------------------------------------------------------
    // Rewards
    //--------------------------------------------------------------------------------------
    // Where "reward earned" and "the reward-carrying interstitial closed" go, on the main
    // thread; the facade gives it when it starts the adapter.
    RewardSink rewardSink;
};
