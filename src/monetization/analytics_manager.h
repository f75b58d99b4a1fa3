// analytics_manager.h - the kit's analytics front: placement slot and custom events.
//
// Custom events travel through the main-thread dispatcher to AppMetrica, named after their
// type ("Extras", "GameData"), with a JSON parameter string nested from the list of strings:
//     {"LVL_3", "Lose"}   -> {"LVL_3":"Lose"}
//     {"a", "b", "c"}     -> {"a":{"b":"c"}}
//     {"x"}               -> "x"
// Quotes, backslashes and control characters inside the strings are escaped, so the
// document is always valid JSON; the game's own strings come out byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monetization/ad_types.h"

// What the AdMob SDK reports of a paid impression: amount in micros and currency code.
struct AdPaidValue {
    std::int64_t Value = 0;
    std::string CurrencyCode;
};

// What the MAX SDK reports of an impression. The waterfall's name may be missing.
struct MaxImpressionInfo {
    std::string NetworkName;
    double Revenue = 0.0;  // US dollars
    std::string AdUnitIdentifier;
    std::optional<std::string> WaterfallName;
};

class AnalyticsManager {
  public:
    // Placement of the full-screen ad being shown; every interstitial and rewarded show sets
    // it, revenue and placement reporting read it. Main thread.
    static inline std::string PlacementName;

    //--------------------------------------------------------------------------------------
    // Custom events
    //--------------------------------------------------------------------------------------
    // Any thread. An empty list reports nothing; otherwise the event is sent when the
    // dispatcher next drains (the JSON is built then, on the main thread).
    static void ReportCustomEvent(AnalyticsType type, std::vector<std::string> data);

    // The JSON parameter string for a non-empty list (see above); "" for an empty one.
    static std::string BuildEventJson(const std::vector<std::string>& data);

    //--------------------------------------------------------------------------------------
    // Revenue and placements (main thread)
    //--------------------------------------------------------------------------------------
    // Firebase "ad_impression" with seven parameters in order: ad_platform, ad_source,
    // ad_unit_name, ad_format, value, currency, and ad_placement (the lower-cased placement,
    // interstitial and rewarded only) or no_placement = "nothing". Dropped until
    // FirebaseManager::hasInitialized. A MAX impression without its waterfall name sends
    // nothing and throws std::runtime_error: its callers run as dispatcher actions, and the
    // dispatcher reports the failure (GameAnalytics' error log in release builds).
    static void ReportRevenue_Admob(const AdPaidValue& value, const AdImpressionData& data);
    static void ReportRevenue_Applovin(const MaxImpressionInfo& adInfo, AdFormat format);
    // "Bidding" or "Waterfall" for the networks MAX names, else the lower-cased name.
    static std::string GetMaxNetworkType(const std::string& networkName);
    // AppMetrica "Placements" with {"<format>":"<PlacementName>"}, escaped like custom
    // events, sent at once. The network is not written.
    static void ReportPlacementEvent(AdNetwork network, AdFormat format);
};
