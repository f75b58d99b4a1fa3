// sandbox_ad_core.h - what the two sandbox ad networks share: fill decisions, the clock,
// banner views, the full-screen ad on screen and the simulated viewer.
//
// A network front (sandbox_admob.h, sandbox_max.h) gives it the SDK's shape; the core does
// the work. Its state is under one lock; callbacks are taken out under the lock and called
// after it is released, always on the network's worker thread, in jobs the sandbox clock
// delivers (see sandbox_clock.h). Status queries (screen(), ready flags) are safe from any
// thread. Requests are made on the driver's (main) thread, so the fill draws (seeded by the
// run's seed and the network) come in request order and every run is the same.
//
// The full-screen timeline, from a show at time t (one ad at a time):
//   t          opened, impression, paid (or failed-to-show with showFailure)
//   t+duration the countdown ends; a rewarded ad grants its reward
//   close      when the viewer closes (headless: see "viewer" in sandbox_ad_settings.h) or
//              the close button is tapped (request_close; it works from t+skipAfter, and a
//              skipAfter of -1 means only at the end); a rewarded ad closed before the end
//              grants nothing
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "services/sandbox_clock.h"

namespace services {

class Services;
enum class ServiceId : int;

// What a request ends in.
enum class AdOutcome { Fill, NoFill, Network, Internal, InvalidRequest };
const char* Name(AdOutcome outcome);  // "fill", "noFill", "network", "internal", "invalidRequest"

// The F key's fill override: the settings, or every request filling, none, half at random.
enum class FillMode { Settings, All, None, Random };

// One format's settings, merged from the format's entry and the ad unit's overrides.
struct AdFormatSettings {
    double loadDelay = 0.5, fillRate = 1.0, expiry = 0.0, duration = 5.0, skipAfter = 0.0;
    double refresh = 0.0, revenue = 0.0;
    AdOutcome error = AdOutcome::NoFill;
    std::vector<AdOutcome> sequence;
    bool showFailure = false;
    long long paidMicros = 0;
    std::string currency = "USD", networkName, waterfall;
    static AdFormatSettings From(const nlohmann::json& j);
};

// A banner view as the screen shows it.
struct BannerOnScreen {
    std::uint64_t id = 0;
    std::string network;  // "AdMob", "MAX"
    std::string kind;     // "Banner", "MREC", "Collapsible"
    std::string unit;
    int position = 1;           // the network's own position number
    int width = 0, height = 0;  // -1 width: the whole screen's width
    bool collapsed = false;     // a collapsible banner after its collapse button
};

// The full-screen ad as the screen shows it.
struct FullScreenOnScreen {
    std::string network, format, unit;  // format: "Interstitial", "Rewarded", "App open"
    double started = 0.0, duration = 0.0, skipAfter = 0.0;
    bool rewarded = false, rewardEarned = false;
    double remaining(double now) const;  // seconds of countdown left
    bool can_close(double now) const;    // the close button works
};

struct AdScreen {
    std::vector<BannerOnScreen> banners;  // visible ones, in creation order
    std::optional<FullScreenOnScreen> fullScreen;
};

class SandboxAdCore {
  public:
    struct FullScreenHooks {
        std::function<void()> opened, impression, paid, closed, reward;
        std::function<void(const std::string&)> failed;
    };

    SandboxAdCore(Services& owner, ServiceId id, std::string network, std::string sectionName);
    SandboxAdCore(const SandboxAdCore&) = delete;
    SandboxAdCore& operator=(const SandboxAdCore&) = delete;

    //--------------------------------------------------------------------------------------
    // The SDK's start
    //--------------------------------------------------------------------------------------
    // Main thread; once (later calls do nothing): logs line, then after the section's
    // "initDelay" (defaultDelay without one) the network is initialized, logs "initialized"
    // and calls then on the worker.
    void initialize(const std::string& line, double defaultDelay, std::function<void()> then);
    bool initialized() const;  // any thread

    //--------------------------------------------------------------------------------------
    // Requests and jobs
    //--------------------------------------------------------------------------------------
    AdFormatSettings settings(const std::string& format, const std::string& unit) const;
    // The outcome of the next request for unit (main thread): offline is a network error,
    // then the fill override, the unit's or format's sequence, the fill rate.
    AdOutcome decide(const std::string& format, const std::string& unit);
    // The connection a request goes out on (main thread, with decide), and what the request
    // comes back with when its answer is due (worker): the network's own error when the
    // device is offline by then or the connection dropped while it was in flight.
    std::uint64_t connection() const;
    // What a request's log line adds for the user's consent: " non-personalised (consent
    // denied)" once the user has said no on the consent form, as the SDKs then serve
    // non-personalised ads only; "" otherwise.
    std::string personalisation() const;
    AdOutcome answer(AdOutcome decided, std::uint64_t connection) const;
    void after(double delay, Job job);  // a job on the network's worker, delay from now
    double now() const;
    void log(const std::string& line) const;  // "[Sandbox AdMob] " + line
    std::mutex& mutex() const { return mutex_; }
    void stop();  // joins the worker

    //--------------------------------------------------------------------------------------
    // Banner views (the id is the view's; its state lives in the front)
    //--------------------------------------------------------------------------------------
    void put_banner(const BannerOnScreen& banner);  // shown or updated
    void take_banner(std::uint64_t id);             // hidden or gone
    void collapse(std::uint64_t id);                // the collapse button
    std::uint64_t next_view_id();

    //--------------------------------------------------------------------------------------
    // Full-screen ads
    //--------------------------------------------------------------------------------------
    // Main thread. False (and nothing scheduled) when another full-screen ad is up.
    bool show_full_screen(const std::string& format, const std::string& formatKey,
                          const std::string& unit, const AdFormatSettings& s,
                          FullScreenHooks hooks);
    bool request_close();  // the close button: true when it works now

    //--------------------------------------------------------------------------------------
    // Status (any thread)
    //--------------------------------------------------------------------------------------
    AdScreen screen() const;
    void screen(AdScreen& out) const;  // the same into out, reusing its storage
    bool full_screen_up() const;
    void set_fill_mode(FillMode mode);
    FillMode fill_mode() const;
    const std::string& network() const { return network_; }

  private:
    void close_now(std::uint64_t show);  // worker: the close of show `show`

    Services& owner_;
    int service_;
    std::string network_, prefix_;
    nlohmann::json section_, viewer_;
    mutable std::mutex mutex_;
    std::mt19937_64 random_;
    double draw_unit();  // uniform in [0, 1), the same on every C++ library (53 random bits)
    std::map<std::string, std::size_t> sequence_at_;  // per format or unit: outcomes used
    std::vector<BannerOnScreen> banners_;
    std::optional<FullScreenOnScreen> full_;
    FullScreenHooks hooks_;
    std::uint64_t show_ = 0;  // number of the current show
    std::uint64_t next_request_ = 1, next_view_ = 1;
    FillMode fill_ = FillMode::Settings;
    bool initializing_ = false, initialized_ = false;
    Worker worker_;
};

}  // namespace services
