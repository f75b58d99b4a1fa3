/*
 * Simulates an ad network behind static SDK-style calls. The statics look up the current owner's
 * SandboxMax and forward to it, or do nothing when there is no owner. A load fixes its decision at
 * request time, then a delayed job turns it into an outcome, updates the banner or unit and raises
 * the event. The start data, banners and full-screen units are shared between the calling thread
 * and those jobs under the core's mutex, which is released before events are raised, so a handler
 * can call the SDK again.
 */
#include "services/sandbox_max.h"

#include <utility>

#include "services/services.h"

namespace services {

namespace {

// Looked up afresh on each call, so no pointer to an owner is kept here; callers must handle null.
SandboxMax* network() {
    Services* owner = Services::current();
    return owner ? &owner->max() : nullptr;
}

// Anything without a case of its own becomes "No fill", a Fill included, so callers ask only after
// ruling out Fill.
max::ErrorInfo error_of(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Network:
            return {-1000, "Network error"};
        case AdOutcome::Internal:
            return {-1, "Internal error"};
        case AdOutcome::InvalidRequest:
            return {-5001, "Invalid request"};
        default:
            return {204, "No fill"};
    }
}

// Both arrays share their index with units_: 0 is interstitial, 1 is rewarded. The first holds the
// wording for log lines, the second the format key the core uses to decide and to find settings.
const char* kinds[] = {"Interstitial", "Rewarded"};
const char* keys[] = {"interstitial", "rewarded"};

}  // namespace

SandboxMax::SandboxMax(Services& owner) : core_(owner, ServiceId::Max, "MAX", "max") {}

void SandboxMax::stop() {
    core_.stop();
}

SandboxMax::Start SandboxMax::start() const {
    std::lock_guard lock(core_.mutex());
    return start_;
}

bool SandboxMax::initialized() const {
    return core_.initialized();
}

// The change runs under the mutex and before this returns. It must therefore not call anything
// that takes the same mutex, and it may capture the caller's locals by reference.
void SandboxMax::set_start(const std::function<void(Start&)>& change) {
    std::lock_guard lock(core_.mutex());
    change(start_);
}

void SandboxMax::initialize() {
    std::string key;
    {
        std::lock_guard lock(core_.mutex());
        // Copied out so that the core is called without the lock. An empty key only changes the
        // log text; initialization goes ahead.
        key = start_.sdkKey;
    }
    core_.initialize("initialize" + std::string(key.empty() ? " without an SDK key" : ""), 0.4,
                     [this] { events_.OnSdkInitializedEvent.Raise(); });
}

// Both waterfall names get the same setting, and an empty setting leaves the waterfall missing.
// Placement is not filled in.
max::AdInfo SandboxMax::info(const std::string& format, const std::string& unit,
                             const AdFormatSettings& s) const {
    max::AdInfo i;
    i.AdUnitIdentifier = unit;
    i.AdFormat = format;
    i.NetworkName = s.networkName;
    i.Revenue = s.revenue;
    if (!s.waterfall.empty()) i.Waterfall = max::WaterfallInfo{s.waterfall, s.waterfall};
    return i;
}

//------------------------------------------------------------------------------------------
// Banners
//------------------------------------------------------------------------------------------
void SandboxMax::create_banner(const std::string& unit, max::BannerPosition position) {
    std::uint64_t generation;
    {
        std::lock_guard lock(core_.mutex());
        // Creating a unit that already exists does nothing: its position, visibility and load
        // state stay, and no new request goes out.
        if (banners_.count(unit)) return;
    }
    const std::uint64_t id = core_.next_view_id();
    {
        std::lock_guard lock(core_.mutex());
        Banner& b = banners_[unit];
        b.id = id;
        b.position = position;
        generation = ++b.generation;
    }
    // The first request goes out at once, while the banner is still hidden; showing it is a
    // separate step.
    load_banner(unit, generation, false);
}

void SandboxMax::load_banner(const std::string& unit, std::uint64_t generation, bool refresh) {
    core_.log(std::string(refresh ? "refresh Banner " : "request Banner ") + unit +
              core_.personalisation());
    // The decision, the connection and the settings are taken now and travel by value into the
    // job, so a settings change during the delay does not affect this request.
    const AdOutcome decided = core_.decide("banner", unit);
    const std::uint64_t connection = core_.connection();
    const AdFormatSettings s = core_.settings("banner", unit);
    core_.after(s.loadDelay, [this, unit, generation, decided, connection, s] {
        const AdOutcome outcome = core_.answer(decided, connection);
        bool paid = false, again = false;
        {
            std::lock_guard lock(core_.mutex());
            auto it = banners_.find(unit);
            // If the banner has been destroyed meanwhile, the answer is dropped: no event is
            // raised and the refresh cycle ends.
            if (it == banners_.end() || it->second.generation != generation) return;
            // Only a fill changes the banner, so a failed refresh leaves the earlier ad on screen.
            // Revenue is paid only if the banner is visible at this moment; showing it later does
            // not make up for it.
            if (outcome == AdOutcome::Fill) {
                it->second.loaded = true;
                paid = it->second.visible;
            }
            // Does not depend on the outcome, so a failed load is retried too. The wait counts
            // from the answer: with loadDelay 0.5 and refresh 30, a request at 0 is answered at
            // 0.5 and the next goes out at 30.5.
            again = it->second.refreshing && s.refresh > 0.0;
        }
        const max::AdInfo i = info("BANNER", unit, s);
        if (outcome == AdOutcome::Fill) {
            core_.log("fill Banner " + unit);
            // The screen is updated before the event, so a handler already finds the banner in
            // place.
            follow_banner(unit);
            events_.Banner.OnAdLoadedEvent.Raise(unit, i);
            if (paid) events_.Banner.OnAdRevenuePaidEvent.Raise(unit, i);
        } else {
            const max::ErrorInfo e = error_of(outcome);
            core_.log("no fill Banner " + unit + ": " + e.Message);
            events_.Banner.OnAdLoadFailedEvent.Raise(unit, e);
        }
        if (again)
            core_.after(s.refresh, [this, unit, generation] {
                {
                    // Checked again because the banner can be destroyed during the wait; otherwise
                    // a request would go out for a unit that no longer exists.
                    std::lock_guard lock(core_.mutex());
                    auto it = banners_.find(unit);
                    if (it == banners_.end() || it->second.generation != generation) return;
                }
                load_banner(unit, generation, true);
            });
    });
}

// Brings the screen in line with the stored state, and can be called after any change to it. A
// banner needs both a fill and visibility, so it does not matter which comes first. The state is
// copied under the lock and the core called after it. A banner that was not up also takes the
// take_banner path, so that call must accept such an id.
void SandboxMax::follow_banner(const std::string& unit) {
    BannerOnScreen on;
    bool show = false;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(core_.mutex());
        auto it = banners_.find(unit);
        if (it == banners_.end()) return;
        const Banner& b = it->second;
        id = b.id;
        show = b.visible && b.loaded;
        // A width that was never set is passed on as -1, and a set one loses its fraction: 320.7
        // becomes 320.
        on = {b.id, "MAX", "Banner", unit, int(b.position), b.width > 0.0f ? int(b.width) : -1,
              50,   false};
    }
    if (show)
        core_.put_banner(on);
    else
        core_.take_banner(id);
}

// Only one refresh chain may run per banner, so a repeated call returns early. While the first
// request is in flight nothing is scheduled here; its answer sees the refreshing flag and starts
// the cycle. A unit that has not been created is ignored and the wish is not remembered.
void SandboxMax::banner_refresh(const std::string& unit) {
    bool start = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(core_.mutex());
        auto it = banners_.find(unit);
        if (it == banners_.end() || it->second.refreshing) return;
        it->second.refreshing = true;
        // A banner that has already answered starts its refresh cycle now.
        start = it->second.loaded;
        generation = it->second.generation;
    }
    if (start) {
        const double refresh = core_.settings("banner", unit).refresh;
        if (refresh > 0.0)
            core_.after(refresh, [this, unit, generation] {
                {
                    std::lock_guard lock(core_.mutex());
                    auto it = banners_.find(unit);
                    if (it == banners_.end() || it->second.generation != generation) return;
                }
                load_banner(unit, generation, true);
            });
    }
}

void SandboxMax::banner_extra(const std::string& unit, const std::string& key,
                              const std::string& value) {
    std::lock_guard lock(core_.mutex());
    if (auto it = banners_.find(unit); it != banners_.end()) it->second.extras[key] = value;
}

// Returns a copy. An unknown unit and one without extras both give an empty map.
std::map<std::string, std::string> SandboxMax::banner_extras(const std::string& unit) const {
    std::lock_guard lock(core_.mutex());
    auto it = banners_.find(unit);
    return it == banners_.end() ? std::map<std::string, std::string>{} : it->second.extras;
}

// The inner block ends the lock before follow_banner, which takes the same mutex itself.
void SandboxMax::banner_width(const std::string& unit, float width) {
    {
        std::lock_guard lock(core_.mutex());
        if (auto it = banners_.find(unit); it != banners_.end()) it->second.width = width;
    }
    follow_banner(unit);
}

float SandboxMax::banner_width(const std::string& unit) const {
    std::lock_guard lock(core_.mutex());
    auto it = banners_.find(unit);
    return it == banners_.end() ? 0.0f : it->second.width;
}

// Hiding keeps the fill, so showing again needs no new request. The refresh cycle also runs on
// while the banner is hidden.
void SandboxMax::banner_visible(const std::string& unit, bool visible) {
    {
        std::lock_guard lock(core_.mutex());
        auto it = banners_.find(unit);
        if (it == banners_.end()) return;
        it->second.visible = visible;
    }
    follow_banner(unit);
}

void SandboxMax::destroy_banner(const std::string& unit) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(core_.mutex());
        auto it = banners_.find(unit);
        if (it == banners_.end()) return;
        // The id is saved before the entry goes, because follow_banner returns early for an erased
        // unit and could not take the banner off the screen.
        id = it->second.id;
        banners_.erase(it);
    }
    core_.take_banner(id);
}

//------------------------------------------------------------------------------------------
// Interstitials and rewarded ads
//------------------------------------------------------------------------------------------
void SandboxMax::load(bool rewarded, const std::string& unit) {
    const int k = rewarded ? 1 : 0;
    {
        std::lock_guard lock(core_.mutex());
        // The first load creates the unit. The flag is tested and set under one lock, so a unit
        // has at most one request in flight, while other units load independently.
        Unit& u = units_[k][unit];
        if (u.loading) {
            core_.log(std::string("load ignored ") + kinds[k] + " " + unit + ": one is in flight");
            return;
        }
        u.loading = true;
    }
    core_.log(std::string("request ") + kinds[k] + " " + unit + core_.personalisation());
    const AdOutcome decided = core_.decide(keys[k], unit);
    const std::uint64_t connection = core_.connection();
    const AdFormatSettings s = core_.settings(keys[k], unit);
    core_.after(s.loadDelay, [this, k, unit, decided, connection, s] {
        const AdOutcome outcome = core_.answer(decided, connection);
        {
            std::lock_guard lock(core_.mutex());
            Unit& u = units_[k][unit];
            // Cleared before the event is raised, so a handler can start the next load from inside
            // it.
            u.loading = false;
            u.ready = outcome == AdOutcome::Fill;
            // An answer at 12.5 with an expiry of 3600 gives 3612.5; an expiry of 0 stores 0,
            // which ready() takes as no limit.
            u.expiresAt = s.expiry > 0.0 ? core_.now() + s.expiry : 0.0;
        }
        max::Callbacks::FullScreenEvents& ev = k ? events_.Rewarded : events_.Interstitial;
        if (outcome == AdOutcome::Fill) {
            core_.log(std::string("fill ") + kinds[k] + " " + unit);
            ev.OnAdLoadedEvent.Raise(unit, info(k ? "REWARDED" : "INTER", unit, s));
        } else {
            const max::ErrorInfo e = error_of(outcome);
            core_.log(std::string("no fill ") + kinds[k] + " " + unit + ": " + e.Message);
            ev.OnAdLoadFailedEvent.Raise(unit, e);
        }
    });
}

// Expiry is worked out on each question; no job clears the flag. An ad that expires at 3612.5 is
// no longer ready at exactly that time. Using find keeps a mere question from creating a unit.
bool SandboxMax::ready(bool rewarded, const std::string& unit) const {
    const double now = core_.now();
    std::lock_guard lock(core_.mutex());
    auto it = units_[rewarded ? 1 : 0].find(unit);
    if (it == units_[rewarded ? 1 : 0].end()) return false;
    const Unit& u = it->second;
    return u.ready && (u.expiresAt <= 0.0 || now < u.expiresAt);
}

void SandboxMax::show(bool rewarded, const std::string& unit) {
    const int k = rewarded ? 1 : 0;
    const AdFormatSettings s = core_.settings(keys[k], unit);
    // Built once, so the events of this showing carry the same information even if the settings
    // change while the ad is up.
    const max::AdInfo i = info(rewarded ? "REWARDED" : "INTER", unit, s);
    // The hooks and delayed jobs keep this pointer into events_, so this object must outlive them.
    max::Callbacks::FullScreenEvents* ev = rewarded ? &events_.Rewarded : &events_.Interstitial;
    auto fail = [ev, unit, i](const std::string& message) {
        ev->OnAdDisplayFailedEvent.Raise(unit, max::ErrorInfo{-23, message}, i);
    };
    if (!ready(rewarded, unit)) {
        core_.log(std::string("show refused ") + kinds[k] + " " + unit + ": not ready");
        // The failure goes through a job with no delay instead of being raised here, so the
        // handler does not run inside the caller's show call.
        core_.after(0.0, [fail] { fail("The ad is not ready."); });
        return;
    }
    {
        std::lock_guard lock(core_.mutex());
        // Spent before the core is asked, so one load allows one attempt: after a refusal because
        // another ad is up, the unit needs a new load as well.
        units_[k][unit].ready = false;
    }
    SandboxAdCore::FullScreenHooks hooks;
    hooks.opened = [ev, unit, i] { ev->OnAdDisplayedEvent.Raise(unit, i); };
    hooks.paid = [ev, unit, i] { ev->OnAdRevenuePaidEvent.Raise(unit, i); };
    hooks.closed = [ev, unit, i] { ev->OnAdHiddenEvent.Raise(unit, i); };
    // Interstitials leave this hook unset, so they have no reward to raise.
    if (rewarded)
        hooks.reward = [ev, unit, i] { ev->OnAdReceivedRewardEvent.Raise(unit, max::Reward{}, i); };
    hooks.failed = fail;
    if (!core_.show_full_screen(kinds[k], keys[k], unit, s, hooks)) {
        core_.log(std::string("show refused ") + kinds[k] + " " + unit + ": another ad is up");
        core_.after(0.0, [fail] { fail("Another ad is being shown."); });
    }
}

//------------------------------------------------------------------------------------------
// The SDK's statics
//------------------------------------------------------------------------------------------
namespace max {

// Subscriptions made without an owner go to one shared set that lives until the program ends. They
// are not carried over to a later owner, so subscribe once the owner exists.
Callbacks& MaxSdk::Events() {
    if (SandboxMax* net = network()) return net->events();
    static Callbacks detached;
    return detached;
}

void MaxSdk::SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) {
    // Moving from the parameter by reference works because set_start runs the change before it
    // returns.
    if (SandboxMax* net = network())
        net->set_start([&](SandboxMax::Start& s) { s.testDevices = std::move(ids); });
}
void MaxSdk::SetVerboseLogging(bool on) {
    if (SandboxMax* net = network()) net->set_start([&](SandboxMax::Start& s) { s.verbose = on; });
}
void MaxSdk::SetHasUserConsent(bool consent) {
    if (SandboxMax* net = network())
        net->set_start([&](SandboxMax::Start& s) { s.hasUserConsent = consent; });
}
void MaxSdk::SetSdkKey(std::string key) {
    if (SandboxMax* net = network())
        net->set_start([&](SandboxMax::Start& s) { s.sdkKey = std::move(key); });
}
void MaxSdk::InitializeSdk() {
    if (SandboxMax* net = network()) net->initialize();
}
bool MaxSdk::IsInitialized() {
    SandboxMax* net = network();
    // Without an owner this stays false, the same answer as before initialization.
    return net && net->initialized();
}

void MaxSdk::CreateBanner(const std::string& unit, BannerPosition position) {
    if (SandboxMax* net = network()) net->create_banner(unit, position);
}
void MaxSdk::StartBannerAutoRefresh(const std::string& unit) {
    if (SandboxMax* net = network()) net->banner_refresh(unit);
}
void MaxSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) {
    if (SandboxMax* net = network()) net->banner_extra(unit, key, value);
}
// The colour is accepted and ignored.
void MaxSdk::SetBannerBackgroundColor(const std::string&, std::uint32_t) {}
void MaxSdk::SetBannerWidth(const std::string& unit, float width) {
    if (SandboxMax* net = network()) net->banner_width(unit, width);
}
// Has an effect only after CreateBanner; showing an unknown unit is not remembered for later.
void MaxSdk::ShowBanner(const std::string& unit) {
    if (SandboxMax* net = network()) net->banner_visible(unit, true);
}
void MaxSdk::HideBanner(const std::string& unit) {
    if (SandboxMax* net = network()) net->banner_visible(unit, false);
}
// A unit created again after this starts hidden, without its old width or extras, and with
// auto-refresh off.
void MaxSdk::DestroyBanner(const std::string& unit) {
    if (SandboxMax* net = network()) net->destroy_banner(unit);
}

void MaxSdk::LoadInterstitial(const std::string& unit) {
    if (SandboxMax* net = network()) net->load(false, unit);
}
bool MaxSdk::IsInterstitialReady(const std::string& unit) {
    SandboxMax* net = network();
    return net && net->ready(false, unit);
}
void MaxSdk::ShowInterstitial(const std::string& unit) {
    if (SandboxMax* net = network()) net->show(false, unit);
}
void MaxSdk::LoadRewardedAd(const std::string& unit) {
    if (SandboxMax* net = network()) net->load(true, unit);
}
bool MaxSdk::IsRewardedAdReady(const std::string& unit) {
    SandboxMax* net = network();
    return net && net->ready(true, unit);
}
// Without an owner not even a display failure is raised, so a caller must not count on an answer.
void MaxSdk::ShowRewardedAd(const std::string& unit) {
    if (SandboxMax* net = network()) net->show(true, unit);
}

}  // namespace max

}  // namespace services
