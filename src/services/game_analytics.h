// game_analytics.h - in-process stand-in for the GameAnalytics SDK (error reporting).
//
// Keeps the error events the game hands it, in memory, from any thread. Two ways in, as in
// the real SDK: NewErrorEvent(severity, message) directly, or HandleLog(message, stack,
// type), the log handler that turns error-kind log entries (Error, Assert, Exception) into
// error events and ignores the others. Initialize() only marks the service as started;
// events are kept before it too, so nothing a test or an early failure reports is lost.
// The kit also sets the two custom dimensions and subscribes the impression-level revenue
// hooks (AdMob per ad object, MAX for all impressions). Initialization, errors, dimensions
// and hook subscriptions are written to the analytics log (analytics_log.h) as
//     {"event":"custom_dimension_01","value":"4GB","seq":7,"service":"GameAnalytics"}
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "services/analytics_log.h"

namespace services {

enum class GAErrorSeverity { Undefined, Debug, Info, Warning, Error, Critical };

// The kinds of log entries a log handler is given.
enum class LogType { Error, Assert, Warning, Log, Exception };

struct GAErrorEvent {
    GAErrorSeverity severity = GAErrorSeverity::Undefined;
    std::string message;
    std::string stack;  // where the error came from, as far as it is known
};

class GameAnalytics {
  public:
    static GameAnalytics& Instance();  // the services owner's, or a detached one without owner
    explicit GameAnalytics(AnalyticsLog& log = AnalyticsLog::Instance()) : log_(log) {}

    //--------------------------------------------------------------------------------------
    // Start
    //--------------------------------------------------------------------------------------
    void Initialize();  // marks the service started (idempotent)
    bool IsInitialized() const;

    //--------------------------------------------------------------------------------------
    // Errors (any thread)
    //--------------------------------------------------------------------------------------
    void NewErrorEvent(GAErrorSeverity severity, std::string message, std::string stack = {});
    void HandleLog(std::string message, std::string stack, LogType type);  // errors only

    //--------------------------------------------------------------------------------------
    // Custom dimensions and impression hooks (any thread)
    //--------------------------------------------------------------------------------------
    void SetCustomDimension01(std::string value);
    void SetCustomDimension02(std::string value);
    std::string CustomDimension01() const;
    std::string CustomDimension02() const;
    // Impression-level revenue of one AdMob ad object (its format and ad unit id).
    void SubscribeAdMobImpressions(std::string format, std::string adUnitId);
    void SubscribeMaxImpressions();                    // every MAX impression
    std::vector<std::string> ImpressionHooks() const;  // "AdMob:<format>:<unit>" or "MAX"

    //--------------------------------------------------------------------------------------
    // Inspection and tests
    //--------------------------------------------------------------------------------------
    std::vector<GAErrorEvent> ErrorEvents() const;  // oldest first, the newest 4096
    void Reset();  // forget events, dimensions and hooks; not initialized

  private:
    static constexpr std::size_t kKeptEvents = 4096;
    AnalyticsLog& log_;
    mutable std::mutex mutex_;
    std::deque<GAErrorEvent> events_;
    std::string dimension01_, dimension02_;
    std::vector<std::string> hooks_;
    bool initialized_ = false;
};

}  // namespace services
