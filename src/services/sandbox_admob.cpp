/*
 * Simulates an AdMob-like ad network on top of SandboxAdCore, which supplies outcomes, delays,
 * logging and the screen. A static call finds the current owner's network; a load settles its
 * decision and settings at once, then a delayed job turns them into a fill or an error and calls
 * back. Ads and banner views keep their data in a shared State with its own mutex, so jobs can
 * hold it after the ad object is gone. The epoch in that State ties it to the owner it was made
 * under. Handlers are copied under the lock and called outside it.
 */
#include "services/sandbox_admob.h"

#include <mutex>
#include <utility>

#include "services/services.h"

namespace services {

namespace {

// Each extra becomes " key=value" with a leading space, so the text can be appended straight to a
// log line and is empty without extras. The map sorts by key: npa=0 and collapsible=bottom give "
// collapsible=bottom npa=0".
std::string extras_text(const admob::AdRequest& request) {
    std::string s;
    for (const auto& [key, value] : request.extras) s += " " + key + "=" + value;
    return s;
}

admob::AdError error_of(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Network:
            return {admob::ErrorCode::NetworkError, "Network error."};
        case AdOutcome::Internal:
            return {admob::ErrorCode::InternalError, "Internal error."};
        case AdOutcome::InvalidRequest:
            return {admob::ErrorCode::InvalidRequest, "Invalid request."};
        // Callers come here only when the outcome is not Fill, so whatever has no case of its own
        // is reported as no fill.
        default:
            return {admob::ErrorCode::NoFill, "No fill."};
    }
}

// The owner's AdMob when `epoch` is still the owner's, else null.
SandboxAdMob* network(std::uint64_t epoch) {
    // An ad made under an earlier owner gets null even when a new owner is in place, so it cannot
    // act on the new owner's core.
    Services* owner = Services::current();
    return owner && owner->epoch() == epoch ? &owner->admob() : nullptr;
}

// For the static entry points, which have no ad yet and so take whichever owner is current.
SandboxAdMob* network() {
    Services* owner = Services::current();
    return owner ? &owner->admob() : nullptr;
}

std::uint64_t current_epoch() {
    Services* owner = Services::current();
    return owner ? owner->epoch() : 0;
}

}  // namespace

//------------------------------------------------------------------------------------------
// The network
//------------------------------------------------------------------------------------------
SandboxAdMob::SandboxAdMob(Services& owner)
    : owner_(owner), core_(owner, ServiceId::AdMob, "AdMob", "admob") {}

void SandboxAdMob::stop() {
    core_.stop();
}

bool SandboxAdMob::initialized() const {
    return core_.initialized();
}

void SandboxAdMob::initialize(std::function<void()> onComplete) {
    core_.initialize("initialize", 0.3, std::move(onComplete));
}

void SandboxAdMob::set_request_configuration(const admob::RequestConfiguration& c) {
    std::lock_guard lock(core_.mutex());
    configuration_ = c;
}

admob::RequestConfiguration SandboxAdMob::request_configuration() const {
    std::lock_guard lock(core_.mutex());
    return configuration_;
}

std::uint64_t SandboxAdMob::subscribe_app_state(std::function<void(admob::AppState)> handler) {
    std::lock_guard lock(core_.mutex());
    // The token is stored first and incremented on return: the first subscriber gets 1, the next
    // 2. Zero is never handed out.
    app_state_.emplace_back(next_token_, std::move(handler));
    return next_token_++;
}

void SandboxAdMob::unsubscribe_app_state(std::uint64_t token) {
    std::lock_guard lock(core_.mutex());
    std::erase_if(app_state_, [token](const auto& e) { return e.first == token; });
}

void SandboxAdMob::app_state_changed(admob::AppState state) {
    // The handler list is read when the job runs, not when the state changed, so a handler
    // subscribed in between is called too.
    core_.after(0.0, [this, state] {
        std::vector<std::function<void(admob::AppState)>> handlers;
        {
            std::lock_guard lock(core_.mutex());
            for (const auto& e : app_state_) handlers.push_back(e.second);
        }
        // Called without the lock, because a handler may subscribe or unsubscribe, and both take
        // the same mutex. One that is removed after the copy was made still gets this call.
        for (const auto& h : handlers)
            if (h) h(state);
    });
}

//------------------------------------------------------------------------------------------
// Full-screen ads
//------------------------------------------------------------------------------------------
struct admob::FullScreenAd::State {
    // The fields from here to expiresAt are filled in by load before the state is handed out and
    // do not change afterwards, so ShowWithReward reads them without the lock. The mutex guards
    // the two flags and the handlers; keep it that way when adding a field that changes later.
    std::uint64_t epoch = 0;
    SandboxAdMob::Kind kind = SandboxAdMob::Kind::Interstitial;
    std::string unit, key, name;  // settings key ("rewarded"), shown name ("Rewarded")
    AdFormatSettings settings;
    double expiresAt = 0.0;  // 0: never
    mutable std::mutex mutex;
    bool shown = false, destroyed = false;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression, opened, closed;
    std::function<void(const AdError&)> failed;
};

void SandboxAdMob::load(Kind kind, const std::string& unit, const admob::AdRequest& request,
                        std::function<void(std::shared_ptr<admob::FullScreenAd::State>,
                                           std::optional<admob::LoadAdError>)>
                            done) {
    // Both tables are indexed by the Kind value, so their order must match the enum: Interstitial,
    // Rewarded, AppOpen.
    static const char* keys[] = {"interstitial", "rewarded", "appOpen"};
    static const char* names[] = {"Interstitial", "Rewarded", "App open"};
    const std::string key = keys[int(kind)];
    const std::string name = names[int(kind)];
    core_.log("request " + name + " " + unit + extras_text(request) + core_.personalisation());
    // Outcome, connection and settings are taken at request time and carried into the job by
    // value. A settings change during the load delay therefore affects the next load, not this
    // one.
    const AdOutcome decided = core_.decide(key, unit);
    const std::uint64_t connection = core_.connection();
    const AdFormatSettings s = core_.settings(key, unit);
    const std::uint64_t epoch = owner_.epoch();
    core_.after(s.loadDelay, [this, kind, key, name, unit, s, decided, connection, epoch,
                              done = std::move(done)] {
        const AdOutcome outcome = core_.answer(decided, connection);
        if (outcome != AdOutcome::Fill) {
            const admob::AdError error = error_of(outcome);
            core_.log("no fill " + name + " " + unit + ": " + error.message);
            // The callback gets either a state or an error: null with an error here, a state with
            // nullopt on a fill.
            if (done) done(nullptr, error);
            return;
        }
        auto state = std::make_shared<admob::FullScreenAd::State>();
        state->epoch = epoch;
        state->kind = kind;
        state->unit = unit;
        state->key = key;
        state->name = name;
        state->settings = s;
        // The lifetime counts from the fill, not from the request. With a fill at 100 and an
        // expiry of 60 the ad expires at 160; an expiry of zero or less stores 0, which CanShowAd
        // takes as no limit.
        state->expiresAt = s.expiry > 0.0 ? core_.now() + s.expiry : 0.0;
        core_.log("fill " + name + " " + unit);
        if (done) done(state, std::nullopt);
    });
}

bool admob::FullScreenAd::CanShowAd() const {
    if (!state_ || !network(state_->epoch)) return false;
    // The clock is read before the state's lock is taken, so the core is not called with that lock
    // held.
    const double now = network(state_->epoch)->core().now();
    std::lock_guard lock(state_->mutex);
    // The limit itself is already too late: an ad with expiresAt 160 can be shown at 159.9 but not
    // at 160.
    return !state_->destroyed && !state_->shown &&
           (state_->expiresAt <= 0.0 || now < state_->expiresAt);
}

void admob::FullScreenAd::Destroy() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    // Only marks the ad, so that a later show is refused. It does not take a showing ad off the
    // screen, and the handlers stay in place for its remaining events.
    state_->destroyed = true;
}

const std::string& admob::FullScreenAd::AdUnitId() const {
    // Gives the returned reference something to point to when there is no state. Otherwise it
    // points into the state and is valid only as long as that lives.
    static const std::string none;
    return state_ ? state_->unit : none;
}

// This and the other handler setters need a non-null state, which load_as provides by creating an
// ad only for a fill. Setting a handler replaces the former one, and an empty function turns the
// event off.
void admob::FullScreenAd::OnAdPaid(std::function<void(const AdValue&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->paid = std::move(handler);
}
void admob::FullScreenAd::OnAdImpressionRecorded(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->impression = std::move(handler);
}
void admob::FullScreenAd::OnAdFullScreenContentOpened(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->opened = std::move(handler);
}
void admob::FullScreenAd::OnAdFullScreenContentClosed(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->closed = std::move(handler);
}
void admob::FullScreenAd::OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->failed = std::move(handler);
}

void admob::FullScreenAd::ShowWithReward(std::function<void(const Reward&)> onReward) {
    SandboxAdMob* net = state_ ? network(state_->epoch) : nullptr;
    // With the owner gone there is no worker to report on, so the call ends without a failure
    // event.
    if (!net) return;
    std::shared_ptr<State> st = state_;
    // Each event reads the handler the ad holds when it fires.
    auto fire = [st](auto member) {
        return [st, member] {
            std::function<void()> h;
            {
                std::lock_guard lock(st->mutex);
                h = (*st).*member;
            }
            if (h) h();
        };
    };
    auto fail = [st](const std::string& message) {
        std::function<void(const AdError&)> h;
        {
            std::lock_guard lock(st->mutex);
            h = st->failed;
        }
        if (h) h({ErrorCode::InternalError, message});
    };
    // CanShowAd locks the state's mutex itself, so it has to be called before that lock is taken
    // here.
    if (!CanShowAd()) {
        net->core().log("show refused " + st->name + " " + st->unit + ": not ready");
        // The failure is posted to the core with no delay instead of being called from inside
        // Show, so it arrives the way the other events do.
        net->core().after(0.0, [fail] { fail("The ad is not ready to be shown."); });
        return;
    }
    {
        std::lock_guard lock(st->mutex);
        // Set before the core is asked, and left set if the core refuses because another ad is up.
        // After that refusal a further Show ends in "not ready", and a new ad has to be loaded.
        st->shown = true;
    }
    SandboxAdCore::FullScreenHooks hooks;
    hooks.opened = fire(&State::opened);
    hooks.impression = fire(&State::impression);
    hooks.closed = fire(&State::closed);
    hooks.paid = [st] {
        std::function<void(const AdValue&)> h;
        {
            std::lock_guard lock(st->mutex);
            h = st->paid;
        }
        if (h) h({st->settings.paidMicros, st->settings.currency});
    };
    // Interstitial and app open ads pass null and get no reward hook. RewardedAd::Show replaces a
    // missing handler with an empty function, so its hook is set in either case. The reward is the
    // default one, 1 "coins".
    if (onReward) hooks.reward = [onReward] { onReward(Reward{}); };
    hooks.failed = fail;
    if (!net->core().show_full_screen(st->name, st->key, st->unit, st->settings, hooks)) {
        net->core().log("show refused " + st->name + " " + st->unit + ": another ad is up");
        net->core().after(0.0, [fail] { fail("Another ad is being shown."); });
    }
}

namespace admob {

// Wraps the untyped state from SandboxAdMob::load in the ad class the caller asked for. Ad must be
// constructible from a shared State, which the three kinds get from FullScreenAd's inherited
// constructor. On an error the ad pointer is null and the error is passed on.
template <class Ad>
static void load_as(SandboxAdMob::Kind kind, const std::string& unit, const AdRequest& request,
                    std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> callback) {
    SandboxAdMob* net = network();
    if (!net) return;  // no services: the load never answers
    net->load(kind, unit, request,
              [callback = std::move(callback)](std::shared_ptr<FullScreenAd::State> state,
                                               std::optional<LoadAdError> error) {
                  if (callback)
                      callback(state ? std::make_shared<Ad>(std::move(state)) : nullptr, error);
              });
}

void InterstitialAd::Load(const std::string& unit, const AdRequest& request,
                          LoadCallback callback) {
    load_as<InterstitialAd>(SandboxAdMob::Kind::Interstitial, unit, request, std::move(callback));
}

void RewardedAd::Load(const std::string& unit, const AdRequest& request, LoadCallback callback) {
    load_as<RewardedAd>(SandboxAdMob::Kind::Rewarded, unit, request, std::move(callback));
}

// The orientation is accepted but has no influence on the load.
void AppOpenAd::Load(const std::string& unit, ScreenOrientation, const AdRequest& request,
                     LoadCallback callback) {
    load_as<AppOpenAd>(SandboxAdMob::Kind::AppOpen, unit, request, std::move(callback));
}

//------------------------------------------------------------------------------------------
// The SDK's statics
//------------------------------------------------------------------------------------------
void MobileAds::Initialize(std::function<void()> onComplete) {
    if (SandboxAdMob* net = network()) net->initialize(std::move(onComplete));
}

bool MobileAds::IsInitialized() {
    SandboxAdMob* net = network();
    return net && net->initialized();
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    if (SandboxAdMob* net = network()) net->set_request_configuration(configuration);
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
    SandboxAdMob* net = network();
    return net ? net->request_configuration() : RequestConfiguration{};
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool) {}
void MobileAds::SetiOSAppPauseOnBackground(bool) {}

std::uint64_t AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
    SandboxAdMob* net = network();
    // Without services the token is 0, which matches no subscription, so passing it to Unsubscribe
    // later removes nothing.
    return net ? net->subscribe_app_state(std::move(handler)) : 0;
}

void AppStateEventNotifier::Unsubscribe(std::uint64_t token) {
    if (SandboxAdMob* net = network()) net->unsubscribe_app_state(token);
}

//------------------------------------------------------------------------------------------
// Banner views
//------------------------------------------------------------------------------------------
struct BannerView::State {
    // Epoch, id, unit, size and position are fixed by the constructor. The kind, the key, the
    // flags, the generation and the handlers change later and are guarded by the mutex.
    std::uint64_t epoch = 0, id = 0;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    std::string kind = "Banner", key = "banner";
    std::mutex mutex;
    bool loaded = false, visible = true, destroyed = false;
    std::uint64_t generation = 0;  // of the load in flight; a newer one wins
    std::function<void()> onLoaded;
    std::function<void(const LoadAdError&)> onFailed;
    std::function<void(const AdValue&)> onPaid;
};

namespace {

// Reads the kind, which LoadAd can change, so the caller must hold the state's lock.
BannerOnScreen on_screen(const BannerView::State& s) {
    BannerOnScreen b;
    b.id = s.id;
    b.network = "AdMob";
    b.kind = s.kind;
    b.unit = s.unit;
    b.position = int(s.position);
    b.width = s.size.width;
    b.height = s.size.height;
    return b;
}

// Shows or takes the view off the screen as its state says (outside its lock).
void follow(SandboxAdMob& net, BannerView::State& s) {
    bool show;
    BannerOnScreen b;
    {
        std::lock_guard lock(s.mutex);
        // Loading, showing, hiding and destroying just set their flag and leave the decision to
        // this line. Since false leads to take_banner, the core is also asked to remove views it
        // never put up, for example on a Hide before the first fill.
        show = s.loaded && s.visible && !s.destroyed;
        b = on_screen(s);
    }
    if (show)
        net.core().put_banner(b);
    else
        net.core().take_banner(b.id);
}

void load_banner(SandboxAdMob& net, const std::shared_ptr<BannerView::State>& st,
                 const std::string& extras, bool refresh) {
    std::uint64_t generation;
    std::string key, kind, unit;
    {
        std::lock_guard lock(st->mutex);
        // This also ends the refresh cycle of a destroyed view, because the refresh timer checks
        // only the generation.
        if (st->destroyed) return;
        // Makes earlier jobs of this view stale. If LoadAd is called twice within the load delay,
        // the loads get generations 1 and 2; the first job then finds 2 instead of 1 and returns
        // without calling a handler.
        generation = ++st->generation;
        key = st->key;
        kind = st->kind;
        unit = st->unit;
    }
    net.core().log(std::string(refresh ? "refresh " : "request ") + kind + " " + unit + extras +
                   net.core().personalisation());
    const AdOutcome decided = net.core().decide(key, unit);
    const std::uint64_t connection = net.core().connection();
    // Read anew for each load, so changed settings take effect at the next refresh.
    const AdFormatSettings s = net.core().settings(key, unit);
    const std::uint64_t epoch = st->epoch;
    net.core().after(s.loadDelay, [st, generation, decided, connection, s, extras, epoch] {
        // Looked up again instead of capturing the reference, as the owner may have gone or been
        // replaced during the delay.
        SandboxAdMob* net = network(epoch);
        if (!net) return;
        const AdOutcome outcome = net->core().answer(decided, connection);
        std::function<void()> loaded;
        std::function<void(const LoadAdError&)> failed;
        std::function<void(const AdValue&)> paid;
        std::string kind, unit;
        {
            std::lock_guard lock(st->mutex);
            if (st->destroyed || st->generation != generation) return;
            kind = st->kind;
            unit = st->unit;
            if (outcome == AdOutcome::Fill) {
                st->loaded = true;
                loaded = st->onLoaded;
                // A hidden view still fills and reports that it loaded, but gets no paid event for
                // that fill.
                if (st->visible) paid = st->onPaid;
            } else {
                failed = st->onFailed;  // a failed refresh keeps the ad it had
            }
        }
        if (outcome == AdOutcome::Fill) {
            net->core().log("fill " + kind + " " + unit);
            // Must stay outside the block above, as follow takes the same mutex. It comes before
            // the handlers so that a visible banner has been given to the core when the loaded
            // handler runs.
            follow(*net, *st);
            if (loaded) loaded();
            if (paid) paid({s.paidMicros, s.currency});
        } else {
            const AdError error = error_of(outcome);
            net->core().log("no fill " + kind + " " + unit + ": " + error.message);
            if (failed) failed(error);
        }
        // Reached after a fill and after an error alike, so a failed load is tried again after the
        // refresh interval. With a refresh of zero or less the view loads only once per LoadAd.
        if (s.refresh > 0.0)
            net->core().after(s.refresh, [st, generation, extras, epoch] {
                {
                    std::lock_guard lock(st->mutex);
                    // Keeps one refresh cycle per view: a LoadAd during the wait has raised the
                    // generation and starts its own cycle, so this one stops here.
                    if (st->generation != generation) return;  // a newer load took over
                }
                // The refresh goes through load_banner with the same extras and gets a new
                // generation, which its own follow-up timer then compares against.
                if (SandboxAdMob* n = network(epoch)) load_banner(*n, st, extras, true);
            });
    });
}

}  // namespace

BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()) {
    // Fixes the view to the owner present now; under a later owner with another epoch its calls
    // find no network.
    state_->epoch = current_epoch();
    state_->unit = std::move(unit);
    state_->size = size;
    state_->position = position;
    // Only exactly 300 by 250, as from AdSize::MediumRectangle, uses the "mrec" settings. Other
    // sizes, adaptive ones included, stay "banner".
    if (size.width == 300 && size.height == 250) {
        state_->kind = "MREC";
        state_->key = "mrec";
    }
    if (SandboxAdMob* net = network(state_->epoch)) state_->id = net->core().next_view_id();
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    SandboxAdMob* net = network(state_->epoch);
    if (!net) return;
    if (request.extras.count("collapsible")) {
        // The lock ends with this block, before load_banner takes it again and copies the kind and
        // key. They are kept in the state, so refreshes use the collapsible settings too.
        std::lock_guard lock(state_->mutex);
        state_->kind = "Collapsible";
        state_->key = "collapsible";
    }
    load_banner(*net, state_, extras_text(request), false);
}

void BannerView::Show() {
    {
        std::lock_guard lock(state_->mutex);
        // Before the first fill this shows nothing yet; the fill puts the banner up when it finds
        // the flag set.
        state_->visible = true;
    }
    if (SandboxAdMob* net = network(state_->epoch)) follow(*net, *state_);
}

void BannerView::Hide() {
    {
        std::lock_guard lock(state_->mutex);
        // The loaded flag stays, so a later Show puts the banner back without a new load. The
        // refresh cycle goes on while the view is hidden.
        state_->visible = false;
    }
    if (SandboxAdMob* net = network(state_->epoch)) follow(*net, *state_);
}

void BannerView::Destroy() {
    {
        std::lock_guard lock(state_->mutex);
        // Lets the destructor call Destroy again after an explicit one without a second removal.
        if (state_->destroyed) return;
        state_->destroyed = true;
    }
    // With the destroyed flag set, follow can only take the banner down. Jobs still waiting hold
    // the state and stop when they see the flag.
    if (SandboxAdMob* net = network(state_->epoch)) follow(*net, *state_);
}

// Like the two setters below, this may be called while a load is running: the job reads the
// handler when the answer arrives, not when the load was started.
void BannerView::OnBannerAdLoaded(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onLoaded = std::move(handler);
}

void BannerView::OnBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onFailed = std::move(handler);
}

void BannerView::OnAdPaid(std::function<void(const AdValue&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onPaid = std::move(handler);
}

}  // namespace admob

}  // namespace services
