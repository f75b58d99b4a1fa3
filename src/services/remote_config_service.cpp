/*
 * Answers configuration fetches in two steps. FetchConfigs posts a delayed job that stores the
 * values and queues a response under the mutex; DeliverCompleted later drains that queue and calls
 * the subscribed handlers with the mutex released. GetJson reads the values of the last successful
 * answer, so the data is readable before its handlers hear of it.
 */
#include "services/remote_config_service.h"

namespace services {

RemoteConfigService::RemoteConfigService(ServiceJobs& thread, RemoteConfigSandboxSettings settings)
    : thread_(thread), settings_(std::move(settings)) {}

void RemoteConfigService::SetSettings(RemoteConfigSandboxSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

void RemoteConfigService::SetOnline(bool online) {
    online_.store(online);
}

std::uint64_t RemoteConfigService::SubscribeFetchCompleted(Handler handler) {
    const std::uint64_t token = next_token_++;
    handlers_.emplace_back(token, std::move(handler));
    return token;
}

void RemoteConfigService::UnsubscribeFetchCompleted(std::uint64_t token) {
    // Only cleared here, since erasing would shift the entries DeliverCompleted is walking by
    // index.
    for (auto& h : handlers_)
        if (h.first == token) h.second = nullptr;  // removed after delivery, safe in a handler
}

void RemoteConfigService::FetchConfigs(const RemoteConfigAttributes&,
                                       const RemoteConfigAttributes&) {
    std::lock_guard lock(mutex_);
    ++fetches_;
    using Answer = RemoteConfigSandboxSettings::Answer;
    Answer answer = online_.load() ? settings_.fetch : Answer::Failed;
    if (answer == Answer::NoAnswer) return;
    // Copied at request time, so SetSettings does not change an answer already on its way.
    auto values = settings_.values;
    thread_.post(settings_.fetch_delay, [this, answer, values = std::move(values)] {
        std::lock_guard lock(mutex_);
        ConfigResponse response;
        switch (answer) {
            case Answer::Success:
                response.requestStatus = ConfigRequestStatus::Success;
                fetched_ = values;
                break;
            case Answer::Failed:
                response.requestStatus = ConfigRequestStatus::Failed;
                // fetched_ is left alone, so GetJson keeps serving the previous success.
                break;
            default:
                response.requestStatus = ConfigRequestStatus::Pending;
        }
        answered_.push_back(response);
    });
}

std::string RemoteConfigService::GetJson(const std::string& key,
                                         const std::string& fallback) const {
    std::lock_guard lock(mutex_);
    const auto it = fetched_.find(key);
    return it == fetched_.end() ? fallback : it->second;
}

void RemoteConfigService::DeliverCompleted() {
    std::vector<ConfigResponse> answered;
    {
        std::lock_guard lock(mutex_);
        // With nothing to deliver, cleared handlers also stay in the list until a later delivery.
        if (answered_.empty()) return;
        answered.swap(answered_);
    }
    // Each call uses a copy of the handler: one that subscribes can reallocate the vector, and one
    // that unsubscribes clears its own entry.
    for (const ConfigResponse& response : answered)
        for (std::size_t i = 0; i < handlers_.size(); ++i)  // a handler may subscribe more
            if (auto handler = handlers_[i].second) handler(response);
    std::erase_if(handlers_, [](const auto& h) { return !h.second; });
}

int RemoteConfigService::Fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

}  // namespace services
