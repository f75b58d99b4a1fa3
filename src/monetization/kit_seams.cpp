#include "monetization/kit_seams.h"

namespace kit_seams {

bool CanShowPersonalizedAds() {
    return true;
}

void ReportRevenue_Admob(const services::admob::AdValue&, const AdImpressionData&) {}

void ReportRevenue_Applovin(const services::max::AdInfo&, AdFormat) {}

void ReportPlacementEvent(AdNetwork, AdFormat) {}

void OnAppStateChanged(services::admob::AppState) {}

std::optional<std::string> GetAndroidAdvertiserId() {
    return std::nullopt;
}

void SubscribeAdMobImpressions(AdFormat, const std::string&) {}

void SubscribeMaxImpressions() {}

}  // namespace kit_seams
