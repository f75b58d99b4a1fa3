/*
 * Reads the ad settings from a JSON file into a KitConfig, keeps one such config for the whole
 * process, and copies settings onto an AdsManager. Loading does not install anything: the caller
 * passes the loaded config to SetKitConfig, and later hands CurrentKitConfig to ApplyKitConfig for
 * a manager. Until something is set, the shared config holds the struct's defaults.
 */
#include "content/kit_config.h"

#include <nlohmann/json.hpp>

#include "engine/data_files.h"
#include "monetization/ads_manager.h"

namespace content {

using nlohmann::json;

namespace {

// Function-local, so it is built on first use and does not depend on the order in which other
// statics are initialised.
KitConfig& current() {
    static KitConfig config;
    return config;
}

// Matches the exact spelling, case included; on no match out is left as it was.
bool position_named(const std::string& name, AdPosition& out) {
    static const std::pair<const char*, AdPosition> names[] = {
        {"Top", AdPosition::Top},
        {"Bottom", AdPosition::Bottom},
        {"TopLeft", AdPosition::TopLeft},
        {"TopRight", AdPosition::TopRight},
        {"BottomLeft", AdPosition::BottomLeft},
        {"BottomRight", AdPosition::BottomRight},
        {"Center", AdPosition::Center}};
    for (const auto& [n, p] : names)
        if (name == n) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace

bool LoadKitConfig(const std::filesystem::path& file, KitConfig& out, std::string& error) {
    constexpr std::size_t kMaxBytes = 1 << 20;  // a few kilobytes in practice
    std::string why;
    const auto read = engine::data_files().read(file, kMaxBytes, why);
    // A file over 1 MiB is refused with the same message as one that cannot be read.
    if (!read || read->size > kMaxBytes) {
        error = file.string() + ": cannot open the kit settings";
        return false;
    }
    // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
    // next check catches both cases.
    const json j = json::parse(read->bytes, nullptr, false);
    if (!j.is_object()) {
        error = file.string() + ": the kit settings are not a JSON object";
        return false;
    }
    // Filled apart from out, so a failure halfway leaves the caller's config untouched.
    KitConfig c;
    try {
        // value() falls back only when the key is absent; a key of the wrong type throws and ends
        // in the catch below. Unknown keys are ignored.
        c.TestAds = j.value("TestAds", false);
        c.IsForFamily = j.value("IsForFamily", false);
        const json admob = j.value("AdMob", json::object());
        auto list = [&](const char* key) { return admob.value(key, std::vector<std::string>{}); };
        c.BannerIDs = list("BannerIDs");
        c.MrecIDs = list("MrecIDs");
        c.InterstitialIDs = list("InterstitialIDs");
        c.RewardedIDs = list("RewardedIDs");
        c.AppOpenIDs = list("AppOpenIDs");
        c.CollapsibleID = admob.value("CollapsibleID", std::string());
        const json max = j.value("AppLovin", json::object());
        c.MaxSDKKey = max.value("SdkKey", std::string());
        c.MaxBanner = max.value("Banner", std::string());
        c.MaxInterstitial = max.value("Interstitial", std::string());
        c.MaxRewarded = max.value("Rewarded", std::string());
        c.TestDeviceIds = j.value("TestDeviceIds", std::vector<std::string>{});
        const std::string width = j.value("BannerSize", std::string("Full"));
        if (width != "Full" && width != "Half") {
            error = file.string() + ": BannerSize must be \"Full\" or \"Half\"";
            return false;
        }
        c.BannerSize = width == "Half" ? BannerWidth::Half : BannerWidth::Full;
        // An absent key keeps the struct's default position, while a present one must name a known
        // position.
        for (auto [key, field] :
             {std::pair{"BannerPos", &c.BannerPos}, std::pair{"MrecPos", &c.MrecPos},
              std::pair{"AdmobBannerPos", &c.AdmobBannerPos}})
            if (j.contains(key) && !position_named(j.value(key, std::string()), *field)) {
                error = file.string() + ": " + key + " is not a banner position";
                return false;
            }
        c.PrivacyPolicy = j.value("PrivacyPolicy", std::string());
    } catch (const json::exception& e) {
        error = file.string() + ": " + e.what();
        return false;
    }
    out = std::move(c);
    return true;
}

void SetKitConfig(KitConfig config) {
    current() = std::move(config);
}

// Refers to the shared config itself, so a later SetKitConfig shows through a reference already
// held.
const KitConfig& CurrentKitConfig() {
    return current();
}

void ApplyKitConfig(const KitConfig& c, AdsManager& ads) {
    ads.TestAds = c.TestAds;
    ads.IsForFamily = c.IsForFamily;
    ads.BannerIDs = c.BannerIDs;
    ads.MrecIDs = c.MrecIDs;
    ads.InterstitialIDs = c.InterstitialIDs;
    ads.RewardedIDs = c.RewardedIDs;
    ads.AppOpenIDs = c.AppOpenIDs;
    ads.CollapsibleID = c.CollapsibleID;
    ads.MaxSDKKey = c.MaxSDKKey;
    ads.MaxBanner = c.MaxBanner;
    ads.MaxInterstitial = c.MaxInterstitial;
    ads.MaxRewarded = c.MaxRewarded;
    ads.BannerSize = c.BannerSize;
    ads.BannerPos = c.BannerPos;
    ads.MrecPos = c.MrecPos;
    ads.AdmobBannerPos = c.AdmobBannerPos;
    // An empty address leaves the manager's own value in place.
    if (!c.PrivacyPolicy.empty()) ads.PrivacyPolicy = c.PrivacyPolicy;
}

}  // namespace content
