// The launch as a player meets it: the start screen's policy once, the splash and its bar,
// the runner; the loading screen and its ads; the kit's own splash and test scene; the no-internet
// pop-up; promotion buttons.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "engine/tween_pool.h"
#include "foundation/saved_keys.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_remote_settings.h"
#include "monetization/consent_manager.h"
#include "monetization/no_internet_popup.h"
#include "monetization/thread_dispatcher.h"
#include "startup/async_operation_progress_example.h"
#include "startup/load_scene.h"
#include "startup/promotion.h"
#include "support/services_test.h"

namespace {

class LaunchTest : public testing_support::ServicesTest {
  protected:
    LaunchTest() {
        // The remote settings and the fetching flag are static and outlive a test, so each test
        // starts by resetting them.
        AdsRemoteSettings::Forget();
        ConsentManager::IsFetching.store(false);
        // The first engine already exists when this body runs, so it gets the build list directly;
        // the hook set below serves engines started later.
        Register(eng());
        // Wraps the hook that was there: its copy is taken before the member is overwritten, and
        // it runs first if it is set. Without this a test that calls start_engine() would have no
        // scenes to load.
        on_engine_started_ = [this, wired = on_engine_started_](engine::Engine& e) {
            if (wired) wired(e);
            Register(e);
        };
    }
    ~LaunchTest() override {
        // The dispatcher's queue is static too, so it is drained here, before the settings are
        // dropped, and leaves no work for the next test.
        ThreadDispatcher::DrainQueue();
        AdsRemoteSettings::Forget();
    }
    static void Register(engine::Engine& e) { content::RegisterBuildList(e, TT_DATA_DIR); }

    // Loads at once and then runs one frame, so the checks see the scene after its first update.
    void Launch(int scene = content::kBootScene) {
        eng().scenes.load_now(world(), scene);
        frames(1);
    }
    // Also false when a parent is switched off or when no object has that name, so a false answer
    // alone doesn't prove that the object exists.
    bool Shown(const char* name) {
        engine::GameObject* o = world().find(name);
        return o && o->active_in_hierarchy();
    }
    // Presses the button through its component, without a touch on the screen. A failed assertion
    // leaves only this helper, and the calling test goes on.
    void Click(const char* name) {
        engine::GameObject* o = world().find(name);
        ASSERT_NE(o, nullptr) << name;
        o->get_component<engine::Button>()->click();
    }
    // Frames until the active scene is `name` (at most `seconds` of game time).
    bool ReachScene(const std::string& name, float seconds = 15) {
        // At 60 frames a second the default 15 seconds is 900 frames. The name is checked before
        // each frame and once more after the last, so a scene reached on the final frame still
        // counts.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (eng().scenes.active().name == name) return true;
            frames(1);
        }
        return eng().scenes.active().name == name;
    }
};

TEST_F(LaunchTest, FirstLaunchAsksForThePolicyAndStartsNothingUntilAccepted) {
    Launch();
    EXPECT_TRUE(Shown("privacyPolicy"));
    EXPECT_TRUE(Shown("ConsentAccepted"));
    EXPECT_TRUE(Shown("OpenPrivacyPolicy"));
    EXPECT_FALSE(Shown("splash"));
    EXPECT_NE(AdsManager::Instance(), nullptr) << "the facade is there before anyone calls it";
    EXPECT_EQ(eng().time.target_frame_rate, 60);
    // At least, not exactly: a vector may reserve more than it was asked for.
    EXPECT_GE(eng().tweens.impl().tweens.capacity(), 3195u);
    EXPECT_GE(eng().tweens.impl().sequences.capacity(), 1950u);
    // Two seconds of waiting, to show that nothing moves on by itself while the policy is open.
    frames(120);
    EXPECT_EQ(eng().scenes.active().name, "Boot");
    EXPECT_TRUE(svc().consent().Requests().empty()) << "no consent, no network yet";

    Click("OpenPrivacyPolicy");
    ASSERT_FALSE(eng().device.opened_urls().empty());
    Click("ConsentAccepted");
    Click("ConsentAccepted");  // a second press starts nothing more
    EXPECT_EQ(keys::accept.get(), 1);
    EXPECT_TRUE(Shown("splash"));
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    ASSERT_TRUE(ReachScene("GamePlay"));
    // Still one request after the splash and the change of scene, so neither of them starts the
    // consent step again.
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    EXPECT_FALSE(AdsManager::Instance()->MrecStatus) << "no loading screen, no MREC wanted";
}

TEST_F(LaunchTest, SecondLaunchLoadsWithoutAskingAgain) {
    // Saved before the launch, because the start screen decides by this key as it comes up.
    keys::accept.set(1);
    Launch();
    EXPECT_FALSE(Shown("privacyPolicy"));
    EXPECT_TRUE(Shown("splash"));
    EXPECT_EQ(svc().consent().Requests().size(), 1u) << "the kit starts at once";
    ASSERT_TRUE(ReachScene("GamePlay"));
}

// The loading screen's MREC and collapsible banner are its own: once it is left, the game
// wants neither, so the banners an app-open ad hides and resumes bring no MREC back.
TEST_F(LaunchTest, TheLoadingScreensAdsGoWithIt) {
    keys::accept.set(1);
    Launch(content::kLoadingScene);
    AdsManager& ads = *AdsManager::Instance();
    EXPECT_TRUE(ads.MrecStatus) << "the loading screen's MREC";
    ASSERT_TRUE(ReachScene("GamePlay"));
    EXPECT_FALSE(ads.MrecStatus);
    ads.HideAllBanners();
    ads.ResumeAllBanners();
    EXPECT_FALSE(ads.MrecStatus) << "resuming after an app-open ad shows no MREC";
}

TEST_F(LaunchTest, TheSpinnerTurnsBySevenAndAHalfDegreesEveryFrame) {
    keys::accept.set(1);
    eng().scenes.frames_per_load = 1000;  // keep the loading screen up
    Launch(content::kLoadingScene);
    engine::GameObject* spinner = world().find("loadingImage");
    ASSERT_NE(spinner, nullptr);
    const engine::Quat before = spinner->local_rotation();
    frames(4);
    // Four frames at 7.5 degrees make 30, and the minus sign gives the direction of the turn.
    const engine::Quat turned = engine::euler({0, 0, -30.0f}) * before;
    // The dot product of two equal rotations is 1. The tolerance lets through an error of about
    // 1.6 degrees, so a single frame's turn too many or too few would fail.
    EXPECT_NEAR(glm::dot(spinner->local_rotation(), turned), 1.0f, 1e-4f)
        << "per frame, not per second";
}

TEST_F(LaunchTest, PromotionOpensTheStorePageOnlyOnline) {
    Promotion promotion;
    eng().device.set_internet_reachable(false);
    promotion.GamePromotion("com.example.other");
    EXPECT_TRUE(eng().device.opened_urls().empty());
    eng().device.set_internet_reachable(true);
    promotion.GamePromotion("com.example.other");
    // Exactly one link also shows that the press made offline was dropped and not kept for later.
    ASSERT_EQ(eng().device.opened_urls().size(), 1u);
    EXPECT_EQ(eng().device.opened_urls()[0],
              "https://play.google.com/store/apps/details?id=com.example.other");
    EXPECT_EQ(Promotion::StoreLink("x", true), "market://details?id=x");
}

//------------------------------------------------------------------------------------------
// The kit's splash and test scene
//------------------------------------------------------------------------------------------
TEST_F(LaunchTest, KitSplashAsksOnceThenItsBarRunsSevenSecondsToTheTestPanel) {
    Launch(content::kKitSplashScene);
    EXPECT_TRUE(Shown("PolicyPanel"));
    EXPECT_FALSE(Shown("LoadingPanel"));
    // The button is held by pointer, so the second click reaches it without another lookup by
    // name.
    engine::Button* accept = world().find("Accept")->get_component<engine::Button>();
    accept->click();
    accept->click();  // hidden by then, but a second call must not start more
    EXPECT_TRUE(AdConstants::PolicyAccepted());
    EXPECT_TRUE(Shown("LoadingBar"));
    EXPECT_EQ(svc().consent().Requests().size(), 1u);
    // Half a second short of the bar's seven, so the splash must still be up; the next line allows
    // one more second for the change.
    run_for(6.5f);
    EXPECT_EQ(eng().scenes.active().name, "KitSplash") << "the bar is a clock";
    ASSERT_TRUE(ReachScene("AdsTest", 1.0f));
    for (const char* button :
         {"ShowConsentForm", "ShowInterstitial", "ShowRewarded", "BannerShow", "BannerHide",
          "BannerDestroy", "MrecShow", "MrecHide", "MrecDestroy", "ShowAppOpen",
          "ShowPrivacyPolicy", "VisitWebsite", "CallRewardedAd", "GamePromotion"})
        EXPECT_NE(world().find(button), nullptr) << button;

    // A new engine stands for the next start of the app. The saved acceptance carries over, so the
    // loading panel comes up without a question.
    start_engine();  // a later launch
    Launch(content::kKitSplashScene);
    EXPECT_FALSE(Shown("PolicyPanel"));
    EXPECT_TRUE(Shown("LoadingPanel"));
}

TEST_F(LaunchTest, AppOpenAdapterSkipsOnlyItsVeryFirstStart) {
    AdConstants::PolicyAccepted();
    Launch(content::kAdsTestScene);
    // The pointer is used across three scene loads, so the adapter has to belong to the lasting
    // facade and not to the scene.
    AdNetworkBase* admob = AdsManager::Instance()->Admob.get();
    ASSERT_NE(admob, nullptr);
    EXPECT_FALSE(admob->ShowAppOpenOnLoad) << "first check after installation";
    Launch(content::kAdsTestScene);
    EXPECT_TRUE(admob->ShowAppOpenOnLoad);
    Launch(content::kBootScene);  // the adapter's scene goes: the flag is cleared
    EXPECT_FALSE(admob->ShowAppOpenOnLoad);
}

//------------------------------------------------------------------------------------------
// The no-internet pop-up
//------------------------------------------------------------------------------------------
class NoInternetTest : public LaunchTest {
  protected:
    // Every test here begins with the policy accepted and a scene already running, only one frame
    // after launch. Tests that need the pop-up must first let three seconds pass.
    NoInternetTest() {
        keys::accept.set(1);
        Launch(content::kTwerkScene);
    }
    void ChangeScene() {
        eng().scenes.load(content::kTwerkScene);
        frames(2);
    }
};

TEST_F(NoInternetTest, OfflineSceneChangesAfterThreeSecondsBlockTheGame) {
    eng().device.set_internet_reachable(false);
    // Only a few frames have gone by since launch, so this change falls within the quiet time.
    ChangeScene();
    EXPECT_FALSE(Shown("noInternetPopup")) << "never within 3 s of launch";
    run_for(3);
    AdsManager& ads = *AdsManager::Instance();
    ads.BannerStatus = true;  // the game wants its banner
    // Waiting alone brings up nothing in this test; the pop-up is checked after a change of scene,
    // so the scene is changed again once the three seconds are over.
    ChangeScene();
    ASSERT_TRUE(Shown("noInternetPopup"));
    EXPECT_EQ(eng().time.time_scale, 0.0f);
    EXPECT_TRUE(eng().audio.paused());
    EXPECT_TRUE(ads.BannerWasActive) << "remembered before it was hidden";
    // Switched off by hand while the pop-up is open, so that the banner seen after Retry can only
    // come from the remembered state.
    ads.BannerStatus = false;

    // Still offline: the pop-up stays and the player gets a toast. Only the second Retry, after
    // the connection is back, closes it and lets time and sound go on.
    Click("Retry");
    EXPECT_TRUE(Shown("noInternetPopup"));
    EXPECT_EQ(eng().device.toasts().back().message, "No Internet Connection!");
    eng().device.set_internet_reachable(true);
    Click("Retry");
    EXPECT_FALSE(Shown("noInternetPopup"));
    EXPECT_EQ(eng().time.time_scale, 1.0f);
    EXPECT_FALSE(eng().audio.paused());
    EXPECT_TRUE(ads.BannerStatus) << "exactly the banners that were up come back";
    EXPECT_FALSE(ads.MrecStatus);
}

TEST_F(NoInternetTest, NeverWithAdsRemovedOrWhenTheRemoteSettingSaysSo) {
    // Gets past the quiet time first, or the pop-up would stay away for that reason and the checks
    // would prove nothing.
    run_for(3);
    eng().device.set_internet_reachable(false);
    keys::RemoveAds.set(1);
    ChangeScene();
    EXPECT_FALSE(Shown("noInternetPopup"));
    // Put back to 0 so that the second half depends on the remote setting alone.
    keys::RemoveAds.set(0);
    AdsRemoteSettings::Instance().ShowInternetPopup = false;
    ChangeScene();
    EXPECT_FALSE(Shown("noInternetPopup"));
}

TEST_F(NoInternetTest, OtherLanguagesGetTheWifiPickerOrTheToastWhenItFails) {
    run_for(3);
    eng().device.set_internet_reachable(false);
    eng().device.system_language = "German";
    ChangeScene();
    Click("Retry");
    EXPECT_EQ(eng().device.wifi_settings_opened(), 1);
    EXPECT_TRUE(eng().device.toasts().empty());
    // With the picker missing, the same button falls back to the toast; the empty list checked
    // just before shows that the toast comes from this press.
    eng().device.wifi_picker_available = false;
    Click("Retry");
    EXPECT_EQ(eng().device.toasts().back().message, "No Internet Connection!");
}

}  // namespace
