/*
 * Builds the services from the settings, drives them once per frame and takes them down in a fixed
 * order. Each step() passes on the connection state and advances the shared clock, which releases
 * the jobs the services have posted on it. shutdown() closes that clock before joining the
 * workers, and the destructor frees the services only after that.
 */
#include "services/services.h"

#include <utility>

#include "services/sandbox_admob.h"
#include "services/sandbox_kit_settings.h"
#include "services/sandbox_max.h"

namespace services {

namespace {
std::atomic<Services*> g_current{nullptr};
std::atomic<std::uint64_t> g_epochs{0};
}  // namespace

Services::Services(SandboxSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)),
      seed_(seed),
      epoch_(++g_epochs),
      analytics_log_(std::make_unique<AnalyticsLog>()),
      app_metrica_(std::make_unique<AppMetrica>(*analytics_log_)),
      game_analytics_(std::make_unique<GameAnalytics>(*analytics_log_)) {
    Services* expected = nullptr;
    // Claims the single slot before any service is built. A second owner throws here and leaves
    // the first one registered.
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("only one services::Services at a time");
    online_.store(settings_.section("device").value("online", true));
    admob_ = std::make_unique<SandboxAdMob>(*this);
    max_ = std::make_unique<SandboxMax>(*this);
    // Bad words were refused when the settings were read (CheckKitSettings); what is left
    // here is valid.
    std::string error;
    ConsentSandboxSettings consent;
    ReadConsentSettings(settings_.section("consent"), consent, error);
    RemoteConfigSandboxSettings remote;
    ReadRemoteConfigSettings(settings_.section("remoteConfig"), remote, error);
    FirebaseSandboxSettings firebase;
    ReadFirebaseSettings(settings_.section("firebase"), firebase, error);
    consent_ = std::make_unique<ConsentService>(consent_jobs_, consent);
    remote_config_ = std::make_unique<RemoteConfigService>(remote_config_jobs_, remote);
    firebase_ = std::make_unique<FirebaseService>(firebase_jobs_, *analytics_log_, firebase);
    consent_->SetOnline(online_.load());
    remote_config_->SetOnline(online_.load());
    bool concurrent = false;
    ReadConcurrentCallbacks(settings_.section("threads"), concurrent, error);
    clock_.set_concurrent(concurrent);
}

Services::~Services() {
    // Joins the workers before anything is freed, so no job runs on a destroyed service.
    shutdown();
    admob_.reset();
    max_.reset();
    consent_.reset();
    remote_config_.reset();
    firebase_.reset();
    game_analytics_.reset();
    app_metrica_.reset();
    // Goes last because AppMetrica, GameAnalytics and Firebase were given references to it.
    analytics_log_.reset();  // writes what is pending, joins its writer
    Services* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Services* Services::current() {
    return g_current.load(std::memory_order_acquire);
}

void Services::step(double real_time, bool online) {
    // The connection state is set before the clock moves, so jobs due in this step already see it.
    // Completions are delivered after the advance, so those it produced need not wait a frame.
    set_online(online);
    consent_->SetOnline(online);
    remote_config_->SetOnline(online);
    clock_.advance_to(real_time);
    remote_config_->DeliverCompleted();
}

void Services::shutdown() {
    // The flag is set before the work, so the destructor's call after an explicit shutdown, or a
    // call from a callback below, returns at once.
    if (std::exchange(shut_down_, true)) return;
    clock_.close();  // 1
    admob_->stop();  // 2: ad networks first
    max_->stop();
    consent_jobs_.stop();
    remote_config_jobs_.stop();
    firebase_jobs_.stop();
    // The list is moved out first: a callback that calls at_shutdown() cannot disturb the loop,
    // but what it adds is not run.
    for (auto& [key, callback] : std::exchange(at_shutdown_, {}))  // 3
        if (callback) callback();
    analytics_log_->Flush();  // 4 (the writer is joined when the owner goes)
}

void Services::set_log_sink(LogSink sink) {
    log_sink_ = std::move(sink);
}

void Services::log(std::string_view line) const {
    if (log_sink_) log_sink_(line);
}

void Services::at_shutdown(std::string key, std::function<void()> callback) {
    // The first callback under a key stays; later ones are dropped.
    for (const auto& entry : at_shutdown_)
        if (entry.first == key) return;
    at_shutdown_.emplace_back(std::move(key), std::move(callback));
}

}  // namespace services
