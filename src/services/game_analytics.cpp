#include "services/game_analytics.h"

#include <utility>

#include "services/services.h"

namespace services {

GameAnalytics& GameAnalytics::Instance() {
    if (Services* owner = Services::current()) return owner->game_analytics();
    static GameAnalytics detached;
    return detached;
}

void GameAnalytics::Initialize() {
    std::lock_guard lock(mutex_);
    initialized_ = true;
}

bool GameAnalytics::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void GameAnalytics::NewErrorEvent(GAErrorSeverity severity, std::string message,
                                  std::string stack) {
    std::lock_guard lock(mutex_);
    events_.push_back({severity, std::move(message), std::move(stack)});
    if (events_.size() > kKeptEvents) events_.pop_front();
}

void GameAnalytics::HandleLog(std::string message, std::string stack, LogType type) {
    GAErrorSeverity severity;
    switch (type) {
        case LogType::Exception:
            severity = GAErrorSeverity::Critical;
            break;
        case LogType::Error:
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
    initialized_ = false;
}

}  // namespace services
