// The sandbox presenter and its wiring, in process: the collapsible banner's collapse
// button, the fill override and its badge, and the real-time script moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/kit_services.h"
#include "app/script.h"
#include "content/build_list.h"
#include "content/kit_config.h"
#include "monetization/ads_manager.h"
#include "services/sandbox_admob.h"
#include "services/sandbox_max.h"
#include "support/test_engine.h"

namespace {

// Runs the sandbox ad kit against a live engine, frame by frame, and checks what the player would
// see and what the kit reports. The fixture builds the kit first, then loads the runner scene,
// starts the ad networks and lets 360 frames pass, so its tests begin with the staged start
// finished. From there they call AdsManager or the kit, advance frames, and look up the objects
// the presenter made by name. The script parsing test needs no engine, and the device tests build
// their own kit for each case.
class SandboxPresenterTest : public testing_support::EngineTest {
  protected:
    SandboxPresenterTest() {
        kit_ = std::make_unique<app::KitServices>(eng(), services::SandboxSettings{}, 1);
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), content::kRunnerScene);
        frames(1);
        AdsManager::Instance()->Initialize_AdNetworks();  // what the accepted policy does
        frames(60 * 6);                                   // the staged start is done
    }
    // The base class is destroyed after this body, so the kit is gone while the fixture's engine
    // part still stands.
    ~SandboxPresenterTest() override { kit_.reset(); }
    engine::GameObject* find(std::string_view name) { return world().find(name); }
    void tap(std::string_view name) {
        // ASSERT_NE returns from this helper only. A missing object marks the test failed, but the
        // calling test carries on after tap().
        engine::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        tap_at(screen_centre(*o));
    }
    std::unique_ptr<app::KitServices> kit_;
};

TEST_F(SandboxPresenterTest, TheCollapsibleBannerOpensTallAndItsButtonCollapsesIt) {
    AdsManager::Instance()->ShowCollapsibleBanner();
    frames(60);
    engine::GameObject* banner = find("sandboxCollapsible");
    ASSERT_NE(banner, nullptr);
    // The same component is read again after the tap, so the collapse has to resize this banner in
    // place and not replace it with a new object.
    auto* rect = banner->get_component<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->size.y, 300.0f);
    tap("CollapseAd");
    frames(1);
    // 75 units for 50 dp is 1.5 units per dp, which makes the open height of 300 units 200 dp.
    EXPECT_FLOAT_EQ(rect->size.y, 75.0f) << "a standard banner's 50 dp";
    EXPECT_EQ(find("CollapseAd"), nullptr);
    AdsManager::Instance()->HideCollapsibleBanner();
    frames(1);
    EXPECT_EQ(find("sandboxCollapsible"), nullptr);
}

TEST_F(SandboxPresenterTest, TheFillOverrideCyclesWithItsBadgeAndNoneStopsEveryFill) {
    const char* badges[] = {"FILL: NONE", "FILL: RANDOM", "FILL: ALL"};
    for (const char* badge : badges) {
        // The override starts at the settings, so three presses walk through none, random and all.
        // The badge is looked up after a frame has run.
        kit_->cycle_fill();
        frames(1);
        engine::GameObject* o = find("sandboxFillBadge");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->get_component<engine::Text>()->text, badge);
    }
    // The fourth press closes the cycle, and the badge must be gone, not just blank.
    kit_->cycle_fill();
    frames(1);
    EXPECT_EQ(find("sandboxFillBadge"), nullptr) << "back to the settings";

    kit_->cycle_fill();  // none: the next loads come back empty
    const std::string unit = content::CurrentKitConfig().MaxRewarded;
    // This ad was loaded before the override changed. It has to be ready here, or the last check
    // would pass without a reload ever having come back empty.
    ASSERT_TRUE(services::max::MaxSdk::IsRewardedAdReady(unit));
    AdsManager::Instance()->ShowRewarded([] {}, "Claim2X");  // MAX's, used up and reloaded
    // 600 frames leave room for the ad to run, close and ask for its successor, which the override
    // leaves unfilled.
    frames(60 * 10);
    EXPECT_FALSE(services::max::MaxSdk::IsRewardedAdReady(unit));
}

TEST_F(SandboxPresenterTest, TheAppStateNotifierHearsOfAppSwitchesNotOfTheAdsOwnScreen) {
    // Guards states on both sides: the callback locks it to append, and the test locks it to read
    // at the end.
    std::mutex m;
    std::vector<std::string> states;
    services::admob::AppStateEventNotifier::Subscribe([&](services::admob::AppState s) {
        std::lock_guard lock(m);
        states.push_back(s == services::admob::AppState::Foreground ? "foreground" : "background");
    });
    AdsManager::Instance()->ShowRewarded([] {}, "Claim2X");
    frames(2);
    // The engine does count as in the background here, so the notifier has to tell an ad's screen
    // from a real app switch by something other than this flag.
    EXPECT_TRUE(eng().in_background()) << "the ad's screen covers the game";
    frames(60 * 8);
    EXPECT_FALSE(eng().in_background());
    kit_->lifecycle().away_for(1.0, eng().time.real_time);
    frames(90);
    std::lock_guard lock(m);
    // Exactly one pair, from away_for(). Had the rewarded ad's screen been reported too, the list
    // would hold four entries.
    EXPECT_EQ(states, (std::vector<std::string>{"background", "foreground"}));
}

TEST(ScriptRealTimeParse, RealMomentsAndBackgroundParseOrNameTheirLine) {
    std::string error;
    auto ok =
        app::parse_script("at-real 1.5 background 2\nafter-real 0.5 tap CloseAd\n", "s", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->steps.size(), 2u);
    EXPECT_EQ(ok->steps[0].moment, app::ScriptStep::Moment::AtReal);
    EXPECT_EQ(ok->steps[0].action, app::ScriptStep::Action::Background);
    // The number after "background" is how long the app stays away, apart from the 1.5 that says
    // when the step runs.
    EXPECT_DOUBLE_EQ(ok->steps[0].away, 2.0);
    EXPECT_EQ(ok->steps[1].moment, app::ScriptStep::Moment::AfterReal);
    // These texts have no final newline, so the last line must be parsed without one. "nan" has a
    // row of its own because it compares false with both ends of a range and slips past a plain
    // below-or-above check.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"at-real x tap 1 1", "s:1: expected real seconds after \"at-real\""},
        {"at 1 background", "s:1: expected \"background S\" with S real seconds (0 to 3600)"},
        {"at 1 background -1", "s:1: expected \"background S\" with S real seconds (0 to 3600)"},
        {"at 1 background nan", "s:1: expected \"background S\" with S real seconds (0 to 3600)"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(app::parse_script(b.text, "s", error)) << b.text;
        // The whole message is compared, and error is reused from pass to pass, so each failing
        // parse must replace the old text and not append to it.
        EXPECT_EQ(error, b.error);
    }
}

}  // namespace

namespace {

// The phone's advertising id and language from the sandbox's device settings, as the kit
// reads them: a real id, none (no advertising-id client), an empty and the all-zero id.
class SandboxDeviceTest : public testing_support::EngineTest {};

TEST_F(SandboxDeviceTest, AdvertisingIdAndLanguageReachTheKit) {
    // The id is written as JSON, quotes included, because it is pasted after
    // "device.advertisingId=" as a setting's value.
    struct Case {
        std::string id;
        std::optional<std::string> kit_reads;
        std::string error;  // the kit's error line
    };
    const Case cases[] = {
        {"\"38400000-8cf0-11bd-b23e-10b96e40000d\"", "38400000-8cf0-11bd-b23e-10b96e40000d", ""},
        {"\"none\"", std::nullopt, "error: [Monetization] Failed to get Advertising ID!"},
        {"\"\"", std::nullopt, "error: [Monetization] Invalid Advertising ID Received!"},
        {"\"00000000-0000-0000-0000-000000000000\"", std::nullopt,
         "error: [Monetization] Invalid Advertising ID Received!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        start_engine();
        services::SandboxSettings settings;
        std::string error;
        ASSERT_TRUE(settings.set("device.advertisingId=" + c.id, error)) << error;
        ASSERT_TRUE(settings.set("device.language=\"German\"", error)) << error;
        auto kit = std::make_unique<app::KitServices>(eng(), std::move(settings), 1);
        EXPECT_EQ(eng().device.system_language, "German");
        engine::clear_log_lines();
        engine::set_log_enabled(true);
        // A failed read must be nullopt. An optional holding an empty string would not compare
        // equal to it.
        EXPECT_EQ(AdsManager::GetAndroidAdvertiserId(), c.kit_reads);
        engine::set_log_enabled(false);
        const auto lines = engine::log_lines();
        if (!c.error.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.error), lines.end());
        }
        // The kit was built on this pass's engine, so it goes before the next pass calls
        // start_engine() again.
        kit.reset();
    }
}

}  // namespace
