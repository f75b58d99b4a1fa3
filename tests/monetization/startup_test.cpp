// The kit's start-up and lifecycle: the staged start in its order, memory and MAX, the
// offline start with its consent retry, one kit per run, the device report, the developer
// gesture, app-open ads on return and their timer, the banner hooks, small services.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"
#include "monetization/fetch_ads_remote_settings.h"
#include "services/sandbox_settings.h"

namespace {

using Calls = std::vector<std::string>;

// Searches all lines logged since the last clear, so a text found once stays found. Tests that
// expect the same message again must clear the log first. It finds nothing while the log is
// switched off.
bool Logged(const std::string& text) {
    const auto lines = engine::log_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class StartupTest : public kit_testing::KitTest {
  protected:
    // Set before the facade exists, because the facade decides about the log switch when it starts
    // and many checks here read the log.
    StartupTest() { AdsManager::ForceEngineLog = true; }
    // The switch belongs to the engine and not to the fixture, so it is turned off for the tests
    // that follow.
    ~StartupTest() override { engine::set_log_enabled(false); }

    // Adds the remote settings component before the first frame, so that both components start in
    // it. The returned facade has finished its first frame, but no network has been asked to
    // start.
    AdsManager& Facade() {
        AdsManager& ads = make_facade();
        ads.object().add_component<FetchAdsRemoteSettings>();
        frames(1);  // first frame
        return ads;
    }
    // Frames until `done` or `seconds` of game time; the game time it became true, or -1.
    template <class F>
    double Until(F done, double seconds = 20) {
        // The limit is in game time. With the time scale at 0 now() would stand still and only
        // `done` could end the loop, which is why the frozen-time test counts frames instead.
        const double end = now() + seconds;
        while (now() < end) {
            // Tested before stepping, so a condition that already holds costs no frame and gives
            // the present time.
            if (done()) return now();
            frames(1);
        }
        return -1;
    }
    // Looks for an exact entry in the recorded network calls. Tests clear `calls` when an earlier
    // entry would answer for a later one.
    bool Called(const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(StartupTest, FirstFrameBringsUpTheBaseServices) {
    Facade();
    EXPECT_TRUE(eng().time.screen_never_sleeps);
    EXPECT_TRUE(ThreadDispatcher::IsInitialized());
    EXPECT_TRUE(keys::AdsSettings_Key.has()) << "the stored settings are applied";
    EXPECT_TRUE(svc().game_analytics().IsInitialized());
    EXPECT_TRUE(calls.empty()) << "no network starts before the policy is accepted";
}

TEST_F(StartupTest, AfterConsentTheNetworksStartOneSecondApartInOrder) {
    AdsManager& ads = Facade();
    ads.Initialize_AdNetworks();
    // Each wait goes on from where the one before it ended, so they must stand in the expected
    // order. A step that came too early would be given the time of its predecessor, and the
    // differences below would expose it.
    const double personalized = Until([] { return Logged("Personalized Ads : True"); });
    ASSERT_GT(personalized, 0);
    EXPECT_TRUE(
        Logged("UMP Response | Status : NotRequired, Message : Consent has already been "
               "gathered or not required."));
    const double fetched = Until([&] { return svc().remote_config().Fetches() == 1; });
    const double admob = Until([&] { return Called("admob.Initialize"); });
    const double firebase = Until([] { return FirebaseManager::hasInitialized.load(); });
    const double max = Until([&] { return Called("max.Initialize"); });
    // At 60 frames a second the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(fetched - personalized, 1.0, 0.05);
    EXPECT_NEAR(admob - fetched, 1.0, 0.05);
    EXPECT_NEAR(firebase - admob, 1.0 + 0.2, 0.05) << "and the dependency check";
    // Firebase is ready 1.2 s after AdMob, yet MAX comes at 2.0 s and not 2.2 s. The steps are
    // counted from each start, so a slow dependency check does not push MAX back.
    EXPECT_NEAR(max - admob, 2.0, 0.05);
    EXPECT_TRUE(ads.KitStarted());
    // The start has to fill both banner hooks, since MAX's banner events reach the facade through
    // them.
    EXPECT_TRUE(ads.OnMaxBannerLoaded && ads.OnMaxBannerFailed);
    const auto events = svc().app_metrica().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "Extras");
    EXPECT_EQ(events.back().params, R"({"Ram":"4GB"})");
    // The same memory class goes to AppMetrica and to GameAnalytics' first dimension. The second
    // dimension carries the consent status.
    EXPECT_EQ(svc().game_analytics().CustomDimension01(), "4GB");
    EXPECT_EQ(svc().game_analytics().CustomDimension02(), "NotRequired");
}

TEST_F(StartupTest, TheOneSecondStepsWaitWhileGameTimeStandsStill) {
    AdsManager& ads = Facade();
    ads.Initialize_AdNetworks();
    ASSERT_GT(Until([] { return Logged("Personalized Ads"); }), 0);
    // Time is stopped only after consent is finished, so what is frozen is the first one-second
    // step. The 600 frames would be ten seconds of normal play, which shows that the steps count
    // neither frames nor real time.
    eng().time.time_scale = 0;
    frames(600);
    EXPECT_EQ(svc().remote_config().Fetches(), 0);
    eng().time.time_scale = 1;
    // The sequence was suspended and not lost: it runs to its last network once time moves again.
    EXPECT_GT(Until([&] { return Called("max.Initialize"); }), 0);
}

TEST_F(StartupTest, AcceptingTwiceStartsOneKit) {
    AdsManager& ads = Facade();
    ads.Initialize_AdNetworks();
    // This call arrives while consent is still being gathered, and the one further down after the
    // kit has started. Neither may begin a second sequence.
    ads.Initialize_AdNetworks();
    ASSERT_GT(Until([&] { return ads.KitStarted(); }), 0);
    ads.Initialize_AdNetworks();
    // Longer than the whole staged start, so a second sequence would have shown its calls by now.
    run_for(6);
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "admob.Initialize"), 1);
    EXPECT_EQ(svc().remote_config().Fetches(), 1);
}

TEST_F(StartupTest, AcceptedWhileAnotherGatheringRunsTheKitStartsWhenItEnds) {
    AdsManager& ads = Facade();
    ConsentManager::GatherConsent(false, false, nullptr);  // the privacy options, say
    ads.Initialize_AdNetworks();
    // No second consent request is made while one is running. The start waits for the result of
    // the gathering already under way.
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    ASSERT_GT(Until([&] { return ads.KitStarted(); }), 0);
    EXPECT_TRUE(Called("admob.Initialize"));
}

TEST_F(StartupTest, OfflineTheStartWaitsAndRetriesConsentWhenTheConnectionReturns) {
    eng().device.set_internet_reachable(false);
    AdsManager& ads = Facade();
    ads.Initialize_AdNetworks();
    run_for(1);
    EXPECT_TRUE(Logged("UMP Response | Status : Unknown, Message : Network error"));
    // Long enough for at least two of the five-second connection tests to fail, so the start is
    // seen to keep waiting after a failed test.
    run_for(12);
    EXPECT_FALSE(Logged("Personalized Ads")) << "waiting for the internet";
    EXPECT_TRUE(calls.empty());

    eng().device.set_internet_reachable(true);
    const double back = now();
    const double personalized = Until([] { return Logged("Personalized Ads : True"); });
    ASSERT_GT(personalized, 0);
    // At worst the connection returns just after a test and waits 5 s for the next one. The other
    // 0.5 s is for the repeated consent request.
    EXPECT_LE(personalized - back, 5.0 + 0.5) << "tested every 5 s of real time";
    EXPECT_TRUE(Logged("Retry UMP Response | Status : NotRequired"));
    // One request failed offline and one succeeded. The connection tests in between made none.
    EXPECT_EQ(svc().consent().Requests().size(), 2u) << "one retry";
    EXPECT_GT(Until([&] { return ads.KitStarted(); }), 0);
}

// Ram(): megabytes / 102.4, rounded up to a tenth; MAX from more than 2 GB, or from 1 GB
// when the remote settings allow it.
struct MemoryCase {
    int megabytes;
    // The expected Ram(). For 2049 MB, 2049 / 102.4 is 20.01, rounded up to 21 tenths, so 2.1.
    float ram;
    bool mediationOn2GB;
    bool maxStarts;
    // Ram() rounded up to whole gigabytes: 2.1 is reported as 3GB and 0.9 as 1GB. The 12 GB case
    // is reported as 8GB.
    const char* reported;
};

class MemoryTest : public StartupTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTest, RamDecidesWhetherMaxStarts) {
    const MemoryCase c = GetParam();
    eng().device.system_memory_mb = c.megabytes;
    // Must be stored before Facade(), because the first frame applies the stored settings and the
    // facade works from those.
    if (c.mediationOn2GB) keys::AdsSettings_Key.set(R"({"ShowMediationOn2GB":true})");
    AdsManager& ads = Facade();
    EXPECT_FLOAT_EQ(ads.Ram(), c.ram);
    ads.Initialize_AdNetworks();
    ASSERT_GT(Until([&] { return ads.KitStarted(); }), 0);
    // KitStarted is awaited whether or not MAX is expected, so a missing call means that MAX was
    // skipped and not that it is still to come.
    EXPECT_EQ(Called("max.Initialize"), c.maxStarts);
    EXPECT_EQ(svc().app_metrica().Events().back().params,
              std::string(R"({"Ram":")") + c.reported + R"("})");
}

// The cases sit close to both limits. 2049 MB gives 2.1 and passes alone, while 2048 gives exactly
// 2.0 and needs the setting. 922 MB gives 9.004, rounded up to 1.0, and passes with the setting;
// 921 gives 8.99, so 0.9, and is refused even with it.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryTest,
                         ::testing::Values(MemoryCase{3742, 3.7f, false, true, "4GB"},
                                           MemoryCase{4096, 4.0f, false, true, "4GB"},
                                           MemoryCase{2049, 2.1f, false, true, "3GB"},
                                           MemoryCase{2048, 2.0f, false, false, "2GB"},
                                           MemoryCase{2048, 2.0f, true, true, "2GB"},
                                           MemoryCase{1900, 1.9f, false, false, "2GB"},
                                           MemoryCase{1900, 1.9f, true, true, "2GB"},
                                           MemoryCase{922, 1.0f, true, true, "1GB"},
                                           MemoryCase{921, 0.9f, true, false, "1GB"},
                                           MemoryCase{12288, 12.0f, false, true, "8GB"}));

//------------------------------------------------------------------------------------------
// The banner hooks
//------------------------------------------------------------------------------------------
TEST_F(StartupTest, TheMaxBannerHooksMoveTheBannerBetweenTheNetworks) {
    AdsManager& ads = Facade();
    ads.Initialize_AdNetworks();
    ASSERT_GT(Until([&] { return ads.KitStarted(); }), 0);
    // Drops the start-up calls, because the comparisons below are exact and cover order and
    // number.
    calls.clear();
    // With no banner wanted, a MAX banner that finishes loading must not appear, so both networks
    // are hidden.
    ads.BannerStatus = false;
    ads.OnMaxBannerLoaded();
    EXPECT_EQ(calls, (Calls{"admob.HideBanner", "max.HideBanner"}));
    calls.clear();
    // With a banner wanted, loading hands it to MAX and failing hands it back to AdMob. The hide
    // comes before the show each time, so two banners never overlap.
    ads.BannerStatus = true;
    ads.OnMaxBannerLoaded();
    ads.OnMaxBannerFailed();
    EXPECT_EQ(calls,
              (Calls{"admob.HideBanner", "max.ShowBanner", "max.HideBanner", "admob.ShowBanner"}));
}

//------------------------------------------------------------------------------------------
// App-open ads on return
//------------------------------------------------------------------------------------------
TEST_F(StartupTest, ReturningShowsAnAppOpenAdOncePastItsTimer) {
    AdsManager& ads = Facade();
    // The SDK's notifier calls on its own thread while the main thread goes on changing the
    // world (objects made), as it would during a frame.
    auto from_notifier = [&](AppState state) {
        // Written by the notifier thread and read by the main loop, hence atomic.
        std::atomic<bool> called{false};
        std::thread notifier([&] {
            ads.OnAppStateChanged(state);
            called = true;
        });
        // Creates objects for as long as the callback runs, so that the two overlap. A callback
        // touching the world from its own thread would collide with this. The cap ends the loop
        // even if the callback hangs.
        for (int i = 0; !called && i < 100000; ++i) world().create("churn");
        // The thread uses locals by reference, and destroying an unjoined std::thread ends the
        // program, so it is joined before they go out of scope.
        notifier.join();
    };
    run_for(1);
    admob().interstitialReady = true;
    ads.ShowInterstitial("NoThanks");
    ASSERT_TRUE(Called("admob.ShowInterstitial"));
    // An interstitial also moves the app-open timer, to 5 s after it was shown, so the player does
    // not get two full-screen ads in a row.
    EXPECT_NEAR(ads.AppOpenTimer, now() + 5, 1e-6);
    calls.clear();
    // 4.5 s is still inside the 5 s delay. The further second below brings it to about 5.5 s, past
    // the timer, so from there the app state alone decides.
    run_for(4.5f);
    from_notifier(AppState::Foreground);
    frames(1);
    EXPECT_FALSE(Called("admob.ShowAppOpen")) << "within NextAppOpenDelay of the ad";
    run_for(1);
    from_notifier(AppState::Background);
    frames(1);
    EXPECT_FALSE(Called("admob.ShowAppOpen"));
    from_notifier(AppState::Foreground);
    EXPECT_FALSE(Called("admob.ShowAppOpen")) << "handed to the main thread";
    // The notifier only queues the request, and the frame's drain shows the ad on the main thread.
    frames(1);
    EXPECT_TRUE(Called("admob.ShowAppOpen"));
    // The ad sets the timer anew, so another quick return would show nothing.
    EXPECT_NEAR(ads.AppOpenTimer, now() + 5, 0.05);
}

TEST_F(StartupTest, NoAppOpenAdWithAdsRemovedOrForFamilies) {
    AdsManager& ads = Facade();
    run_for(6);
    keys::RemoveAds.set(1);
    ads.ShowAppOpen();
    // Reset before the next flag is tried, so each refusal has a single cause.
    keys::RemoveAds.set(0);
    ads.IsForFamily = true;
    ads.ShowAppOpen();
    EXPECT_FALSE(Called("admob.ShowAppOpen"));
    ads.IsForFamily = false;
    // Shown with the same timer and both flags off, which proves that the flags caused the two
    // refusals above.
    ads.ShowAppOpen();
    EXPECT_TRUE(Called("admob.ShowAppOpen"));
}

TEST_F(StartupTest, ResumingShowsAnAppOpenAdOnlyWhenReadyForIt) {
    AdsManager& ads = Facade();
    run_for(6);
    eng().set_background(true);
    eng().set_background(false);
    frames(1);
    EXPECT_FALSE(Called("admob.ShowAppOpen")) << "ReadyForAppOpen is false by default";

    ads.ReadyForAppOpen = true;
    eng().set_background(true);
    frames(1);
    EXPECT_FALSE(Called("admob.ShowAppOpen")) << "pausing shows nothing";
    eng().set_background(false);
    frames(1);
    EXPECT_TRUE(Called("admob.ShowAppOpen"));
    // The flag works once: resuming uses it up, and the game must set it again before the next
    // return can show an ad.
    EXPECT_FALSE(ads.ReadyForAppOpen);
}

//------------------------------------------------------------------------------------------
// The developer gesture
//------------------------------------------------------------------------------------------
TEST_F(StartupTest, ThreeFingersHeldOnTheFirstLaunchSwitchDebugModeOnAndQuit) {
    Facade();
    // The first frame stores this key, which marks the first launch as used.
    EXPECT_TRUE(keys::FirstTimeHack.has());
    // Two seconds now and 1.2 s after the pause make 3.2 s of touching. No single hold lasts that
    // long, so the time must add up across the break.
    eng().input.feed_touch_count(3);
    run_for(2);
    eng().input.feed_touch_count(0);  // need not be continuous
    run_for(1);
    eng().input.feed_touch_count(3);
    run_for(1.2f);
    EXPECT_EQ(keys::DevMode.get(), 1);
    ASSERT_FALSE(eng().device.toasts().empty());
    EXPECT_EQ(eng().device.toasts().back().message, "Debug Mode Enabled");
    EXPECT_TRUE(eng().device.quit_requested());
}

TEST_F(StartupTest, TheGestureWindowClosesAfterTenSecondsAndLaterLaunchesDoNotWatch) {
    Facade();
    // Uses up the ten-second window before any finger is down. The 4 s hold that follows is longer
    // than the 3.2 s that works inside the window.
    run_for(10);
    eng().input.feed_touch_count(3);
    run_for(4);
    EXPECT_EQ(keys::DevMode.get(), 0) << "too late";

    start_engine();  // a later launch, same save
    Facade();
    run_for(4);
    EXPECT_EQ(keys::DevMode.get(), 0);
    EXPECT_TRUE(eng().device.toasts().empty());
}

TEST_F(StartupTest, InDebugModeTheGestureRemovesAds) {
    // Both keys are stored before the start, which makes this a later launch in debug mode. The
    // gesture is still watched then, but it has another effect.
    keys::FirstTimeHack.set(1);
    keys::DevMode.set(1);
    Facade();
    // Four fingers count as well, so three is a minimum and not an exact number.
    eng().input.feed_touch_count(4);
    run_for(3.2f);
    EXPECT_EQ(keys::RemoveAds.get(), 1);
    EXPECT_EQ(eng().device.toasts().back().message, "Ads Removed");
    EXPECT_FALSE(eng().device.quit_requested());
}

//------------------------------------------------------------------------------------------
// Small services
//------------------------------------------------------------------------------------------
TEST_F(StartupTest, AdvertisingIdIsNoneWhenInvalidOrUnavailable) {
    Facade();
    EXPECT_EQ(AdsManager::GetAdvertisingID(), eng().device.advertising_id);
    EXPECT_TRUE(Logged("Advertising ID Received..."));
    for (const char* bad : {"", "00000000-0000-0000-0000-000000000000"}) {
        // Both rounds expect the same message. Without clearing, the second would be satisfied by
        // the line from the first.
        engine::clear_log_lines();
        eng().device.advertising_id = bad;
        EXPECT_EQ(AdsManager::GetAndroidAdvertiserId(), std::nullopt) << bad;
        EXPECT_TRUE(Logged("Invalid Advertising ID Received!"));
    }
    // A failed lookup also gives no id, but logs a different message from an invalid one, so the
    // log tells the two apart.
    eng().device.advertising_id_lookup_fails = true;
    EXPECT_EQ(AdsManager::GetAndroidAdvertiserId(), std::nullopt);
    EXPECT_TRUE(Logged("Failed to get Advertising ID!"));
}

TEST_F(StartupTest, PrivacyPolicyVisitOpensThePageAndHoldsOffTheAppOpenAd) {
    AdsManager& ads = Facade();
    run_for(1);
    // With no address set, a toast is shown and no page is opened.
    ads.VisitPrivacyPolicy();
    EXPECT_EQ(eng().device.toasts().back().message, "PrivacyPolicy is missing!");
    ads.PrivacyPolicy = "https://example.com/privacy";
    ads.VisitPrivacyPolicy();
    EXPECT_EQ(eng().device.opened_urls().back(), "https://example.com/privacy");
    // Opening the page leaves the app. The timer is moved at once so that coming back within 5 s
    // does not count as a return that shows an ad.
    EXPECT_NEAR(ads.AppOpenTimer, now() + 5, 1e-6);
    EXPECT_EQ(ads.RateUsLink(), "https://play.google.com/store/apps/details?id=" + ads.PackageName);
}

}  // namespace
