// The ad facade against adapters the test controls: network choice, the two timers, the
// reward bookkeeping, banners, and the facade's own creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"
#include "monetization/ad_constants.h"
#include "monetization/ad_network_admob.h"
#include "monetization/ad_network_applovin.h"

namespace {

using kit_testing::KitTest;
using Calls = std::vector<std::string>;

// Gives each test a facade with controllable adapters behind max() and admob(), whose calls are
// written to the list calls in order. Tests compare whole lists, so an extra, missing or misplaced
// call fails. The constructor clears the list after the first frames, which keeps start-up calls
// out of the comparisons.
class AdsManagerTest : public KitTest {
  protected:
    AdsManagerTest() : ads(make_facade()) {
        frames(2);  // first frame: the dispatcher is created; the clock is past 0
        calls.clear();
    }
    void remove_ads() { keys::RemoveAds.set(1); }
    // The callback refers to the caller's counter and does not copy it, so a reward left pending
    // must not run after that variable has gone out of scope.
    std::function<void()> counting(int& n) {
        return [&n] { ++n; };
    }

    AdsManager& ads;
};

//------------------------------------------------------------------------------------------
// Creation
//------------------------------------------------------------------------------------------
TEST_F(AdsManagerTest, FirstFacadeIsInstanceAndSurvivesLoadsLaterCopiesDestroyThemselves) {
    EXPECT_EQ(AdsManager::Instance(), &ads);
    // Scene -1 means that the object belongs to no loaded scene, which is what lets it survive a
    // scene load.
    EXPECT_EQ(ads.object().scene(), -1);

    engine::GameObject& copy = world().create("AdsManager");
    copy.add_component<AdsManager>();
    // A handle is taken while the copy is alive, because the plain reference must not be used
    // after the copy destroys itself. The handle turns false instead.
    const engine::ObjectRef copyRef(copy);
    EXPECT_EQ(AdsManager::Instance(), &ads);
    // The copy does not take over Instance, but it is removed only when a frame runs.
    frames(1);
    EXPECT_FALSE(copyRef);
    int facades = 0;
    for (auto* root : world().roots())
        if (root->get_component<AdsManager>()) ++facades;
    EXPECT_EQ(facades, 1);
    EXPECT_EQ(AdsManager::Instance(), &ads);
}

TEST_F(AdsManagerTest, FirstFrameCreatesTheDispatcher) {
    EXPECT_TRUE(ThreadDispatcher::IsInitialized());
    EXPECT_NE(world().find("Thread Dispatcher"), nullptr);
}

// Uses KitTest directly, because each case has to set its flags before it creates the facade. The
// facade decides about the log at that moment, so a flag set later would have no effect here.
TEST_F(KitTest, EngineLogFollowsDebugModeWhenTheFacadeIsCreated) {
    engine::set_log_enabled(true);
    world().create("release").add_component<AdsManager>();
    EXPECT_FALSE(engine::log_enabled()) << "release: the log goes off";
    start_engine();  // the facade dies with the engine; Instance is cleared
    EXPECT_EQ(AdsManager::Instance(), nullptr);

    keys::DevMode.set(1);
    world().create("debug").add_component<AdsManager>();
    EXPECT_TRUE(engine::log_enabled());
    start_engine();

    eng().device.debug_build = true;
    // Developer mode goes back to 0, so that the engine's debug build alone keeps the log on in
    // this case.
    keys::DevMode.set(0);
    world().create("engine debug").add_component<AdsManager>();
    EXPECT_TRUE(engine::log_enabled());
    start_engine();

    AdsManager::ForceEngineLog = true;  // the app's --log
    world().create("forced").add_component<AdsManager>();
    EXPECT_TRUE(engine::log_enabled());
    // The log switch is global, so it is turned off again before other tests run.
    engine::set_log_enabled(false);
}

TEST_F(KitTest, AdaptersNextToTheFacadeAreFoundWhenBuiltTogether) {
    engine::GameObject* o = nullptr;
    {
        // The facade is added before the adapters, so it can find them only if its lookup comes
        // after they are added. The checks therefore stand outside the scope, when the whole
        // object is complete.
        engine::World::BuildScope build(world());
        o = &world().create("AdsManager");
        o->add_component<AdsManager>();
        o->add_component<AdNetworkAdmob>();
        o->add_component<AdNetworkAppLovin>();
    }
    AdsManager& ads = *o->get_component<AdsManager>();
    EXPECT_EQ(ads.Admob.get(), o->get_component<AdNetworkAdmob>());
    EXPECT_EQ(ads.Applovin.get(), o->get_component<AdNetworkAppLovin>());
}

//------------------------------------------------------------------------------------------
// Adapters that never initialize, or are missing altogether
//------------------------------------------------------------------------------------------
TEST_F(KitTest, NeverInitializingOrMissingAdaptersMakeEveryCallHarmless) {
    // Each pass starts a new engine, so the second facade does not meet the first one and destroy
    // itself as a copy.
    for (const bool withAdapters : {true, false}) {
        SCOPED_TRACE(withAdapters ? "never initializing adapters" : "no adapters");
        start_engine();
        engine::GameObject& o = world().create("AdsManager");
        AdsManager& ads = o.add_component<AdsManager>();
        if (withAdapters) {
            ads.Admob = &o.add_component<AdNetworkAdmob>();
            ads.Applovin = &o.add_component<AdNetworkAppLovin>();
            ads.Admob->Initialize();
            ads.Applovin->Initialize();
        }
        frames(2);

        EXPECT_FALSE(ads.HasInterstitial());
        EXPECT_FALSE(ads.HasRewarded());
        EXPECT_FALSE(ads.HasAnyRewarded());
        int rewards = 0;
        // No network can show anything, so the request runs through the whole chain. The placement
        // is noted and the reward stays pending, which is why the interstitial type below is
        // RewardedInt. The timers stay at 0 because they move only when an ad is shown.
        ads.ShowRewarded([&] { ++rewards; }, "Claim_2X_Rev");
        // Ends in the interstitial fallback, which shows nothing.
        EXPECT_EQ(AnalyticsManager::PlacementName, "Claim_2X_Rev");
        EXPECT_EQ(ads.InterstitialType(), AdFormat::RewardedInt);
        EXPECT_EQ(ads.InterstitialTimer, 0.0);
        EXPECT_EQ(ads.AppOpenTimer, 0.0);
        ads.ShowBanner();
        ads.ShowMREC();
        ads.ShowCollapsibleBanner();
        ads.ShowInterstitial("NoThanks");
        ads.ShowInterstitial_Static("NoThanks");
        ads.ShowInterstitial_Static([&] { ++rewards; }, "NoThanks");
        ads.HideAllBanners();
        ads.ResumeAllBanners();
        ads.RepositionBanner(AdPosition::Top, BannerWidth::Half);
        ads.RepositionMREC(AdPosition::Center);
        ads.HideCollapsibleBanner();
        ads.DestroyCollapsibleBanner();
        ads.DestroyBanner();
        ads.DestroyMREC();
        frames(3);
        // Two different callbacks were handed over, one with the rewarded ad and one with the
        // static interstitial, and neither may pay without a show.
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(ads.AppOpenTimer, 0.0) << "nothing was shown";
        EXPECT_TRUE(eng().device.toasts().empty());
        // Runs whatever is still queued while rewards is in scope, so nothing queued in this pass
        // is carried into the next.
        ThreadDispatcher::DrainQueue();
    }
}

//------------------------------------------------------------------------------------------
// Removed ads
//------------------------------------------------------------------------------------------
TEST_F(AdsManagerTest, RemovedAdsShowNoBannerMrecCollapsibleOrInterstitial) {
    remove_ads();
    // Both networks have an ad ready, so the empty call list below comes from the removed ads and
    // not from a lack of ads.
    max().interstitialReady = admob().interstitialReady = true;
    ads.ShowBanner();
    ads.ShowMREC();
    ads.ShowCollapsibleBanner();
    ads.ShowInterstitial("NoThanks");
    ads.ShowInterstitial_Static("NoThanks");
    ads.ShowInterstitial_Static([] {}, "NoThanks");
    EXPECT_EQ(calls, Calls{});
    EXPECT_FALSE(ads.BannerStatus);
    EXPECT_FALSE(ads.MrecStatus);
    EXPECT_EQ(AnalyticsManager::PlacementName, "NoThanks") << "the placement is still noted";
}

TEST_F(AdsManagerTest, RemovedAdsStillShowARewardedAdButNotItsInterstitialFallback) {
    remove_ads();
    int rewards = 0;
    max().rewardedReady = true;
    max().grantOnShow = true;
    ads.ShowRewarded(counting(rewards), "Shop_Rev");
    frames(1);
    EXPECT_EQ(calls, Calls{"max.ShowRewardedAd"});
    EXPECT_EQ(rewards, 1);

    calls.clear();
    // The first show used up MAX's rewarded ad, so this call finds none on either network and asks
    // both to load one. The fallback then stops before it asks either network about an
    // interstitial, although AdMob has one ready.
    admob().interstitialReady = true;
    admob().grantOnShow = true;
    ads.ShowRewarded(counting(rewards), "Shop_Rev");
    frames(1);
    EXPECT_EQ(calls, (Calls{"max.RequestRewarded", "admob.RequestRewarded"}));
    EXPECT_EQ(rewards, 1) << "the fallback interstitial is suppressed, so no reward";
}

//------------------------------------------------------------------------------------------
// Interstitial policy and timers
//------------------------------------------------------------------------------------------
TEST_F(AdsManagerTest, SecondInterstitialWithinTheDelayDoesNothing) {
    admob().interstitialReady = true;
    const double t = now();
    ads.ShowInterstitial("NoThanks");
    // MAX has nothing ready, so it is asked to load for next time while AdMob shows its ad.
    EXPECT_EQ(calls, (Calls{"max.RequestInterstitial", "admob.ShowInterstitial"}));
    // One show moves two timers: 10 s until the next interstitial and 5 s until the next app-open
    // ad.
    EXPECT_DOUBLE_EQ(ads.InterstitialTimer, t + 10);
    EXPECT_DOUBLE_EQ(ads.AppOpenTimer, t + 5);

    calls.clear();
    // A show uses up the ready flag. It is set again here so that only the timer can block the
    // next call.
    admob().interstitialReady = true;
    // 9.9 s is just short of the 10 s delay. The further 0.2 s below bring it to 10.1 s, and the
    // same call then goes through.
    run_for(9.9f);
    ads.ShowInterstitial("NoThanks");
    EXPECT_EQ(calls, Calls{});
    EXPECT_FALSE(ads.HasInterstitial());
    EXPECT_FALSE(ads.ReadyForNextInterstitial());

    run_for(0.2f);
    ads.ShowInterstitial("NoThanks");
    EXPECT_EQ(calls, (Calls{"max.RequestInterstitial", "admob.ShowInterstitial"}));
}

TEST_F(AdsManagerTest, TimerComparisonsAreStrict) {
    admob().interstitialReady = true;
    // With the timer equal to the current time the ad is still blocked. The time has to be
    // greater, which a single frame is enough to reach.
    ads.InterstitialTimer = now();
    EXPECT_FALSE(ads.ReadyForNextInterstitial());
    EXPECT_FALSE(ads.HasInterstitial());
    ads.ShowInterstitial();
    ads.ShowInterstitial_Static("NoThanks");
    EXPECT_EQ(calls, Calls{}) << "no request either while the timer has not passed";
    frames(1);
    EXPECT_TRUE(ads.ReadyForNextInterstitial());
    EXPECT_TRUE(ads.HasInterstitial());
}

TEST_F(AdsManagerTest, MaxServesTheInterstitialFirstAndNothingIsRequestedWhenNoneIsReady) {
    max().interstitialReady = admob().interstitialReady = true;
    ads.ShowInterstitial("NoThanks");
    EXPECT_EQ(calls, Calls{"max.ShowInterstitial"}) << "AdMob is not asked at all";

    calls.clear();
    // The show above has just moved the timer. Without this reset the next call would stop at the
    // timer and would not reach the network choice.
    ads.ResetInterstitialTime();
    max().interstitialReady = admob().interstitialReady = false;
    // The values are kept to show that a call which shows nothing leaves both timers alone, so the
    // player is not made to wait for an ad that did not appear.
    const double timer = ads.InterstitialTimer, appOpen = ads.AppOpenTimer;
    ads.ShowInterstitial("NoThanks");
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ads.InterstitialTimer, timer);
    EXPECT_EQ(ads.AppOpenTimer, appOpen);
}

TEST_F(AdsManagerTest, StaticInterstitialUsesAdmobOnlyAndTheRewardVersionIgnoresTheTimer) {
    // MAX is ready and still not used: the static version asks AdMob to load one and shows nothing
    // this time.
    max().interstitialReady = true;
    ads.ShowInterstitial_Static("Merge_Fight");
    EXPECT_EQ(calls, Calls{"admob.RequestInterstitial"});

    calls.clear();
    admob().interstitialReady = true;
    ads.ShowInterstitial_Static("Merge_Fight");
    EXPECT_EQ(calls, Calls{"admob.ShowInterstitial"});
    const double timer = ads.InterstitialTimer;
    EXPECT_GT(timer, now());

    calls.clear();
    admob().interstitialReady = true;
    ads.ShowInterstitial_Static("Merge_Fight");
    EXPECT_EQ(calls, Calls{}) << "the plain version waits for the timer";

    int rewards = 0;
    admob().grantOnShow = true;
    // The overload with a callback shows its ad although the timer is still running, then moves
    // the timer to 10 s from now. The reward arrives with the next frame, as for a rewarded ad.
    ads.ShowInterstitial_Static(counting(rewards), "Claim2X");
    EXPECT_EQ(calls, Calls{"admob.ShowInterstitial"});
    EXPECT_DOUBLE_EQ(ads.InterstitialTimer, now() + 10) << "extended, never reset";
    frames(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, InterstitialDelayComesFromTheRemoteSettingsOnceThereAreSome) {
    EXPECT_EQ(AdsManager::InterstitialDelay(), 10);
    // The source replaces the default of 10 s. It changes the interstitial delay alone, so the
    // app-open timer below still moves by 5 s.
    AdsManager::SetInterstitialDelaySource([] { return 30; });
    ads.ExtendInterstitialTime();
    EXPECT_DOUBLE_EQ(ads.InterstitialTimer, now() + 30);
    ads.ResetInterstitialTime();
    EXPECT_EQ(ads.InterstitialTimer, 0.0);
    ads.ExtendAppOpenTime();
    EXPECT_DOUBLE_EQ(ads.AppOpenTimer, now() + 5);
}

//------------------------------------------------------------------------------------------
// Rewarded policy
//------------------------------------------------------------------------------------------
struct RewardedCase {
    const char* name;
    bool maxRewarded, admobRewarded, admobInterstitial;
    Calls expected;
    bool fullScreenShown;
};

// Covers the whole chain: MAX's rewarded ad, then AdMob's, then an interstitial, then nothing. A
// network that is passed over for want of an ad is asked to load one, so the call lists grow with
// each step down the chain.
TEST_F(AdsManagerTest, RewardedNetworkChoiceAndFallback) {
    const RewardedCase cases[] = {
        {"MAX has one", true, true, false, {"max.ShowRewardedAd"}, true},
        {"only AdMob has one",
         false,
         true,
         false,
         {"max.RequestRewarded", "admob.ShowRewardedAd"},
         true},
        {"interstitial fallback",
         false,
         false,
         true,
         {"max.RequestRewarded", "admob.RequestRewarded", "max.RequestInterstitial",
          "admob.ShowInterstitial"},
         true},
        {"nothing anywhere",
         false,
         false,
         false,
         {"max.RequestRewarded", "admob.RequestRewarded"},
         false},
    };
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Set to 0 so that the check below can tell a row that showed an ad, now() + 5, from one
        // that showed nothing.
        ads.AppOpenTimer = 0;
        // Right after an interstitial: the rewarded ad (and its fallback) is not blocked.
        ads.ExtendInterstitialTime();
        // The flags are set again for each row, because a show in the row before may have used one
        // up.
        max().rewardedReady = c.maxRewarded;
        admob().rewardedReady = c.admobRewarded;
        admob().interstitialReady = c.admobInterstitial;
        max().interstitialReady = false;
        int rewards = 0;
        ads.ShowRewarded(counting(rewards), "Claim_2X_Rev");
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(AnalyticsManager::PlacementName, "Claim_2X_Rev");
        EXPECT_TRUE(ads.OnRewardComplete);
        EXPECT_EQ(ads.AppOpenTimer, c.fullScreenShown ? now() + 5 : 0.0);
        if (c.fullScreenShown) {
            EXPECT_DOUBLE_EQ(ads.InterstitialTimer, now() + 10);
        }
        // The reward is stored even when no ad could be shown. Paying it here proves that it is
        // the right callback and leaves none behind for the next row, whose counter is a new
        // variable.
        ads.InvokeReward();
        EXPECT_EQ(rewards, 1);
    }
}

TEST_F(AdsManagerTest, RewardedWithoutInternetOnlyShowsTheLongToast) {
    eng().device.set_internet_reachable(false);
    max().rewardedReady = true;
    // A marker value. The call ends at the missing connection before it notes the placement or
    // stores the reward, so the marker has to survive.
    AnalyticsManager::PlacementName = "before";
    int rewards = 0;
    ads.ShowRewarded(counting(rewards), "Cash100_Rev");
    EXPECT_EQ(calls, Calls{});
    ASSERT_EQ(eng().device.toasts().size(), 1u);
    EXPECT_EQ(eng().device.toasts()[0].message, "Sorry, No Internet Connection!");
    EXPECT_TRUE(eng().device.toasts()[0].long_toast);
    EXPECT_EQ(AnalyticsManager::PlacementName, "before");
    EXPECT_FALSE(ads.OnRewardComplete);
    ads.InvokeReward();
    EXPECT_EQ(rewards, 0);
}

//------------------------------------------------------------------------------------------
// Reward bookkeeping
//------------------------------------------------------------------------------------------
TEST_F(AdsManagerTest, RewardRunsOnTheMainThreadInALaterDrainAndOnlyOnce) {
    int rewards = 0;
    max().rewardedReady = true;
    max().grantOnShow = true;
    ads.ShowRewarded(counting(rewards), "Claim_2X_Rev");
    // The grant is queued by the show and runs when the dispatcher is drained in the next frame.
    // Game code may therefore rely on ShowRewarded returning before its callback runs.
    EXPECT_EQ(rewards, 0) << "granted through the dispatcher, not from inside the show";
    frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(ads.OnRewardComplete);
    // Paying clears the stored callback, so a second grant finds nothing to run.
    ads.InvokeReward();  // a second grant of the same ad
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, RewardLeftByAClosedRewardedAdGoesWithAPlainInterstitialCallOnly) {
    int rewards = 0;
    max().rewardedReady = true;  // closed early: grants nothing
    ads.ShowRewarded(counting(rewards), "Claim2X");
    frames(1);
    EXPECT_TRUE(ads.OnRewardComplete);
    // The type follows from the stored reward: while one is pending, an interstitial counts as a
    // rewarded one.
    EXPECT_EQ(ads.InterstitialType(), AdFormat::RewardedInt);

    // ShowInterstitial() keeps it: the interstitial grants it when it closes.
    ads.ResetInterstitialTime();
    admob().interstitialReady = admob().grantOnShow = true;
    ads.ShowInterstitial();
    EXPECT_EQ(AnalyticsManager::PlacementName, "Claim2X");
    frames(1);
    EXPECT_EQ(rewards, 1);

    // ShowInterstitial(placement) clears it first.
    max().rewardedReady = true;
    max().grantOnShow = false;
    ads.ShowRewarded(counting(rewards), "Claim2X");
    ads.ResetInterstitialTime();
    admob().interstitialReady = true;
    // AdMob is still set to grant on show, so the unchanged count below means that no reward was
    // left to pay, not that the grant was missing.
    ads.ShowInterstitial("NoThanks");
    EXPECT_EQ(ads.InterstitialType(), AdFormat::Interstitial);
    frames(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, InvokeRewardWithoutRewardDoesNothingAndARewardMayStartTheNextShow) {
    ads.InvokeReward();
    int second = 0;
    max().rewardedReady = true;
    // The reward starts another rewarded show, which stores a new callback while the old one is
    // still running. InvokeReward has to clear the stored one before it runs it, because clearing
    // it afterwards would wipe out the new reward.
    ads.OnRewardComplete = [&] { ads.ShowRewarded(counting(second), "Shop_Rev"); };
    ads.InvokeReward();
    EXPECT_TRUE(ads.OnRewardComplete) << "the new show's reward is kept";
    ads.InvokeReward();
    EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, HasAnyRewardedCountsInterstitialsAndIgnoresTheTimer) {
    ads.ExtendInterstitialTime();
    EXPECT_FALSE(ads.HasAnyRewarded());
    admob().interstitialReady = true;
    // A ready interstitial counts here because ShowRewarded can fall back to it, and that fallback
    // does not wait for the timer. HasInterstitial() does respect the timer and so answers false
    // at the same moment.
    EXPECT_TRUE(ads.HasAnyRewarded());
    EXPECT_FALSE(ads.HasInterstitial());
    EXPECT_FALSE(ads.HasRewarded());
    max().rewardedReady = true;
    EXPECT_TRUE(ads.HasRewarded());
    EXPECT_EQ(calls, Calls{}) << "queries request nothing";
}

//------------------------------------------------------------------------------------------
// Banners
//------------------------------------------------------------------------------------------
struct BannerCase {
    const char* name;
    bool maxInitialized, created, loaded;
    Calls expected;
};

TEST_F(AdsManagerTest, ShowBannerPrefersALoadedMaxBanner) {
    // The log is on so that each row can check that ShowBanner writes its line exactly once.
    engine::set_log_enabled(true);
    const BannerCase cases[] = {
        {"MAX not started", false, false, false, {"admob.ShowBanner"}},
        {"MAX started, no banner yet",
         true,
         false,
         false,
         {"max.InitializeBannerAds", "admob.ShowBanner"}},
        {"MAX banner loaded", true, true, true, {"max.ShowBanner"}},
        {"MAX banner not loaded", true, true, false, {"admob.ShowBanner"}},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        engine::clear_log_lines();
        max().isInitialized = c.maxInitialized;
        max().BannerCreated = c.created;
        max().BannerLoaded = c.loaded;
        // If MAX has started without a banner, this call creates one and shows AdMob's in the
        // meantime. A later call switches to MAX once its banner has loaded. BannerStatus is true
        // in each row because it records the game's wish and not what has loaded.
        ads.ShowBanner();
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(ads.BannerStatus);
        EXPECT_EQ(engine::log_lines(), std::vector<std::string>{"show banner::::::::::"});
    }
    engine::set_log_enabled(false);
}

// Each hide stores the current state in the two WasActive flags. A second hide finds both banners
// already off and stores false over the first result, so hide and resume have to be called in
// pairs.
TEST_F(AdsManagerTest, HideAllBannersTwiceLeavesNothingToResume) {
    ads.ShowBanner();
    ads.ShowMREC();
    ads.HideAllBanners();
    EXPECT_TRUE(ads.BannerWasActive);
    EXPECT_TRUE(ads.MrecWasActive);
    calls.clear();
    ads.ResumeAllBanners();
    EXPECT_EQ(calls, (Calls{"admob.ShowBanner", "admob.ShowMREC"}));

    ads.HideAllBanners();
    calls.clear();
    ads.HideAllBanners();
    // The networks are told to hide again although nothing is showing. It is the stored state that
    // differs, not the calls.
    EXPECT_EQ(calls, (Calls{"max.HideBanner", "admob.HideBanner", "admob.HideMREC"}));
    EXPECT_FALSE(ads.BannerWasActive);
    EXPECT_FALSE(ads.MrecWasActive);
    calls.clear();
    ads.ResumeAllBanners();
    EXPECT_EQ(calls, Calls{});
}

TEST_F(AdsManagerTest, RepositionRemovesTheBannerOnlyWhenSomethingChanges) {
    ads.ShowBanner();
    calls.clear();
    // Bottom and full width are the values already in force, so the banner is left alone and not
    // reloaded for nothing.
    ads.RepositionBanner(AdPosition::Bottom, BannerWidth::Full);
    EXPECT_EQ(calls, Calls{});

    ads.RepositionBanner(AdPosition::Top, BannerWidth::Full);
    EXPECT_EQ(calls, (Calls{"max.DestroyBanner", "admob.DestroyBanner"}));
    EXPECT_EQ(ads.BannerPos, AdPosition::Top);
    EXPECT_TRUE(ads.BannerStatus) << "the game still wants it; the next ShowBanner rebuilds it";
    calls.clear();
    // A change of width alone is enough to remove the banner, even though the position stays at
    // the top.
    ads.RepositionBanner(AdPosition::Top, BannerWidth::Half);
    EXPECT_EQ(calls, (Calls{"max.DestroyBanner", "admob.DestroyBanner"}));
    EXPECT_EQ(ads.BannerSize, BannerWidth::Half);

    ads.ShowMREC();
    calls.clear();
    ads.RepositionMREC(AdPosition::BottomLeft);
    EXPECT_EQ(calls, Calls{});
    ads.RepositionMREC(AdPosition::Center);
    EXPECT_EQ(calls, Calls{"admob.DestroyMREC"});
    EXPECT_EQ(ads.MrecPos, AdPosition::Center);
    // Unlike the banner above, moving the MREC also clears the wish, so the game has to ask for it
    // again before it comes back.
    EXPECT_FALSE(ads.MrecStatus);
}

TEST_F(AdsManagerTest, HideAndDestroyClearTheWishAndReachTheRightNetworks) {
    ads.ShowBanner();
    ads.ShowMREC();
    calls.clear();
    ads.HideBanner();
    ads.HideMREC();
    ads.HideCollapsibleBanner();
    ads.DestroyCollapsibleBanner();
    // The collapsible banner goes straight to AdMob and does not touch BannerStatus, which is
    // still false on the next line.
    ads.ShowCollapsibleBanner();
    EXPECT_FALSE(ads.BannerStatus);
    EXPECT_FALSE(ads.MrecStatus);
    ads.ShowBanner();
    ads.ShowMREC();
    ads.DestroyBanner();
    ads.DestroyMREC();
    EXPECT_FALSE(ads.BannerStatus);
    EXPECT_FALSE(ads.MrecStatus);
    // The list is cleared once near the top and compared here, so it covers the whole sequence.
    // Banner calls to hide or destroy go to both networks, while the MREC and the collapsible
    // banner involve AdMob alone.
    EXPECT_EQ(calls, (Calls{"max.HideBanner", "admob.HideBanner", "admob.HideMREC",
                            "admob.HideCollBanner", "admob.DestroyCollBanner",
                            "admob.ShowCollBanner", "admob.ShowBanner", "admob.ShowMREC",
                            "max.DestroyBanner", "admob.DestroyBanner", "admob.DestroyMREC"}));
}

// A value outside the enum, 42 in the last row, falls back to the bottom centre, so a bad saved or
// configured position still gives a usable place.
TEST(AdsManagerPositions, MaxBannerPositionTranslation) {
    const std::pair<AdPosition, MaxBannerPosition> table[] = {
        {AdPosition::Top, MaxBannerPosition::TopCenter},
        {AdPosition::Bottom, MaxBannerPosition::BottomCenter},
        {AdPosition::TopLeft, MaxBannerPosition::TopLeft},
        {AdPosition::TopRight, MaxBannerPosition::TopRight},
        {AdPosition::BottomLeft, MaxBannerPosition::BottomLeft},
        {AdPosition::BottomRight, MaxBannerPosition::BottomRight},
        {AdPosition::Center, MaxBannerPosition::Centered},
        {AdPosition(42), MaxBannerPosition::BottomCenter},
    };
    AdsManager ads;  // not attached: only the position is read
    for (auto [from, to] : table) {
        ads.BannerPos = from;
        EXPECT_EQ(ads.MaxBannerPos(), to) << int(from);
    }
}

}  // namespace
