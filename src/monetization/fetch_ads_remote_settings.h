// fetch_ads_remote_settings.h - fetches the remote ad settings ("AdsSettings") once.
//
// Initialize() subscribes OnFetchCompleted and asks the remote-configuration service for
// the configuration; a successful answer's "AdsSettings" value (default "{}") goes to
// ParseData, which saves it as the new settings document when it is longer than 2
// characters. Other answers change nothing. The service delivers the completion on the
// main thread. Destroying the component unsubscribes it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "services/remote_config_service.h"

class FetchAdsRemoteSettings : public engine::Component {
  public:
    bool hasInitialized = false;
    services::RemoteConfigAttributes userAttributes;
    services::RemoteConfigAttributes appAttributes;

    void Initialize();
    void OnFetchCompleted(const services::ConfigResponse& response);
    void ParseData(const std::string& data);

    void on_destroy() override;  // unsubscribes

  private:
    std::uint64_t subscription_ = 0;
};
