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

void ReportRevenue_Admob(const services::admob::AdValue& value, const AdImpressionData& data) {
    AnalyticsManager::ReportRevenue_Admob({value.micros, value.currency}, data);
}

void ReportRevenue_Applovin(const services::max::AdInfo& info, AdFormat format) {
    MaxImpressionInfo impression{info.NetworkName, info.Revenue, info.AdUnitIdentifier, {}};
    if (info.Waterfall) impression.WaterfallName = info.Waterfall->TestName;
    AnalyticsManager::ReportRevenue_Applovin(impression, format);
}

void ReportPlacementEvent(AdNetwork network, AdFormat format) {
    AnalyticsManager::ReportPlacementEvent(network, format);
}

void OnAppStateChanged(services::admob::AppState state) {
    // The notifier's thread: the facade only enqueues. Its Instance is read on the main
    // thread only, so the hand-over goes through the dispatcher as well.
    const AppState kit_state = state == services::admob::AppState::Foreground
                                   ? AppState::Foreground
                                   : AppState::Background;
    if (kit_state != AppState::Foreground) return;
    ThreadDispatcher::Enqueue([] {
        if (AdsManager* ads = AdsManager::Instance()) ads->OnAppStateChanged(AppState::Foreground);
    });
}

std::optional<std::string> GetAndroidAdvertiserId() {
    return AdsManager::GetAndroidAdvertiserId();
}

void SubscribeAdMobImpressions(AdFormat format, const std::string& adUnitId) {
    services::GameAnalytics::Instance().SubscribeAdMobImpressions(std::string(Name(format)),
                                                                  adUnitId);
}

void SubscribeMaxImpressions() {
    services::GameAnalytics::Instance().SubscribeMaxImpressions();
}

}  // namespace kit_seams
