/*
 * Answers the dependency check through a delayed job, and sends analytics events to the log while
 * keeping the newest in memory. collection_ starts false, so LogEvent drops events until
 * collection is enabled. It releases mutex_ after that check and takes it again inside the log's
 * callback, which keeps the lock order log, then mutex_.
 */
#include "services/firebase_service.h"

#include "services/analytics_checks.h"

namespace services {

FirebaseService::FirebaseService(ServiceJobs& thread, AnalyticsLog& log,
                                 FirebaseSandboxSettings settings)
    : thread_(thread), log_(log), settings_(settings) {}

void FirebaseService::SetSettings(FirebaseSandboxSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void FirebaseService::CheckAndFixDependenciesAsync(Continuation continuation) {
    std::lock_guard lock(mutex_);
    // Fixed at the call, so a later SetSettings does not change a pending answer.
    const DependencyStatus status = settings_.dependencies_available
                                        ? DependencyStatus::Available
                                        : DependencyStatus::UnavailableOther;
    thread_.post(settings_.check_delay, [status, continuation = std::move(continuation)] {
        if (continuation) continuation(status);
    });
}

void FirebaseService::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collection_ = enabled;
}

bool FirebaseService::CollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collection_;
}

void FirebaseService::LogEvent(std::string name, std::vector<FirebaseParameter> parameters) {
    {
        std::lock_guard lock(mutex_);
        if (!collection_) return;
    }
    // Runs before name and parameters are moved away below. A problem only warns; the event is
    // still recorded.
    if (const auto problem = FirebaseEventProblem(name, parameters))
        WarnRefusedEvent("Firebase", *problem);
    // Made an array up front so that an event without parameters logs [] and not null.
    nlohmann::json params = nlohmann::json::array();
    // Each parameter becomes a pair: name "value" with 0.0125 gives ["value",0.0125].
    for (const FirebaseParameter& p : parameters)
        std::visit([&](const auto& v) { params.push_back({p.name, v}); }, p.value);
    FirebaseEvent event{std::move(name), std::move(parameters), 0};
    log_.Write("Firebase", {{"event", event.name}, {"params", std::move(params)}},
               [&](std::uint64_t seq) {
                   event.seq = seq;
                   std::lock_guard lock(mutex_);
                   events_.push_back(std::move(event));
                   // Each call adds one event, so one pop brings 4097 back to 4096.
                   if (events_.size() > kKeptEvents) events_.pop_front();
               });
}

std::vector<FirebaseEvent> FirebaseService::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

}  // namespace services
