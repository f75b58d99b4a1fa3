#include "monetization/fetch_ads_remote_settings.h"

#include "monetization/ads_remote_settings.h"
#include "services/kit_services.h"

void FetchAdsRemoteSettings::Initialize() {
    auto& service = services::KitServices::Current().remoteConfig;
    hasInitialized = true;
    if (!subscription_)
        subscription_ = service.SubscribeFetchCompleted(
            [this](const services::ConfigResponse& response) { OnFetchCompleted(response); });
    service.FetchConfigs(userAttributes, appAttributes);
}

void FetchAdsRemoteSettings::OnFetchCompleted(const services::ConfigResponse& response) {
    if (response.requestStatus != services::ConfigRequestStatus::Success) return;
    ParseData(services::KitServices::Current().remoteConfig.GetJson("AdsSettings", "{}"));
}

void FetchAdsRemoteSettings::ParseData(const std::string& data) {
    if (!data.empty() && data.size() > 2) AdsRemoteSettings::Instance().Save(data);
}

void FetchAdsRemoteSettings::on_destroy() {
    if (hasInitialized && subscription_ && services::KitServices::Exists())
        services::KitServices::Current().remoteConfig.UnsubscribeFetchCompleted(subscription_);
    subscription_ = 0;
}
