// kit_fixture.h - a fresh engine with an ad facade whose two adapters the test controls.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "monetization/ad_network_base.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_remote_settings.h"
#include "monetization/analytics_manager.h"
#include "monetization/consent_manager.h"
#include "monetization/firebase_manager.h"
#include "monetization/thread_dispatcher.h"
#include "services/app_metrica.h"
#include "services/game_analytics.h"
#include "support/services_test.h"

namespace kit_testing {

// An adapter whose readiness the test sets. It writes every request, show, hide and
// destroy to a shared call list as "<label>.<operation>" (queries without a request are
// not listed). A shown full-screen ad is used up; with grantOnShow the show hands the
// reward to the main thread the way a network's close or reward callback does.
class FakeAdNetwork : public AdNetworkBase {
  public:
    std::string label;
    std::vector<std::string>* calls = nullptr;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool grantOnShow = false;

    void Initialize() override { note("Initialize"); }
    bool HasInterstitial(bool doRequest) override {
        if (!interstitialReady && doRequest) note("RequestInterstitial");
        return interstitialReady;
    }
    bool HasRewarded(bool doRequest) override {
        if (!rewardedReady && doRequest) note("RequestRewarded");
        return rewardedReady;
    }
    void ShowInterstitial() override {
        note("ShowInterstitial");
        interstitialReady = false;
        if (grantOnShow) GrantOnMainThread();
    }
    void ShowRewardedAd() override {
        note("ShowRewardedAd");
        rewardedReady = false;
        if (grantOnShow) GrantOnMainThread();
    }
    void ShowAppOpen() override { note("ShowAppOpen"); }
    void ShowBanner() override { note("ShowBanner"); }
    void HideBanner() override { note("HideBanner"); }
    void DestroyBanner() override { note("DestroyBanner"); }
    void ShowMREC() override { note("ShowMREC"); }
    void HideMREC() override { note("HideMREC"); }
    void DestroyMREC() override { note("DestroyMREC"); }
    void ShowCollBanner() override { note("ShowCollBanner"); }
    void HideCollBanner() override { note("HideCollBanner"); }
    void DestroyCollBanner() override { note("DestroyCollBanner"); }
    void InitializeBannerAds() override { note("InitializeBannerAds"); }

  private:
    // As a network's reward callback would: the facade's pending reward, in the next drain.
    static void GrantOnMainThread() {
        ThreadDispatcher::Enqueue([] {
            if (AdsManager* ads = AdsManager::Instance()) ads->InvokeReward();
        });
    }
    void note(const std::string& op) {
        if (calls) calls->push_back(label + "." + op);
    }
};

// Resets the kit's own static state the tests touch, before and after each test (the
// services are fresh for every test).
inline void reset_kit_state() {
    engine::set_log_echo(false);
    engine::clear_log_lines();
    AdsManager::ForceEngineLog = false;
    AdsManager::SetInterstitialDelaySource(nullptr);
    AnalyticsManager::PlacementName.clear();
    AdsRemoteSettings::Forget();
    ConsentManager::IsFetching.store(false);
    FirebaseManager::hasInitialized.store(false);
}

class KitTest : public testing_support::ServicesTest {
  protected:
    KitTest() : KitTest(services::SandboxSettings{}) {}
    explicit KitTest(services::SandboxSettings settings)
        : testing_support::ServicesTest(std::move(settings)) {
        reset_kit_state();
        svc().consent().SetStorageDir(save_dir());
    }
    ~KitTest() override {
        // Leftover actions must not run against the next test's engine.
        ThreadDispatcher::DrainQueue();
        reset_kit_state();
    }

    // The facade on its own object, with a fake MAX and a fake AdMob adapter.
    AdsManager& make_facade() {
        engine::GameObject& o = world().create("AdsManager");
        AdsManager& ads = o.add_component<AdsManager>();
        max_ = &o.add_component<FakeAdNetwork>();
        admob_ = &o.add_component<FakeAdNetwork>();
        max_->label = "max";
        admob_->label = "admob";
        max_->calls = admob_->calls = &calls;
        ads.Applovin = max_;
        ads.Admob = admob_;
        return ads;
    }

    FakeAdNetwork& max() { return *max_; }
    FakeAdNetwork& admob() { return *admob_; }
    double now() { return eng().time.time; }

    std::vector<std::string> calls;

  private:
    FakeAdNetwork* max_ = nullptr;
    FakeAdNetwork* admob_ = nullptr;
};

}  // namespace kit_testing
