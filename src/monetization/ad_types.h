// ad_types.h - the kit's shared enumerations, banner positions and the impression record.
//
// Several enumerations are written into analytics events by name, so every value has a
// name function next to it (Name(AdFormat::Rewarded) == "Rewarded").
#pragma once

#include <string>
#include <string_view>
#include <utility>

//------------------------------------------------------------------------------------------
// Enumerations
//------------------------------------------------------------------------------------------
enum class AdFormat {
    Banner = 0,
    Collapsible = 1,
    MREC = 2,
    Interstitial = 3,
    Rewarded = 4,
    AppOpen = 5,
    NativeAd = 6,
    RewardedInt = 7,  // an interstitial shown in place of a rewarded ad, carrying its reward
};

enum class AdNetwork { Admob = 0, Applovin = 1, ironSource = 2 };

enum class AnalyticsType { Extras = 0, GameData = 1 };

enum class BannerWidth {
    Full = 0,  // full adaptive width
    Half = 1,  // 320 units wide
};

// Banner positions as AdMob numbers them.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// Banner positions as AppLovin MAX numbers them.
enum class MaxBannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

//------------------------------------------------------------------------------------------
// Names (as written into analytics events)
//------------------------------------------------------------------------------------------
constexpr std::string_view Name(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Collapsible:
            return "Collapsible";
        case AdFormat::MREC:
            return "MREC";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
        case AdFormat::NativeAd:
            return "NativeAd";
        case AdFormat::RewardedInt:
            return "RewardedInt";
    }
    return "";
}

constexpr std::string_view Name(AdNetwork n) {
    switch (n) {
        case AdNetwork::Admob:
            return "Admob";
        case AdNetwork::Applovin:
            return "Applovin";
        case AdNetwork::ironSource:
            return "ironSource";
    }
    return "";
}

constexpr std::string_view Name(AnalyticsType t) {
    switch (t) {
        case AnalyticsType::Extras:
            return "Extras";
        case AnalyticsType::GameData:
            return "GameData";
    }
    return "";
}

constexpr std::string_view Name(BannerWidth w) {
    switch (w) {
        case BannerWidth::Full:
            return "Full";
        case BannerWidth::Half:
            return "Half";
    }
    return "";
}

//------------------------------------------------------------------------------------------
// Impression record: which id of which list served an ad (kept per format by AdMob)
//------------------------------------------------------------------------------------------
// The app's state as the AdMob SDK's app-state notifier reports it.
enum class AppState { Background = 0, Foreground = 1 };

struct AdImpressionData {
    int Index = 0;       // position of the ad unit id in its id list
    std::string AdUnit;  // the ad unit id
    AdFormat Format = AdFormat::Banner;

    AdImpressionData() = default;
    AdImpressionData(int index, std::string adUnit, AdFormat format)
        : Index(index), AdUnit(std::move(adUnit)), Format(format) {}
};
