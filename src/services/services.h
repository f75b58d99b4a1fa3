// services.h - the one owner of the outside services (the sandbox SDK stand-ins).
//
// app::run and every test fixture that plays the game make one Services; it holds the
// settings document, the sandbox clock, every service and their worker threads. One exists
// at a time; the services' static entry points (AppMetrica::Instance(), MobileAds, MaxSdk,
// ...) forward to it, so their names and behaviour are those of the SDKs.
//
//     engine::Engine eng(...);
//     services::Services svc(settings, seed);   // after the engine: it goes first
//     eng.add_frame_hook([&](double t) { svc.step(t, eng.device.internet_reachable()); });
//     ... frames ...
//     svc.shutdown();                            // before the engine goes
//
// Shutdown (also the destructor), in this order:
//   1. the clock closes: pending jobs are dropped, no new ones are taken;
//   2. the workers are joined, ad networks first, then the other services in the order
//      they were added (consent, remote configuration, Firebase), analytics last;
//   3. the at_shutdown callbacks run (the kit drops its queued actions, so none outlives
//      the services);
//   4. AppMetrica writes what is pending and its writer is joined.
// Without an owner the entry points answer like a service that is not there: nothing is
// initialized, loads never answer, analytics events are kept in memory only.
//
// Adding a service: a member below (built from its settings section, with a Worker of its
// own), its id in ServiceId (the tie order of jobs due at the same time), its join in
// shutdown() and its section in SandboxSettings::Defaults().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics_log.h"
#include "services/app_metrica.h"
#include "services/consent_service.h"
#include "services/firebase_service.h"
#include "services/game_analytics.h"
#include "services/remote_config_service.h"
#include "services/sandbox_clock.h"
#include "services/sandbox_settings.h"
#include "services/service_jobs.h"

namespace services {

// Jobs due at the same time run in this order of their services.
enum class ServiceId : int { AdMob = 1, Max = 2, Consent = 3, RemoteConfig = 4, Firebase = 5 };

class SandboxAdMob;
class SandboxMax;

class Services {
  public:
    using LogSink = std::function<void(std::string_view line)>;

    explicit Services(SandboxSettings settings = {}, std::uint64_t seed = 1);
    ~Services();  // shutdown()
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services* current();  // the owner, or null
    // Which owner this is (counts from 1 in the process): ad objects that outlive their
    // owner see that theirs is gone.
    std::uint64_t epoch() const { return epoch_; }

    //--------------------------------------------------------------------------------------
    // Driving (the driver's thread)
    //--------------------------------------------------------------------------------------
    // Before each frame: the device's reachability, then the clock to real_time (see
    // sandbox_clock.h), then the remote configuration's completions, which are delivered on
    // this (the main) thread. Cheap when nothing is due.
    void step(double real_time, bool online);
    void shutdown();  // see above; idempotent

    //--------------------------------------------------------------------------------------
    // Parts
    //--------------------------------------------------------------------------------------
    const SandboxSettings& settings() const { return settings_; }
    SandboxClock& clock() { return clock_; }
    std::uint64_t seed() const { return seed_; }
    bool online() const { return online_.load(std::memory_order_acquire); }
    void set_online(bool on) {
        if (online_.exchange(on, std::memory_order_acq_rel) && !on)
            drops_.fetch_add(1, std::memory_order_acq_rel);
    }
    // How often the connection has dropped so far: a request made before a drop that is
    // answered after it fails, as the network's requests in flight do when it goes away.
    std::uint64_t connection_drops() const { return drops_.load(std::memory_order_acquire); }
    AnalyticsLog& analytics_log() { return *analytics_log_; }
    AppMetrica& app_metrica() { return *app_metrica_; }
    GameAnalytics& game_analytics() { return *game_analytics_; }
    ConsentService& consent() { return *consent_; }
    RemoteConfigService& remote_config() { return *remote_config_; }
    FirebaseService& firebase() { return *firebase_; }
    SandboxAdMob& admob() { return *admob_; }
    SandboxMax& max() { return *max_; }

    //--------------------------------------------------------------------------------------
    // Log lines of the services (any thread); the app sends them to the engine log
    //--------------------------------------------------------------------------------------
    void set_log_sink(LogSink sink);
    void log(std::string_view line) const;

    // Runs once at shutdown after the workers are joined (step 3); callbacks with the same
    // key are added once.
    void at_shutdown(std::string key, std::function<void()> callback);

  private:
    SandboxSettings settings_;
    std::uint64_t seed_;
    std::uint64_t epoch_;
    std::atomic<bool> online_{true};
    std::atomic<std::uint64_t> drops_{0};
    LogSink log_sink_;  // set before the services start calling back
    SandboxClock clock_;
    std::unique_ptr<AnalyticsLog> analytics_log_;  // the one writer of every analytics line
    std::unique_ptr<AppMetrica> app_metrica_;
    std::unique_ptr<GameAnalytics> game_analytics_;
    std::unique_ptr<SandboxAdMob> admob_;
    std::unique_ptr<SandboxMax> max_;
    ServiceJobs consent_jobs_{clock_, "consent", int(ServiceId::Consent)};
    ServiceJobs remote_config_jobs_{clock_, "remoteConfig", int(ServiceId::RemoteConfig)};
    ServiceJobs firebase_jobs_{clock_, "firebase", int(ServiceId::Firebase)};
    std::unique_ptr<ConsentService> consent_;
    std::unique_ptr<RemoteConfigService> remote_config_;
    std::unique_ptr<FirebaseService> firebase_;
    std::vector<std::pair<std::string, std::function<void()>>> at_shutdown_;
    bool shut_down_ = false;
};

}  // namespace services
