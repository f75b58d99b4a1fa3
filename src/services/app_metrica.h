// app_metrica.h - in-process stand-in for the AppMetrica analytics SDK.
//
// The game reports events with a name and a JSON parameter string, from any thread.
// Each event is kept in memory at once (for tests and tools) and handed to the analytics
// log (analytics_log.h), which writes it as one JSON line:
//     {"event":"GameData","params":"{\"LVL_3\":\"Lose\"}","seq":1,"service":"AppMetrica"}
// The parameters stay the string they were given (a string field), so every line is valid
// JSON whatever the caller sent. seq is the analytics log's: one count for every service.
// Thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics_log.h"

namespace services {

struct AppMetricaEvent {
    std::string name;
    std::string params;  // the JSON string as the caller gave it
    std::uint64_t seq = 0;
};

class AppMetrica {
  public:
    // The services owner's reporter (services.h), or, without an owner, a detached one on
    // the detached analytics log (memory only).
    static AppMetrica& Instance();

    explicit AppMetrica(AnalyticsLog& log = AnalyticsLog::Instance());
    AppMetrica(const AppMetrica&) = delete;
    AppMetrica& operator=(const AppMetrica&) = delete;

    //--------------------------------------------------------------------------------------
    // Configuration
    //--------------------------------------------------------------------------------------
    void SetKeptEvents(std::size_t count);  // memory list cap (default 4096, oldest go)

    //--------------------------------------------------------------------------------------
    // Reporting (any thread)
    //--------------------------------------------------------------------------------------
    void ReportEvent(std::string_view name, std::string_view json);

    //--------------------------------------------------------------------------------------
    // Inspection and tests
    //--------------------------------------------------------------------------------------
    std::vector<AppMetricaEvent> Events() const;  // kept events, oldest first
    void Reset();                                 // forget the kept events

  private:
    AnalyticsLog& log_;
    mutable std::mutex mutex_;
    std::deque<AppMetricaEvent> events_;
    std::size_t kept_ = 4096;
};

}  // namespace services
