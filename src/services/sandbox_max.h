// sandbox_max.h - the AppLovin MAX-like sandbox network, in the shape of its SDK.
//
//     max::MaxSdk::Events().Interstitial.OnAdHiddenEvent.Subscribe(
//         [](const std::string& unit, const max::AdInfo& info) { /* worker thread */ });
//     max::MaxSdk::SetSdkKey(key);  max::MaxSdk::InitializeSdk();
//     max::MaxSdk::LoadInterstitial(unit);            // ignored while one is in flight
//     if (max::MaxSdk::IsInterstitialReady(unit)) max::MaxSdk::ShowInterstitial(unit);
//
// Events are keyed by the ad unit id and come on the network's worker thread; calls are
// made on the main thread; Subscribe/Unsubscribe are safe from any thread. Revenue events
// carry the impression's information: network name, revenue (USD), ad unit id and the
// waterfall (missing when the "waterfall" setting is ""). Banners are hidden until shown
// and reload themselves once auto-refresh is started. Without a services owner nothing ever
// answers. Steered by the "max" settings (sandbox_ad_settings.h); every request, fill,
// show, close and reward is a log line "[Sandbox MAX] ...".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/sandbox_ad_core.h"

namespace services {

class Services;

namespace max {

struct WaterfallInfo {
    std::string Name, TestName;
};

struct AdInfo {
    std::string AdUnitIdentifier, AdFormat, NetworkName, Placement;
    double Revenue = 0.0;                    // US dollars
    std::optional<WaterfallInfo> Waterfall;  // missing for some networks
};

struct ErrorInfo {
    int Code = 204;  // 204 no fill, -1000 network, -1 internal, -5001 invalid request
    std::string Message;
};

struct Reward {
    std::string Label = "coins";
    int Amount = 1;
};

enum class BannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};

// An event: handlers run in subscription order on the thread that raises it.
template <class... Args>
class Event {
  public:
    std::uint64_t Subscribe(std::function<void(Args...)> handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Unsubscribe(std::uint64_t token) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
    }
    void Raise(Args... args) const {
        std::vector<std::function<void(Args...)>> copy;
        {
            std::lock_guard lock(mutex_);
            for (const auto& h : handlers_) copy.push_back(h.second);
        }
        for (const auto& h : copy)
            if (h) h(args...);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::function<void(Args...)>>> handlers_;
    std::uint64_t next_ = 1;
};

using AdEvent = Event<const std::string&, const AdInfo&>;
using ErrorEvent = Event<const std::string&, const ErrorInfo&>;

struct Callbacks {
    Event<> OnSdkInitializedEvent;
    struct BannerEvents {
        AdEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdRevenuePaidEvent;
    } Banner;
    struct FullScreenEvents {
        AdEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdDisplayedEvent;
        Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
        AdEvent OnAdHiddenEvent;
        AdEvent OnAdRevenuePaidEvent;
        Event<const std::string&, const Reward&, const AdInfo&>
            OnAdReceivedRewardEvent;  // rewarded
    } Interstitial, Rewarded;
};

class MaxSdk {
  public:
    static Callbacks& Events();  // the owner's (a detached set without one)

    // Start
    static void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids);
    static void SetVerboseLogging(bool on);
    static void SetHasUserConsent(bool consent);
    static void SetSdkKey(std::string key);
    static void InitializeSdk();
    static bool IsInitialized();

    // Banners
    static void CreateBanner(const std::string& unit, BannerPosition position);
    static void StartBannerAutoRefresh(const std::string& unit);
    static void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                        const std::string& value);
    static void SetBannerBackgroundColor(const std::string& unit, std::uint32_t rgba);
    static void SetBannerWidth(const std::string& unit, float width);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void DestroyBanner(const std::string& unit);

    // Interstitials and rewarded ads
    static void LoadInterstitial(const std::string& unit);
    static bool IsInterstitialReady(const std::string& unit);
    static void ShowInterstitial(const std::string& unit);
    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit);
};

}  // namespace max

class SandboxMax {
  public:
    explicit SandboxMax(Services& owner);
    void stop();  // joins the network's worker
    SandboxAdCore& core() { return core_; }
    max::Callbacks& events() { return events_; }

    struct Start {  // what the game told the SDK before initializing
        std::vector<std::string> testDevices;
        bool verbose = false, hasUserConsent = false;
        std::string sdkKey;
    };
    Start start() const;
    bool initialized() const;
    std::map<std::string, std::string> banner_extras(const std::string& unit) const;
    float banner_width(const std::string& unit) const;  // 0: the SDK's adaptive width

    // What the MaxSdk front forwards to (main thread).
    void set_start(const std::function<void(Start&)>& change);
    void initialize();
    void create_banner(const std::string& unit, max::BannerPosition position);
    void banner_refresh(const std::string& unit);
    void banner_extra(const std::string& unit, const std::string& key, const std::string& value);
    void banner_width(const std::string& unit, float width);
    void banner_visible(const std::string& unit, bool visible);
    void destroy_banner(const std::string& unit);
    void load(bool rewarded, const std::string& unit);
    bool ready(bool rewarded, const std::string& unit) const;
    void show(bool rewarded, const std::string& unit);

  private:
    struct Banner {
        std::uint64_t id = 0, generation = 0;
        max::BannerPosition position = max::BannerPosition::BottomCenter;
        bool visible = false, loaded = false, refreshing = false;
        float width = 0.0f;
        std::map<std::string, std::string> extras;
    };
    struct Unit {  // a full-screen ad unit
        bool loading = false, ready = false;
        double expiresAt = 0.0;
    };
    max::AdInfo info(const std::string& format, const std::string& unit,
                     const AdFormatSettings& s) const;
    void load_banner(const std::string& unit, std::uint64_t generation, bool refresh);
    void follow_banner(const std::string& unit);  // the screen shows what the banner says

    SandboxAdCore core_;
    max::Callbacks events_;
    Start start_;                            // under core_.mutex()
    std::map<std::string, Banner> banners_;  // under core_.mutex()
    std::map<std::string, Unit> units_[2];   // interstitial, rewarded; under core_.mutex()
};

}  // namespace services
