// firebase_service.h - in-process stand-in for Firebase (dependency check and analytics).
//
// CheckAndFixDependenciesAsync answers after its delay with a continuation that runs on the
// service's thread (a worker, as with the real SDK). Analytics events with their named
// parameters (strings or doubles, in order) go to the analytics log once collection has
// been switched on; before that they are dropped, as the SDK does:
//     {"event":"ad_impression","params":[["ad_platform","Admob"],["value",0.0125],...],
//      "seq":9,"service":"Firebase"}
//
// Settings (section "firebase"): dependencies "available" (default) or "unavailable";
// check_delay seconds (0.2).
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "services/analytics_log.h"
#include "services/service_jobs.h"

namespace services {

enum class DependencyStatus { Available = 0, UnavailableOther = 1 };

struct FirebaseParameter {
    std::string name;
    std::variant<std::string, double> value;
};

struct FirebaseEvent {
    std::string name;
    std::vector<FirebaseParameter> parameters;
    std::uint64_t seq = 0;
};

struct FirebaseSandboxSettings {
    bool dependencies_available = true;
    double check_delay = 0.2;
};

class FirebaseService {
  public:
    using Continuation = std::function<void(DependencyStatus)>;

    FirebaseService(ServiceJobs& thread, AnalyticsLog& log = AnalyticsLog::Instance(),
                    FirebaseSandboxSettings settings = {});

    void SetSettings(FirebaseSandboxSettings settings);

    //--------------------------------------------------------------------------------------
    // The SDK's operations (any thread)
    //--------------------------------------------------------------------------------------
    void CheckAndFixDependenciesAsync(Continuation continuation);  // continues on a worker
    void SetAnalyticsCollectionEnabled(bool enabled);
    void LogEvent(std::string name, std::vector<FirebaseParameter> parameters);

    //--------------------------------------------------------------------------------------
    // Inspection
    //--------------------------------------------------------------------------------------
    bool CollectionEnabled() const;
    // Logged events, oldest first: the newest kKeptEvents (every one is in the analytics log).
    std::vector<FirebaseEvent> Events() const;
    static constexpr std::size_t kKeptEvents = 4096;

  private:
    ServiceJobs& thread_;
    AnalyticsLog& log_;
    mutable std::mutex mutex_;
    FirebaseSandboxSettings settings_;
    bool collection_ = false;
    std::deque<FirebaseEvent> events_;
};

}  // namespace services
