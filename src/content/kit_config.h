// kit_config.h - the ad facade's configuration, from data/kit.json.
//
// What an editor would set on the facade's object: the test and family flags, AdMob's ad
// unit id lists per format and its collapsible-banner id, the MAX SDK key and its three ad
// unit ids, the test device ids, banner width and positions, the privacy-policy address.
//     {"TestAds": false, "AdMob": {"BannerIDs": ["ca-app-pub-…/…"], …},
//      "AppLovin": {"SdkKey": "…", "Banner": "…", "Interstitial": "…", "Rewarded": "…"},
//      "TestDeviceIds": ["…"], "BannerSize": "Full", "BannerPos": "Bottom", …}
// RegisterBuildList reads it; every facade a scene builds gets it (parts::BuildAds). Without
// one (a test that registers none), the facade has no ids and asks for no ads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "monetization/ad_types.h"

class AdsManager;

namespace content {

struct KitConfig {
    bool TestAds = false, IsForFamily = false;
    std::vector<std::string> BannerIDs, MrecIDs, InterstitialIDs, RewardedIDs, AppOpenIDs;
    std::string CollapsibleID;
    std::string MaxSDKKey, MaxBanner, MaxInterstitial, MaxRewarded;
    std::vector<std::string> TestDeviceIds;
    BannerWidth BannerSize = BannerWidth::Full;
    AdPosition BannerPos = AdPosition::Bottom, MrecPos = AdPosition::BottomLeft,
               AdmobBannerPos = AdPosition::Bottom;
    std::string PrivacyPolicy;
};

// Reads the file; false and a one-line reason ("data/kit.json: …") when it cannot.
bool LoadKitConfig(const std::filesystem::path& file, KitConfig& out, std::string& error);
void SetKitConfig(KitConfig config);  // what every facade built from now on gets
const KitConfig& CurrentKitConfig();
void ApplyKitConfig(const KitConfig& config, AdsManager& ads);

}  // namespace content
