/*
 * Records errors, custom dimensions and impression hooks. The recording calls write their log line
 * first, without holding mutex_, and then update the copy in memory under it; Initialize sets its
 * flag first instead. HandleLog only picks a severity and passes the entry to NewErrorEvent, so
 * both ways in share one path.
 */
#include "services/game_analytics.h"

#include <utility>

#include "services/analytics_checks.h"
#include "services/services.h"

namespace services {

GameAnalytics& GameAnalytics::Instance() {
    if (Services* owner = Services::current()) return owner->game_analytics();
    static GameAnalytics detached;
    return detached;
}

void GameAnalytics::Initialize() {
    {
        std::lock_guard lock(mutex_);
        // Sets the flag and returns its old value under one lock, so when several threads call at
        // once only the first goes on to write the line.
        if (std::exchange(initialized_, true)) return;
    }
    log_.Write("GameAnalytics", {{"event", "initialize"}});
}

bool GameAnalytics::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void GameAnalytics::NewErrorEvent(GAErrorSeverity severity, std::string message,
                                  std::string stack) {
    // A problem only warns; the error is still logged and kept.
    if (const auto problem = GameAnalyticsErrorProblem(message))
        WarnRefusedEvent("GameAnalytics", *problem);
    // The severity is logged as its enum number, so Error is 4 and Critical is 5. The stack is not
    // logged; it is kept only in events_.
    log_.Write("GameAnalytics",
               {{"event", "error"}, {"severity", int(severity)}, {"message", message}});
    std::lock_guard lock(mutex_);
    events_.push_back({severity, std::move(message), std::move(stack)});
    if (events_.size() > kKeptEvents) events_.pop_front();
}

void GameAnalytics::SetCustomDimension01(std::string value) {
    // The line copies value, which is then moved into the member. The log gets a line for each
    // call, while memory holds just the latest value.
    log_.Write("GameAnalytics", {{"event", "custom_dimension_01"}, {"value", value}});
    std::lock_guard lock(mutex_);
    dimension01_ = std::move(value);
}

void GameAnalytics::SetCustomDimension02(std::string value) {
    log_.Write("GameAnalytics", {{"event", "custom_dimension_02"}, {"value", value}});
    std::lock_guard lock(mutex_);
    dimension02_ = std::move(value);
}

std::string GameAnalytics::CustomDimension01() const {
    std::lock_guard lock(mutex_);
    return dimension01_;
}

std::string GameAnalytics::CustomDimension02() const {
    std::lock_guard lock(mutex_);
    return dimension02_;
}

void GameAnalytics::SubscribeAdMobImpressions(std::string format, std::string adUnitId) {
    log_.Write("GameAnalytics", {{"event", "impression_hook"},
                                 {"network", "AdMob"},
                                 {"format", format},
                                 {"ad_unit", adUnitId}});
    std::lock_guard lock(mutex_);
    // Repeated subscriptions are not merged. Format "banner" with unit "u1" adds "AdMob:banner:u1"
    // each time.
    hooks_.push_back("AdMob:" + format + ":" + adUnitId);
}

void GameAnalytics::SubscribeMaxImpressions() {
    log_.Write("GameAnalytics", {{"event", "impression_hook"}, {"network", "MAX"}});
    std::lock_guard lock(mutex_);
    hooks_.push_back("MAX");
}

std::vector<std::string> GameAnalytics::ImpressionHooks() const {
    std::lock_guard lock(mutex_);
    return hooks_;
}

void GameAnalytics::HandleLog(std::string message, std::string stack, LogType type) {
    // Left unset because the cases that reach the call below assign it and the default returns.
    GAErrorSeverity severity;
    switch (type) {
        case LogType::Exception:
            severity = GAErrorSeverity::Critical;
            break;
        case LogType::Error:
        // A failed assert counts as an Error; only an exception becomes Critical.
        case LogType::Assert:
            severity = GAErrorSeverity::Error;
            break;
        default:
            return;  // warnings and plain lines are not errors
    }
    NewErrorEvent(severity, std::move(message), std::move(stack));
}

std::vector<GAErrorEvent> GameAnalytics::ErrorEvents() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

void GameAnalytics::Reset() {
    std::lock_guard lock(mutex_);
    events_.clear();
    dimension01_.clear();
    dimension02_.clear();
    hooks_.clear();
    // The next Initialize() will write its line again. Reset does not touch the analytics log.
    initialized_ = false;
}

}  // namespace services
