// test_ads.h - the ad test panel: one button per ad operation and one for the consent form.
#pragma once

#include "engine/component.h"
#include "engine/ui.h"

class TestAds : public engine::Component {
  public:
    engine::Ref<engine::Text> RewardCounter;
    int rewardCount = 0;

    void ShowConsentForm();
    void ShowInterstitial();  // placement "TestAds"
    void ShowRewarded();      // placement "TestAds_Count": counts rewards
    void BannerShow();
    void BannerHide();
    void BannerDestroy();
    void MrecShow();
    void MrecHide();
    void MrecDestroy();
    void ShowAppOpen();
    void ShowPrivacyPolicy();
};
