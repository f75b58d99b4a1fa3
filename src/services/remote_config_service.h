// remote_config_service.h - in-process stand-in for the remote-configuration service.
//
// Shaped like the real one: subscribe and unsubscribe a fetch-completed handler, fetch the
// configuration with user and app attribute records, read the fetched application
// configuration's value for a key (any string: the service does not judge what it serves,
// malformed JSON included). The fetch answers after its delay on the service's thread, but
// the completion is handed to the main thread: DeliverCompleted(), called on the main
// thread once per frame (by the app's driver, a test), runs the handlers there.
//
// Settings (section "remote_config"):
//   fetch        "success" (default), "failed", "pending" or "no_answer"; fetch_delay (0.5)
//   values       {"AdsSettings": "<any string>", ...}: the configuration a success serves
// Offline (SetOnline(false)) makes a fetch fail.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/service_jobs.h"

namespace services {

enum class ConfigRequestStatus { None = 0, Failed = 1, Success = 2, Pending = 3 };

struct ConfigResponse {
    ConfigRequestStatus requestStatus = ConfigRequestStatus::None;
};

struct RemoteConfigAttributes {};  // the kit passes empty user and app records

struct RemoteConfigSandboxSettings {
    enum class Answer { Success, Failed, Pending, NoAnswer };
    Answer fetch = Answer::Success;
    double fetch_delay = 0.5;
    std::map<std::string, std::string> values;
};

class RemoteConfigService {
  public:
    using Handler = std::function<void(const ConfigResponse&)>;

    RemoteConfigService(ServiceJobs& thread, RemoteConfigSandboxSettings settings = {});

    void SetSettings(RemoteConfigSandboxSettings settings);
    void SetOnline(bool online);  // any thread

    //--------------------------------------------------------------------------------------
    // The service's operations (main thread)
    //--------------------------------------------------------------------------------------
    std::uint64_t SubscribeFetchCompleted(Handler handler);  // a token
    void UnsubscribeFetchCompleted(std::uint64_t token);
    void FetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app);
    // The fetched application configuration's value for key, or `fallback`.
    std::string GetJson(const std::string& key, const std::string& fallback) const;

    //--------------------------------------------------------------------------------------
    // Main-thread delivery
    //--------------------------------------------------------------------------------------
    void DeliverCompleted();  // main thread: runs the handlers of every answered fetch

    int Fetches() const;  // fetches asked for so far

  private:
    ServiceJobs& thread_;
    mutable std::mutex mutex_;
    RemoteConfigSandboxSettings settings_;
    std::map<std::string, std::string> fetched_;
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;  // main thread only
    std::vector<ConfigResponse> answered_;                     // waiting for the main thread
    std::uint64_t next_token_ = 1;
    int fetches_ = 0;
    std::atomic<bool> online_{true};
};

}  // namespace services
