/*
 * Answers the ad code's yes-or-no questions from saved keys and the device, and changes a few of
 * those keys. DevMode and RemoveAds work together: the first makes a build count as debug, which
 * lets SwitchToDebugMode set the second.
 */
#include "monetization/ad_constants.h"

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/mobile_toast.h"

bool AdConstants::InternetAvailable() {
    return engine::device().internet_reachable();
}

bool AdConstants::AdsRemoved() {
    return keys::RemoveAds.get() == 1;
}

bool AdConstants::PolicyAccepted() {
    return keys::PrivacyPolicy.get() == 1;
}

bool AdConstants::IsDebugBuild() {
    return engine::device().debug_build || keys::DevMode.get() == 1;
}

bool AdConstants::ShowAppOpenAfterwards() {
    // Tests that the key exists, not its value: the first call stores it and returns false, later
    // ones return true.
    if (keys::ShowAppOpen.has()) return true;
    keys::ShowAppOpen.set(1);
    return false;
}

void AdConstants::AcceptPolicy() {
    keys::PrivacyPolicy.set(1);
    keys::flush();
}

void AdConstants::SwitchToDebugMode() {
    // In a release build this takes two calls: the first saves DevMode and quits, and one after
    // the restart finds a debug build and removes ads.
    if (IsDebugBuild()) {
        keys::RemoveAds.set(1);
        MobileToast::Show("Ads Removed", false);
        keys::flush();
    } else {
        keys::DevMode.set(1);
        MobileToast::Show("Debug Mode Enabled", false);
        // Flushed before quitting so the new mode is there at the next start.
        keys::flush();
        engine::device().quit();
    }
}

std::optional<std::string> AdConstants::GetAdmobTestID(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
        case AdFormat::MREC:
            return "ca-app-pub-3940256099942544/6300978111";
        case AdFormat::Collapsible:
            return "ca-app-pub-3940256099942544/2014213617";
        case AdFormat::Interstitial:
            return "ca-app-pub-3940256099942544/1033173712";
        case AdFormat::Rewarded:
            return "ca-app-pub-3940256099942544/5224354917";
        case AdFormat::AppOpen:
            return "ca-app-pub-3940256099942544/9257395921";
        case AdFormat::NativeAd:
            return "ca-app-pub-3940256099942544/2247696110";
        case AdFormat::RewardedInt:
            return std::nullopt;
    }
    // Reached just by a value outside the listed formats.
    return std::nullopt;
}
