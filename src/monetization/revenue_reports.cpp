// The revenue and placement reports of AnalyticsManager (see analytics_manager.h).
#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "monetization/analytics_manager.h"
#include "monetization/firebase_manager.h"
#include "services/app_metrica.h"
#include "services/services.h"

namespace {

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Reads PlacementName when the report is made, since the impression data does not carry it here;
// other formats get a fixed pair, so the parameter count stays at seven.
services::FirebaseParameter Placement(AdFormat format) {
    if (format == AdFormat::Interstitial || format == AdFormat::Rewarded)
        return {"ad_placement", Lower(AnalyticsManager::PlacementName)};
    return {"no_placement", std::string("nothing")};
}

void LogImpression(std::vector<services::FirebaseParameter> parameters) {
    // Without a services owner the impression is dropped silently.
    if (services::Services* owner = services::Services::current())
        owner->firebase().LogEvent("ad_impression", std::move(parameters));
}

}  // namespace

void AnalyticsManager::ReportRevenue_Admob(const AdPaidValue& value, const AdImpressionData& data) {
    if (!FirebaseManager::hasInitialized.load()) return;
    const std::string format(Name(data.Format));
    // Micros to currency units: 1250000 becomes 1.25. The division is done in float, about seven
    // significant digits, and widened to double only when sent.
    const float amount = float(value.Value) / 1000000.0f;
    // With format name F, index 2 and unit U, the unit name reads F(2)_U.
    LogImpression({
        {"ad_platform", std::string("Admob")},
        {"ad_source", std::string("Simple Admob")},
        {"ad_unit_name", format + "(" + std::to_string(data.Index) + ")_" + data.AdUnit},
        {"ad_format", "Admob_" + format},
        {"value", double(amount)},
        {"currency", value.CurrencyCode},
        Placement(data.Format),
    });
}

void AnalyticsManager::ReportRevenue_Applovin(const MaxImpressionInfo& adInfo, AdFormat format) {
    // Checked before the waterfall name, so an impression without one throws only once the gate is
    // open.
    if (!FirebaseManager::hasInitialized.load()) return;
    // Without the waterfall the unit name cannot be built: the report ends here, and the
    // dispatcher that runs it sends the error to GameAnalytics' error log.
    if (!adInfo.WaterfallName)
        throw std::runtime_error("MAX impression without waterfall information (" +
                                 adInfo.NetworkName + ", " + adInfo.AdUnitIdentifier + ")");
    const std::string name(Name(format));
    // For format name F, network "Unity Ads", waterfall W and unit U, the unit name reads
    // F_Waterfall_W_U. Revenue is already in dollars, so nothing is divided.
    LogImpression({
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", adInfo.NetworkName},
        {"ad_unit_name", name + "_" + GetMaxNetworkType(adInfo.NetworkName) + "_" +
                             *adInfo.WaterfallName + "_" + adInfo.AdUnitIdentifier},
        {"ad_format", "Applovin_" + name},
        {"value", adInfo.Revenue},
        {"currency", std::string("USD")},
        Placement(format),
    });
}

std::string AnalyticsManager::GetMaxNetworkType(const std::string& networkName) {
    static const std::set<std::string> bidding = {
        "applovin", "applovin_exchange", "google admob", "facebook", "inmobi",        "mintegral",
        "pangle",   "liftoff monetize",  "tapjoy",       "smaato",   "smaato native", "adcolony"};
    // The last one is the engine vendor's own network, as MAX names it.
    static const std::set<std::string> waterfall = {
        "google admob native", "google ad manager", "google ad manager native",
        "dt exchange",         "ironsource",        "unity ads"};
    // Both sets hold lower-case names and are matched on the whole string: "Google AdMob" gives
    // "Bidding", "Google AdMob Native" gives "Waterfall", and an unlisted "Foo" gives "foo".
    std::string lower = Lower(networkName);
    if (bidding.count(lower)) return "Bidding";
    if (waterfall.count(lower)) return "Waterfall";
    return lower;
}

// Independent of the Firebase gate, as it goes to AppMetrica. PlacementName keeps its case here,
// unlike in the revenue reports.
void AnalyticsManager::ReportPlacementEvent(AdNetwork, AdFormat format) {
    services::AppMetrica::Instance().ReportEvent(
        "Placements", BuildEventJson({std::string(Name(format)), PlacementName}));
}
