// kit_seams.h - where the ad adapters ask the rest of the kit: consent, revenue and
// placement reports, the app-state hand-over, the advertising id, GameAnalytics' hooks.
//
// The adapters call only these (kit_seams.cpp forwards them to ConsentManager,
// AnalyticsManager, AdsManager and GameAnalytics), so the SDK's own types stay here. All
// main thread, except OnAppStateChanged, which the SDK's notifier calls on its thread and
// which hands the state to the facade through the dispatcher.
#pragma once

#include <optional>
#include <string>

#include "monetization/ad_types.h"
#include "services/sandbox_admob.h"
#include "services/sandbox_max.h"

namespace kit_seams {

bool CanShowPersonalizedAds();  // ConsentManager: the consent SDK says consent is not required
void ReportRevenue_Admob(const services::admob::AdValue& value, const AdImpressionData& data);
void ReportRevenue_Applovin(const services::max::AdInfo& info, AdFormat format);
void ReportPlacementEvent(AdNetwork network, AdFormat format);
void OnAppStateChanged(services::admob::AppState state);  // any thread: the SDK's notifier
std::optional<std::string> GetAndroidAdvertiserId();      // none: no usable id
void SubscribeAdMobImpressions(AdFormat format, const std::string& adUnitId);  // GameAnalytics
void SubscribeMaxImpressions();                                                // GameAnalytics

}  // namespace kit_seams
