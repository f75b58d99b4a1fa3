/*
 * Plays one ad network by turning requests and shows into delayed jobs on the sandbox clock. A
 * request takes its outcome from decide() and its connection count from connection(), and hands
 * both to answer() when the reply is due. A show gets a number that its reward and close jobs
 * carry, so a job that outlives its show does nothing. All jobs go through after(), which takes
 * mutex_ itself and so must be called with the lock released.
 */
#include "services/sandbox_ad_core.h"

#include <algorithm>
#include <utility>

#include "services/sandbox_settings.h"
#include "services/services.h"

namespace services {

using nlohmann::json;

const char* Name(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Fill:
            return "fill";
        case AdOutcome::NoFill:
            return "noFill";
        case AdOutcome::Network:
            return "network";
        case AdOutcome::Internal:
            return "internal";
        case AdOutcome::InvalidRequest:
            return "invalidRequest";
    }
    return "";
}

namespace {

// Compares against Name(), so the spellings for reading and logging cannot drift apart.
AdOutcome outcome_named(const std::string& name, AdOutcome otherwise) {
    for (AdOutcome o : {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::Network, AdOutcome::Internal,
                        AdOutcome::InvalidRequest})
        if (name == Name(o)) return o;
    return otherwise;
}

}  // namespace

// Missing keys keep the struct's defaults. Negative times are raised to 0 except skipAfter, where
// a negative value means the ad closes only at its end.
AdFormatSettings AdFormatSettings::From(const json& j) {
    AdFormatSettings s;
    s.loadDelay = std::max(0.0, j.value("loadDelay", s.loadDelay));
    s.fillRate = std::clamp(j.value("fillRate", s.fillRate), 0.0, 1.0);
    s.expiry = std::max(0.0, j.value("expiry", s.expiry));
    s.duration = std::max(0.0, j.value("duration", s.duration));
    s.skipAfter = j.value("skipAfter", s.skipAfter);
    s.refresh = std::max(0.0, j.value("refresh", s.refresh));
    s.revenue = j.value("revenue", s.revenue);
    s.error = outcome_named(j.value("error", std::string("noFill")), AdOutcome::NoFill);
    // The error is what a request gets when it does not fill, so "fill" makes no sense here and
    // becomes noFill.
    if (s.error == AdOutcome::Fill) s.error = AdOutcome::NoFill;
    // An unknown name in the sequence counts as noFill, while an entry that is not a string is
    // dropped and uses up no request.
    if (auto it = j.find("sequence"); it != j.end() && it->is_array())
        for (const json& o : *it)
            if (o.is_string()) s.sequence.push_back(outcome_named(o, AdOutcome::NoFill));
    s.showFailure = j.value("showFailure", false);
    s.paidMicros = j.value("paidMicros", 0LL);
    s.currency = j.value("currency", s.currency);
    s.networkName = j.value("networkName", s.networkName);
    s.waterfall = j.value("waterfall", s.waterfall);
    return s;
}

double FullScreenOnScreen::remaining(double now) const {
    return std::max(0.0, started + duration - now);
}

bool FullScreenOnScreen::can_close(double now) const {
    if (remaining(now) <= 0.0) return true;
    // The tiny margin absorbs rounding in the sums of seconds. An ad started at 10 with duration 5
    // can close from 12 when skipAfter is 2, and from 15 when it is -1.
    return skipAfter >= 0.0 && now + 1e-9 >= started + skipAfter;
}

// The service id is mixed into the seed so that networks sharing a run's seed draw different
// numbers. Members initialize in declaration order: prefix_ reads network_, not the moved-from
// argument, and worker_ comes last, so it is destroyed before the state its jobs use.
SandboxAdCore::SandboxAdCore(Services& owner, ServiceId id, std::string network,
                             std::string sectionName)
    : owner_(owner),
      service_(int(id)),
      network_(std::move(network)),
      prefix_("[Sandbox " + network_ + "] "),
      section_(owner.settings().section(sectionName)),
      viewer_(owner.settings().section("viewer")),
      random_(owner.seed() * 1000003u + std::uint64_t(service_)),
      worker_("sandbox-" + sectionName) {}

void SandboxAdCore::stop() {
    worker_.stop();
}

AdFormatSettings SandboxAdCore::settings(const std::string& format, const std::string& unit) const {
    // The contains() test is needed because operator[] on a const json must not be given a missing
    // key. A format without an entry starts from an empty object.
    const json base = section_.contains(format) ? section_[format] : json::object();
    return AdFormatSettings::From(
        SandboxSettings::with_overrides(base, section_.value("units", json::object()), unit));
}

double SandboxAdCore::draw_unit() {
    // The top 53 bits scaled by 2^-53 stay below 1, so a fillRate of 0 never fills. The caller
    // holds mutex_, which guards random_.
    return double(random_() >> 11) * 0x1p-53;
}

AdOutcome SandboxAdCore::decide(const std::string& format, const std::string& unit) {
    const AdFormatSettings s = settings(format, unit);
    std::lock_guard lock(mutex_);
    // Returning here, or for All and None below, uses up neither a sequence entry nor a random
    // draw.
    if (!owner_.online()) return AdOutcome::Network;
    switch (fill_) {
        case FillMode::All:
            return AdOutcome::Fill;
        case FillMode::None:
            return AdOutcome::NoFill;
        case FillMode::Random:
            return draw_unit() < 0.5 ? AdOutcome::Fill : AdOutcome::NoFill;
        case FillMode::Settings:
            break;
    }
    // A unit with a sequence of its own uses it; otherwise the format's, shared by its units.
    const bool own =
        section_.value("units", json::object()).value(unit, json::object()).contains("sequence");
    // The prefixes keep a unit and a format of the same name apart. With the sequence fill,
    // network, the first two requests take those outcomes and the third goes on to the fill rate.
    std::size_t& used = sequence_at_[own ? "unit:" + unit : "format:" + format];
    if (used < s.sequence.size()) return s.sequence[used++];
    if (s.fillRate >= 1.0) return AdOutcome::Fill;
    // With fillRate 0.3, a draw of 0.2 fills and one of 0.45 gives the configured error.
    return draw_unit() < s.fillRate ? AdOutcome::Fill : s.error;
}

std::string SandboxAdCore::personalisation() const {
    const std::optional<bool> consent = owner_.consent().StoredConsent();
    // A user who has not answered yet has no stored consent and adds nothing; only a stored
    // refusal does.
    return consent && !*consent ? " non-personalised (consent denied)" : "";
}

std::uint64_t SandboxAdCore::connection() const {
    return owner_.connection_drops();
}

AdOutcome SandboxAdCore::answer(AdOutcome decided, std::uint64_t connection) const {
    // Comparing drop counts also catches a connection that was lost and came back: a request sent
    // at count 2 and answered at 3 fails although the device is online.
    if (owner_.online() && owner_.connection_drops() == connection) return decided;
    if (decided != AdOutcome::Network) log("connection lost while a request was in flight");
    return AdOutcome::Network;
}

void SandboxAdCore::after(double delay, Job job) {
    std::uint64_t request;
    {
        // The lock covers only the numbering and is released before the clock is called.
        std::lock_guard lock(mutex_);
        request = next_request_++;
    }
    SandboxClock& clock = owner_.clock();
    clock.schedule(clock.now() + std::max(0.0, delay), service_, request, worker_, std::move(job));
}

double SandboxAdCore::now() const {
    return owner_.clock().now();
}

void SandboxAdCore::log(const std::string& line) const {
    owner_.log(prefix_ + line);
}

//------------------------------------------------------------------------------------------
// Banner views
//------------------------------------------------------------------------------------------
std::uint64_t SandboxAdCore::next_view_id() {
    std::lock_guard lock(mutex_);
    return next_view_++;
}

void SandboxAdCore::put_banner(const BannerOnScreen& banner) {
    std::lock_guard lock(mutex_);
    for (BannerOnScreen& b : banners_)
        if (b.id == banner.id) {
            // The collapsed flag belongs to the core, set by collapse(), so an update from the
            // front must not expand the banner again.
            const bool collapsed = b.collapsed;
            b = banner;
            b.collapsed = collapsed;
            return;
        }
    banners_.push_back(banner);
}

void SandboxAdCore::take_banner(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(banners_, [id](const BannerOnScreen& b) { return b.id == id; });
}

void SandboxAdCore::collapse(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (BannerOnScreen& b : banners_)
        if (b.id == id && !b.collapsed) {
            b.collapsed = true;
            log("collapse " + b.kind + " " + b.unit);
        }
}

//------------------------------------------------------------------------------------------
// Full-screen ads
//------------------------------------------------------------------------------------------
bool SandboxAdCore::show_full_screen(const std::string& format, const std::string& formatKey,
                                     const std::string& unit, const AdFormatSettings& s,
                                     FullScreenHooks hooks) {
    std::uint64_t show;
    {
        std::lock_guard lock(mutex_);
        if (full_) return false;
        // A show that will fail takes a number too, but leaves full_ empty and so does not block
        // the next one.
        show = ++show_;
        if (!s.showFailure) {
            // An ad counts as rewarded exactly when a reward hook was given.
            full_ = FullScreenOnScreen{
                network_, format, unit, now(), s.duration, s.skipAfter, bool(hooks.reward), false};
            // Copied, not moved, because the jobs below still read hooks after the lock is
            // released.
            hooks_ = hooks;
        }
    }
    if (s.showFailure) {
        log("show failed " + format + " " + unit);
        after(0.0, [failed = hooks.failed] {
            if (failed) failed("The ad could not be shown.");
        });
        return true;
    }
    log("show " + format + " " + unit);
    // These three jobs hold their own copies of the hooks, so they run even if the ad has closed
    // and hooks_ is empty by then.
    after(0.0, [opened = hooks.opened] {
        if (opened) opened();
    });
    after(0.0, [impression = hooks.impression] {
        if (impression) impression();
    });
    after(0.0, [paid = hooks.paid] {
        if (paid) paid();
    });
    if (hooks.reward)
        after(s.duration, [this, show, unit] {
            std::function<void()> reward;
            {
                std::lock_guard lock(mutex_);
                // The ad was closed early, or a later show has taken its place, so nothing is
                // granted.
                if (show_ != show || !full_) return;
                full_->rewardEarned = true;
                // Copied out so that the hook runs without mutex_ and may call back into the core.
                reward = hooks_.reward;
            }
            log("reward " + unit);
            if (reward) reward();
        });
    // The simulated viewer (headless); "script" leaves the close to a tap.
    const std::string mode = viewer_.value(formatKey, std::string("watch"));
    const double reaction = std::max(0.0, viewer_.value("reaction", 0.5));
    // Stays negative for any mode but the two below, and then no close is scheduled.
    double closeAt = -1.0;
    // With duration 5 and reaction 0.5 the close comes at 5.5, after the reward at 5.
    if (mode == "watch") closeAt = s.duration + reaction;
    if (mode == "closeEarly") {
        const double earliest = s.skipAfter >= 0.0 ? s.skipAfter : s.duration;
        // The viewer cannot beat the close button: with closeEarlyAfter 1, a skipAfter of 3 closes
        // at 3 and a skipAfter of 0 at 1.
        closeAt = std::max(earliest, viewer_.value("closeEarlyAfter", 1.0));
    }
    if (closeAt >= 0.0) after(closeAt, [this, show] { close_now(show); });
    return true;
}

bool SandboxAdCore::request_close() {
    std::uint64_t show;
    {
        std::lock_guard lock(mutex_);
        if (!full_ || !full_->can_close(now())) return false;
        show = show_;
    }
    // Two quick taps may both get here; the second job finds the show gone and returns.
    after(0.0, [this, show] { close_now(show); });
    return true;
}

void SandboxAdCore::close_now(std::uint64_t show) {
    std::function<void()> closed;
    std::string what;
    {
        std::lock_guard lock(mutex_);
        if (show_ != show || !full_) return;
        // Built before full_ is reset, since it reads the format, unit and reward state from it.
        what = full_->format + " " + full_->unit +
               (full_->rewarded && !full_->rewardEarned ? " (early, no reward)" : "");
        full_.reset();
        // Emptying hooks_ lets go of whatever the hooks captured. When closed() runs,
        // full_screen_up() is already false unless a new show has begun.
        closed = std::exchange(hooks_, {}).closed;
    }
    log("close " + what);
    if (closed) closed();
}

//------------------------------------------------------------------------------------------
// The SDK's start
//------------------------------------------------------------------------------------------
void SandboxAdCore::initialize(const std::string& line, double defaultDelay,
                               std::function<void()> then) {
    {
        std::lock_guard lock(mutex_);
        // initializing_ is never cleared, so a repeated call is ignored both during the delay and
        // after it, and its callback is dropped.
        if (initializing_) return;
        initializing_ = true;
    }
    log(line);
    after(section_.value("initDelay", defaultDelay), [this, then = std::move(then)] {
        {
            std::lock_guard lock(mutex_);
            // Set before then() runs, so the callback already sees initialized() return true.
            initialized_ = true;
        }
        log("initialized");
        if (then) then();
    });
}

bool SandboxAdCore::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

//------------------------------------------------------------------------------------------
// Status
//------------------------------------------------------------------------------------------
AdScreen SandboxAdCore::screen() const {
    std::lock_guard lock(mutex_);
    return {banners_, full_};
}

void SandboxAdCore::screen(AdScreen& out) const {
    // One lock for both copies keeps banners and full-screen ad from the same moment.
    std::lock_guard lock(mutex_);
    out.banners = banners_;  // element-wise: strings keep their storage
    out.fullScreen = full_;
}

bool SandboxAdCore::full_screen_up() const {
    std::lock_guard lock(mutex_);
    return full_.has_value();
}

void SandboxAdCore::set_fill_mode(FillMode mode) {
    std::lock_guard lock(mutex_);
    // Takes effect from the next decide(); requests already decided keep their outcome.
    fill_ = mode;
}

FillMode SandboxAdCore::fill_mode() const {
    std::lock_guard lock(mutex_);
    return fill_;
}

}  // namespace services
