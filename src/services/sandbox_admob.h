// sandbox_admob.h - the AdMob-like sandbox network, in the shape of its SDK.
//
//     admob::MobileAds::Initialize([] { /* worker thread */ });
//     auto view = std::make_shared<admob::BannerView>(id, admob::AdSize::Adaptive(-1),
//                                                     admob::AdPosition::Bottom);
//     view->OnBannerAdLoaded([] { ... });  view->LoadAd(request);
//     admob::InterstitialAd::Load(id, request, [](auto ad, auto error) { ... });
//     ad->OnAdFullScreenContentClosed([] { ... });  if (ad->CanShowAd()) ad->Show();
//
// Every callback comes on the network's worker thread (as with the SDK's main-thread switch
// off); calls are made on the main thread. Without a services owner nothing ever answers:
// initialization never completes and loads never end. Ad objects outlive their network
// safely: once the owner is gone they do nothing.
// What a request does is steered by the "admob" settings (sandbox_ad_settings.h). Every
// request, fill, show, close and reward is a log line "[Sandbox AdMob] ...".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/sandbox_ad_core.h"

namespace services {

class Services;
class SandboxAdMob;

namespace admob {

//------------------------------------------------------------------------------------------
// Values
//------------------------------------------------------------------------------------------
enum class ErrorCode { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };
struct AdError {
    ErrorCode code = ErrorCode::InternalError;
    std::string message;
};
using LoadAdError = AdError;

struct AdValue {
    long long micros = 0;  // the amount in millionths of the currency
    std::string currency;
};

struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

struct AdRequest {
    std::map<std::string, std::string> extras;  // e.g. "npa" = "0", "collapsible" = "bottom"
};

enum class TagForUnderAgeOfConsent { Unspecified = -1, False = 0, True = 1 };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
struct RequestConfiguration {
    TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
enum class ScreenOrientation { Portrait, Landscape };
enum class AppState { Foreground, Background };

struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320, height = 50;
    bool adaptive = false;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    // The anchored adaptive size for a width (FullWidth: the screen's) in this orientation.
    static AdSize Adaptive(int width, ScreenOrientation = ScreenOrientation::Portrait) {
        return {width, 60, true};
    }
};

//------------------------------------------------------------------------------------------
// The SDK
//------------------------------------------------------------------------------------------
class MobileAds {
  public:
    static void Initialize(std::function<void()> onComplete);
    static bool IsInitialized();
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration GetRequestConfiguration();
    static void SetRaiseAdEventsOnMainThread(bool on);  // kept; events stay on the worker
    static void SetiOSAppPauseOnBackground(bool on);    // kept; no meaning here
};

// The app going to the background and coming back, raised on the worker thread.
class AppStateEventNotifier {
  public:
    static std::uint64_t Subscribe(std::function<void(AppState)> handler);
    static void Unsubscribe(std::uint64_t token);
};

class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();  // Destroy()
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);  // loads, then refreshes on its own
    void Show();
    void Hide();
    void Destroy();
    void OnBannerAdLoaded(std::function<void()> handler);
    void OnBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler);
    void OnAdPaid(std::function<void(const AdValue&)> handler);

    struct State;  // shared with the network's jobs

  private:
    std::shared_ptr<State> state_;
};

// What the three full-screen kinds share.
class FullScreenAd {
  public:
    bool CanShowAd() const;  // loaded, not expired, not shown, not destroyed
    void Destroy();
    void OnAdPaid(std::function<void(const AdValue&)> handler);
    void OnAdImpressionRecorded(std::function<void()> handler);
    void OnAdFullScreenContentOpened(std::function<void()> handler);
    void OnAdFullScreenContentClosed(std::function<void()> handler);
    void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler);
    const std::string& AdUnitId() const;

    struct State;
    explicit FullScreenAd(std::shared_ptr<State> state) : state_(std::move(state)) {}

  protected:
    void ShowWithReward(std::function<void(const Reward&)> onReward);
    std::shared_ptr<State> state_;
};

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowWithReward(nullptr); }
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(const Reward&)> onUserEarnedReward) {
        ShowWithReward(onUserEarnedReward ? std::move(onUserEarnedReward) : [](const Reward&) {});
    }
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback callback);
    void Show() { ShowWithReward(nullptr); }
    using FullScreenAd::FullScreenAd;
};

}  // namespace admob

//------------------------------------------------------------------------------------------
// The network itself (held by the services owner)
//------------------------------------------------------------------------------------------
class SandboxAdMob {
  public:
    explicit SandboxAdMob(Services& owner);
    void stop();  // joins the network's worker
    SandboxAdCore& core() { return core_; }

    // The app glue: the app went to the background or came back (the notifier's source).
    void app_state_changed(admob::AppState state);
    bool initialized() const;

    // What the SDK front forwards to (main thread).
    void initialize(std::function<void()> onComplete);
    void set_request_configuration(const admob::RequestConfiguration& c);
    admob::RequestConfiguration request_configuration() const;
    std::uint64_t subscribe_app_state(std::function<void(admob::AppState)> handler);
    void unsubscribe_app_state(std::uint64_t token);
    enum class Kind { Interstitial, Rewarded, AppOpen };
    void load(Kind kind, const std::string& unit, const admob::AdRequest& request,
              std::function<void(std::shared_ptr<admob::FullScreenAd::State>,
                                 std::optional<admob::LoadAdError>)>
                  done);

  private:
    Services& owner_;
    SandboxAdCore core_;
    admob::RequestConfiguration configuration_;
    std::vector<std::pair<std::uint64_t, std::function<void(admob::AppState)>>> app_state_;
    std::uint64_t next_token_ = 1;
};

}  // namespace services
