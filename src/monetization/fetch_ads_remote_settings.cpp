/*
 * Pulls the remote ad settings into AdsRemoteSettings. The subscription is made before the fetch
 * is asked for, so its answer finds a listener.
 */
#include "monetization/fetch_ads_remote_settings.h"

#include "monetization/ads_remote_settings.h"
#include "services/services.h"

void FetchAdsRemoteSettings::Initialize() {
    services::Services* owner = services::Services::current();
    hasInitialized = true;
    if (!owner) return;  // no service: no answer
    auto& service = owner->remote_config();
    // 0 means not subscribed; a second Initialize fetches again but adds no second handler.
    if (!subscription_)
        subscription_ = service.SubscribeFetchCompleted(
            [this](const services::ConfigResponse& response) { OnFetchCompleted(response); });
    service.FetchConfigs(userAttributes, appAttributes);
}

void FetchAdsRemoteSettings::OnFetchCompleted(const services::ConfigResponse& response) {
    if (response.requestStatus != services::ConfigRequestStatus::Success) return;
    if (services::Services* owner = services::Services::current())
        ParseData(owner->remote_config().GetJson("AdsSettings", "{}"));
}

void FetchAdsRemoteSettings::ParseData(const std::string& data) {
    // The default "{}" is 2 characters long, so a missing setting does not overwrite the saved
    // document.
    if (!data.empty() && data.size() > 2) AdsRemoteSettings::Instance().Save(data);
}

// The handler holds a raw this, so it must be gone before the component is.
void FetchAdsRemoteSettings::on_destroy() {
    if (hasInitialized && subscription_)
        if (services::Services* owner = services::Services::current())
            owner->remote_config().UnsubscribeFetchCompleted(subscription_);
    subscription_ = 0;
}
