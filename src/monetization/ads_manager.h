// ads_manager.h - the ad facade: everything the game asks of advertising.
//
// One persistent facade per run, reached as AdsManager::Instance(), a pointer that is null
// until the first facade has been created (scene builders place one in every scene, so any
// scene started alone has it; the first survives scene loads and later copies destroy
// themselves). Game code calls it on the main thread:
//     AdsManager::Instance()->ShowBanner();
//     AdsManager::Instance()->ShowRewarded(cb, "Claim_2X_Rev");
//     AdsManager::Instance()->ShowInterstitial("NoThanks");
//
// The facade decides which network serves a request (MAX first when it has an ad) and
// keeps the two timers that space full-screen ads, both in seconds of game time
// (engine::time().time, which stops while the time scale is 0). Every comparison with a
// timer is strict: an ad is allowed only once the clock is greater than the timer.
// It reaches its adapters only through AdNetworkBase; a missing adapter behaves like one
// that has not initialized, so every call is safe at any time: queries answer false and
// shows, hides and destroys do nothing.
//
// Creation: Instance is set, the object survives scene loads, and the engine log is
// switched on exactly in debug mode (AdConstants::IsDebugBuild), unless ForceEngineLog
// keeps it on.
//
// Start-up (ads_manager_startup.cpp). First frame: the screen never sleeps, the main-thread
// dispatcher, the stored remote ad settings, GameAnalytics. Once the policy is accepted,
// Initialize_AdNetworks() (once per run) gathers consent, then Initialize_Routine waits for
// the internet (every 5 s of real time), retries consent once while its status is Unknown,
// logs "Personalized Ads : True|False" and, one second of game time apart, fetches the
// remote settings, starts AdMob, Firebase, and MAX on devices with enough memory; last it
// installs the MAX banner hooks and reports the device. The game never waits for it.
// Lifecycle: returning to the foreground shows an app-open ad (OnAppStateChanged), at most
// once per NextAppOpenDelay after any full-screen ad or privacy-policy visit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "monetization/ad_network_base.h"
#include "monetization/ad_types.h"

using OnAdnetworkInit = std::function<void()>;

// A parameterless event: subscribers run in subscription order when it is raised.
struct AdNetworkInitEvent {
    std::vector<OnAdnetworkInit> handlers;
    void Subscribe(OnAdnetworkInit handler) { handlers.push_back(std::move(handler)); }
    bool HasSubscribers() const { return !handlers.empty(); }
    void Raise() const {
        for (const auto& h : handlers)
            if (h) h();
    }
};

class FetchAdsRemoteSettings;

class AdsManager : public engine::Component {
  public:
    using RewardCallback = std::function<void()>;

    //--------------------------------------------------------------------------------------
    // Statics
    //--------------------------------------------------------------------------------------
    static AdsManager* Instance();                        // the facade, or null before one exists
    static inline AdNetworkInitEvent OnAdmobInitSuccess;  // main thread, once
    static inline AdNetworkInitEvent OnApplovinInitSuccess;  // main thread, once
    static constexpr const char* Version = "0.0.6";
    // Keeps the engine log on in release too (the app's --log switch).
    static inline bool ForceEngineLog = false;
    // Where the interstitial delay comes from once remote ad settings exist (seconds);
    // empty = the built-in 10 s.
    static void SetInterstitialDelaySource(std::function<int()> source);
    static constexpr int kDefaultInterstitialDelay = 10;

    //--------------------------------------------------------------------------------------
    // Configuration (set by the scene builder before awake)
    //--------------------------------------------------------------------------------------
    bool IsForFamily = false;  // app directed at children: no app-open ads, under-age tags
    bool TestAds = false;      // AdMob's public test ids; debug consent; MAX test device
    // The adapters; when left empty, awake takes the AdNetworkAdmob and AdNetworkAppLovin
    // components on the facade's own object.
    engine::Ref<AdNetworkBase> Admob;     // the AdMob adapter
    engine::Ref<AdNetworkBase> Applovin;  // the AppLovin MAX adapter
    std::string CollapsibleID;            // AdMob collapsible-banner id
    std::vector<std::string> BannerIDs, MrecIDs, InterstitialIDs, RewardedIDs, AppOpenIDs;
    std::string MaxSDKKey, MaxBanner, MaxInterstitial, MaxRewarded;
    BannerWidth BannerSize = BannerWidth::Full;
    AdPosition BannerPos = AdPosition::Bottom;           // standard banner
    AdPosition MrecPos = AdPosition::BottomLeft;         // MREC
    AdPosition AdmobBannerPos = AdPosition::Bottom;      // collapsible banner
    std::string PrivacyPolicy;                           // privacy-policy page address
    engine::Ref<FetchAdsRemoteSettings> RemoteSettings;  // fetcher of the remote settings
    int NextAppOpenDelay = 5;  // seconds after a full-screen ad before an app-open ad
    bool ReadyForAppOpen = false;

    //--------------------------------------------------------------------------------------
    // Run-time state
    //--------------------------------------------------------------------------------------
    bool BannerStatus = false;     // the game wants the standard banner visible
    bool MrecStatus = false;       // the game wants the MREC visible
    bool BannerWasActive = false;  // snapshot of HideAllBanners, for ResumeAllBanners
    bool MrecWasActive = false;
    RewardCallback OnRewardComplete;   // reward of the full-screen ad now being shown
    double InterstitialTimer = 0.0;    // no interstitial until the clock passes this
    double AppOpenTimer = 0.0;         // no app-open ad until the clock passes this
    RewardCallback OnMaxBannerLoaded;  // run by the MAX adapter when its banner loads
    RewardCallback OnMaxBannerFailed;  // ... or fails to load
    float RamSize = -1.0f;             // cached device memory, GB

    //--------------------------------------------------------------------------------------
    // Banner and MREC
    //--------------------------------------------------------------------------------------
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RepositionBanner(AdPosition pos, BannerWidth width);  // rebuilt by the next ShowBanner
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void RepositionMREC(AdPosition newPos);
    void HideAllBanners();    // remembers what was wanted, then hides both
    void ResumeAllBanners();  // shows again what HideAllBanners found wanted

    //--------------------------------------------------------------------------------------
    // Collapsible banner (AdMob)
    //--------------------------------------------------------------------------------------
    void ShowCollapsibleBanner();
    void HideCollapsibleBanner();
    void DestroyCollapsibleBanner();

    //--------------------------------------------------------------------------------------
    // Full-screen ads
    //--------------------------------------------------------------------------------------
    void ShowInterstitial(const std::string& placementName);  // clears any pending reward
    void ShowInterstitial(RewardCallback onReward,
                          const std::string& placementName);  // resets the timer
    void ShowInterstitial();  // the interstitial policy, with placement and reward as they are
    void ShowInterstitial_Static(const std::string& placementName);  // AdMob only
    void ShowInterstitial_Static(RewardCallback onReward,
                                 const std::string& placementName);  // AdMob, ignores timer
    void ShowRewarded(RewardCallback onReward, const std::string& placementName);
    void InvokeReward();  // runs the pending reward once (main thread; adapters call it)

    //--------------------------------------------------------------------------------------
    // Queries
    //--------------------------------------------------------------------------------------
    bool HasInterstitial() const;            // a network has one and the interstitial timer passed
    bool HasRewarded() const;                // a network has a rewarded ad
    bool HasAnyRewarded() const;             // rewarded or interstitial anywhere; no timer
    bool ReadyForNextInterstitial() const;   // the clock is past InterstitialTimer
    AdFormat InterstitialType() const;       // RewardedInt while a reward is pending
    MaxBannerPosition MaxBannerPos() const;  // BannerPos in MAX's numbering

    //--------------------------------------------------------------------------------------
    // Timers
    //--------------------------------------------------------------------------------------
    void ExtendInterstitialTime();   // InterstitialTimer = clock + the interstitial delay
    void ResetInterstitialTime();    // InterstitialTimer = 0
    void ExtendAppOpenTime();        // AppOpenTimer = clock + NextAppOpenDelay
    static int InterstitialDelay();  // seconds: remote settings, or 10 until they exist

    //--------------------------------------------------------------------------------------
    // Start-up (ads_manager_startup.cpp)
    //--------------------------------------------------------------------------------------
    void Initialize_AdNetworks();  // after the policy is accepted; acts once per run
    engine::Routine Initialize_Routine();
    engine::Routine Retry_Consent();
    void ReportDeviceInfo();       // "Extras" {"Ram":"<g>GB"}, GameAnalytics dimensions 01 and 02
    float Ram();                   // device memory in GB, one decimal, rounded up; cached
    void InstallMaxBannerHooks();  // the start-up's last step but one (hooks A and B)
    bool KitStarted() const { return kitStarted_; }  // the staged start has finished

    //--------------------------------------------------------------------------------------
    // App lifecycle and small services
    //--------------------------------------------------------------------------------------
    void OnApplicationPause(bool paused);    // the engine's pause notification
    void OnAppStateChanged(AppState state);  // any thread: foreground enqueues ShowAppOpen
    void ShowAppOpen();
    void SetAppOpenAutoShow(bool value);
    static std::optional<std::string> GetAndroidAdvertiserId();  // none when invalid
    static std::optional<std::string> GetAdvertisingID();
    void VisitPrivacyPolicy();
    std::string RateUsLink() const;
    std::string PackageName = "com.example.tummytrek";  // the app's store package id

    //--------------------------------------------------------------------------------------
    // The developer gesture
    //--------------------------------------------------------------------------------------
    bool isFirstTime();  // creates "FirstTimeHack" on the first read of the app's life
    engine::Routine DeveloperGesture();  // three fingers for 3 s within 10 s of game time

    //--------------------------------------------------------------------------------------
    // Component hooks
    //--------------------------------------------------------------------------------------
    void awake() override;      // becomes Instance, or destroys its object as a copy
    void start() override;      // first frame: screen awake, dispatcher, settings, GameAnalytics
    void on_enable() override;  // the developer gesture's window, when it applies
    void on_application_pause(bool paused) override;  // OnApplicationPause
    void on_destroy() override;  // Instance is cleared (engine shutdown, tests)

  private:
    AdNetworkBase* admob() const { return Admob.get(); }
    AdNetworkBase* applovin() const { return Applovin.get(); }
    static double Clock();
    void ExtendFullScreenTimers();  // AppOpenTimer and InterstitialTimer after a show
    // When the kit starts: one warning line when TestAds is off while ad unit ids are the
    // public test ids (they earn nothing), or on while the app's ids are real ones.
    void WarnAboutTestMode() const;

    void MaxBannerLoaded();  // hook A: the MAX banner takes over from AdMob's
    void MaxBannerFailed();  // hook B: AdMob's banner takes over from MAX's
    // `from` hides its banner; `to` shows or hides its own as BannerStatus says.
    void BannerTakeOver(AdNetworkBase* to, AdNetworkBase* from);
    bool duplicate_ = false;
    bool kitStarting_ = false;  // Initialize_AdNetworks has run
    bool kitStarted_ = false;
    static inline AdsManager* s_instance = nullptr;
    static inline std::function<int()> s_interstitialDelay;
};
