#include "services/services.h"

#include <utility>

#include "services/sandbox_admob.h"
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
      app_metrica_(std::make_unique<AppMetrica>()) {
    Services* expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("only one services::Services at a time");
    online_.store(settings_.section("device").value("online", true));
    admob_ = std::make_unique<SandboxAdMob>(*this);
    max_ = std::make_unique<SandboxMax>(*this);
}

Services::~Services() {
    shutdown();
    admob_.reset();
    max_.reset();
    app_metrica_.reset();  // writes what is pending, joins its writer
    Services* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Services* Services::current() {
    return g_current.load(std::memory_order_acquire);
}

void Services::step(double real_time, bool online) {
    set_online(online);
    clock_.advance_to(real_time);
}

void Services::shutdown() {
    if (std::exchange(shut_down_, true)) return;
    clock_.close();  // 1
    admob_->stop();  // 2: ad networks first
    max_->stop();
    for (auto& [key, callback] : std::exchange(at_shutdown_, {}))  // 3
        if (callback) callback();
    app_metrica_->Flush();  // 4 (the writer is joined when the owner goes)
}

void Services::set_log_sink(LogSink sink) {
    log_sink_ = std::move(sink);
}

void Services::log(std::string_view line) const {
    if (log_sink_) log_sink_(line);
}

void Services::at_shutdown(std::string key, std::function<void()> callback) {
    for (const auto& entry : at_shutdown_)
        if (entry.first == key) return;
    at_shutdown_.emplace_back(std::move(key), std::move(callback));
}

}  // namespace services
