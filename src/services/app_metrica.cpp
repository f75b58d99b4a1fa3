/*
 * Passes each event to the analytics log and keeps a bounded copy in memory for Events().
 * ReportEvent enters the log first and takes mutex_ inside the log's callback, so the lock order
 * is log, then mutex_; code that holds mutex_ must not write to the log.
 */
#include "services/app_metrica.h"

#include "services/analytics_checks.h"
#include "services/services.h"

namespace services {

AppMetrica& AppMetrica::Instance() {
    if (Services* owner = Services::current()) return owner->app_metrica();
    static AppMetrica detached{AnalyticsLog::Instance()};
    return detached;
}

AppMetrica::AppMetrica(AnalyticsLog& log) : log_(log) {}

void AppMetrica::SetKeptEvents(std::size_t count) {
    std::lock_guard lock(mutex_);
    // Lowering the cap trims at once: with 5 events held, a count of 2 leaves the newest two.
    kept_ = count;
    while (events_.size() > kept_) events_.pop_front();
}

void AppMetrica::ReportEvent(std::string_view name, std::string_view json) {
    // A problem only causes a warning; the event is still logged and kept.
    if (const auto problem = AppMetricaEventProblem(name, json))
        WarnRefusedEvent("AppMetrica", *problem);
    AppMetricaEvent event{std::string(name), std::string(json), 0};
    // Copies the strings, so the callback is free to move event away.
    const nlohmann::json fields = {{"event", event.name}, {"params", event.params}};
    // The memory list is filled under the log's lock, so it is in seq order.
    log_.Write("AppMetrica", fields, [&](std::uint64_t seq) {
        event.seq = seq;
        std::lock_guard lock(mutex_);
        if (kept_ == 0) return;
        events_.push_back(std::move(event));
        while (events_.size() > kept_) events_.pop_front();
    });
}

std::vector<AppMetricaEvent> AppMetrica::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

void AppMetrica::Reset() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace services
