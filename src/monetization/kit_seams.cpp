/*
 * Translates the ad SDKs' values into the kit's own types and passes them on. Nothing is kept
 * here: each function is one forward, and the app-state call alone changes thread on the way.
 */
#include "monetization/kit_seams.h"

#include "monetization/ads_manager.h"
#include "monetization/analytics_manager.h"
#include "monetization/consent_manager.h"
#include "monetization/thread_dispatcher.h"
#include "services/game_analytics.h"

namespace kit_seams {

bool CanShowPersonalizedAds() {
    return ConsentManager::CanShowPersonalizedAds();
}

// The amount stays in micros here; AnalyticsManager divides it by 1000000.
void ReportRevenue_Admob(const services::admob::AdValue& value, const AdImpressionData& data) {
    AnalyticsManager::ReportRevenue_Admob(AdPaidValue{value.micros, value.currency}, data);
}

void ReportRevenue_Applovin(const services::max::AdInfo& info, AdFormat format) {
    MaxImpressionInfo i;
    i.NetworkName = info.NetworkName;
    i.Revenue = info.Revenue;
    i.AdUnitIdentifier = info.AdUnitIdentifier;
    // Without a waterfall WaterfallName stays unset, and the report writes an empty segment for
    // it.
    if (info.Waterfall) i.WaterfallName = info.Waterfall->TestName;
    AnalyticsManager::ReportRevenue_Applovin(i, format);
}

void ReportPlacementEvent(AdNetwork network, AdFormat format) {
    AnalyticsManager::ReportPlacementEvent(network, format);
}

void OnAppStateChanged(services::admob::AppState state) {
    // The notifier speaks on the SDK's thread; the facade is reached on the main thread.
    const AppState s = state == services::admob::AppState::Foreground ? AppState::Foreground
                                                                      : AppState::Background;
    // The state is captured by value and the facade looked up when the action runs, so a facade
    // that is gone by then is skipped.
    ThreadDispatcher::Enqueue([s] {
        if (AdsManager* ads = AdsManager::Instance()) ads->OnAppStateChanged(s);
    });
}

std::optional<std::string> GetAndroidAdvertiserId() {
    return AdsManager::GetAndroidAdvertiserId();
}

// The format is passed as its text from Name(), copied into a string.
void SubscribeAdMobImpressions(AdFormat format, const std::string& adUnitId) {
    services::GameAnalytics::Instance().SubscribeAdMobImpressions(std::string(Name(format)),
                                                                  adUnitId);
}

void SubscribeMaxImpressions() {
    services::GameAnalytics::Instance().SubscribeMaxImpressions();
}

}  // namespace kit_seams
