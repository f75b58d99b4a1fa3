// ad_network_applovin.h - the AppLovin MAX adapter: banner, interstitial and rewarded ads on
// the MAX SDK (services/sandbox_max.h), one ad unit id each from the facade.
//
// Started only on devices with enough memory (the kit's start-up); until the SDK reports it
// is initialized every query answers false and hide and destroy do nothing. Once it is,
// rewarded ads are always preloaded and interstitials unless ads are removed; each
// full-screen ad reloads when it is hidden, and each failed load retries by itself after
// 2^min(6, attempts) seconds of game time (2, 4, 8, 16, 32, then 64 s), so the retries wait
// while the time scale is 0. The attempt counters return to 0 only when a Has... query finds
// an ad ready. The banner is created the first time the facade wants it after start-up and
// then refreshes itself; its loaded and load-failed events run the facade's MAX banner
// hooks every time.
//
// Threads: SDK events only enqueue actions on the dispatcher (holding a weak handle to the
// adapter); every field is read and written on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monetization/ad_network_base.h"

class AdNetworkAppLovin : public AdNetworkBase {
  public:
    //--------------------------------------------------------------------------------------
    // Ad unit ids (the facade's MaxBanner, MaxInterstitial, MaxRewarded, once initialized)
    //--------------------------------------------------------------------------------------
    std::string BannerID;
    std::string InterstitialID;
    std::string RewardedID;

    //--------------------------------------------------------------------------------------
    // Load retries
    //--------------------------------------------------------------------------------------
    int interAttempt = 0;                  // consecutive interstitial load failures
    int rewardAttempt = 0;                 // consecutive rewarded load failures
    static float RetryDelay(int attempt);  // 2^min(6, attempt) seconds

    //--------------------------------------------------------------------------------------
    // The contract
    //--------------------------------------------------------------------------------------
    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    //--------------------------------------------------------------------------------------
    // Banner
    //--------------------------------------------------------------------------------------
    void AssignIDs();
    void InitializeBannerAds() override;  // creates the MAX banner once
    bool HasBanner();
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    //--------------------------------------------------------------------------------------
    // Full-screen ads
    //--------------------------------------------------------------------------------------
    void InitializeInterstitialAds();
    void RequestInterstitial();
    void ShowInterstitial() override;
    void InitializeRewardedAds();
    void RequestRewardedAd();
    void ShowRewardedAd() override;

    void on_destroy() override;  // drops its SDK subscriptions

  private:
    void OnSdkInitialized();
    engine::Routine RetryAfter(float seconds, bool rewarded);
    engine::Ref<AdNetworkAppLovin> self() { return engine::Ref<AdNetworkAppLovin>(this); }
    void Unsubscribe(std::vector<std::uint64_t>& tokens, int group);

    std::uint64_t initToken_ = 0;
    std::vector<std::uint64_t> bannerTokens_, interTokens_, rewardTokens_;
};
