// The kit's logger, toast and preference flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"
#include "monetization/ad_constants.h"
#include "monetization/mobile_toast.h"
#include "monetization/monetization_logger.h"

namespace {

using kit_testing::KitTest;
using Lines = std::vector<std::string>;

TEST_F(KitTest, LoggerPrefixesEveryLineAtItsLevel) {
    // The level shows as a text prefix before the kit's own tag, and a plain log line has none. An
    // exception writes two error lines, first the message and then the type with its what() text.
    engine::set_log_enabled(true);
    MonetizationLogger::Log("GatherConsent");
    MonetizationLogger::LogWarning("slow");
    MonetizationLogger::LogError("failed");
    MonetizationLogger::LogException("Failed to get Advertising ID!",
                                     std::runtime_error("no activity"));
    // Switched off again by hand, since reset_kit_state clears the lines but leaves this switch as
    // it is.
    engine::set_log_enabled(false);
    EXPECT_EQ(engine::log_lines(),
              (Lines{"[Monetization] GatherConsent", "warning: [Monetization] slow",
                     "error: [Monetization] failed",
                     "error: [Monetization] Failed to get Advertising ID!",
                     "error: [Monetization] std::runtime_error: no activity"}));
}

TEST_F(KitTest, ReleaseBuildsWriteNoKitLines) {
    engine::set_log_enabled(true);  // whatever was on before the facade
    // Adding the facade is enough to turn logging off when the build is not a debug one; no frame
    // has to run. Errors are silenced along with plain lines.
    world().create("AdsManager").add_component<AdsManager>();
    MonetizationLogger::Log("GatherConsent");
    MonetizationLogger::LogError("failed");
    EXPECT_EQ(engine::log_lines(), Lines{});
}

TEST_F(KitTest, ToastGoesToTheDevice) {
    MobileToast::Show("Ads Removed", false);
    MobileToast::Show("Sorry, No Internet Connection!", true);
    ASSERT_EQ(eng().device.toasts().size(), 2u);
    EXPECT_EQ(eng().device.toasts()[0].message, "Ads Removed");
    EXPECT_FALSE(eng().device.toasts()[0].long_toast);
    EXPECT_TRUE(eng().device.toasts()[1].long_toast);
}

// Without an engine there is no device to show it: the toast is dropped and the caller goes on.
// Run in a child process, so that an abort is this test's failure, not the whole run's.
TEST(MobileToastWithoutEngine, ShowsNothingAndDoesNotFail) {
    // A plain TEST without the KitTest fixture, because the fixture would bring an engine with it.
    // The check guards that precondition.
    ASSERT_FALSE(engine::Engine::exists());
    // The exit with code 0 is reached only if Show returns, so an abort or a crash inside it gives
    // another status and fails the test.
    EXPECT_EXIT(
        {
            MobileToast::Show("nobody sees this", true);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(KitTest, ShowAppOpenAfterwardsIsFalseOnlyOnTheFirstCallEver) {
    // The first call returns false and stores 1, and later calls find the 1. The flag is saved, so
    // a new engine still answers true: "first" means first for this installation's store, not for
    // this launch.
    EXPECT_FALSE(AdConstants::ShowAppOpenAfterwards());
    EXPECT_TRUE(AdConstants::ShowAppOpenAfterwards());
    EXPECT_TRUE(AdConstants::ShowAppOpenAfterwards());
    EXPECT_EQ(keys::ShowAppOpen.get(), 1);
    start_engine();
    EXPECT_TRUE(AdConstants::ShowAppOpenAfterwards());
}

TEST_F(KitTest, PolicyAndAdFlagsReadTheStore) {
    EXPECT_FALSE(AdConstants::PolicyAccepted());
    EXPECT_FALSE(AdConstants::AdsRemoved());
    EXPECT_FALSE(AdConstants::IsDebugBuild());
    EXPECT_TRUE(AdConstants::InternetAvailable());
    AdConstants::AcceptPolicy();
    EXPECT_TRUE(AdConstants::PolicyAccepted());
    // The flag is compared with 1 and not tested for non-zero, so a stored 2 keeps the ads on.
    keys::RemoveAds.set(2);
    EXPECT_FALSE(AdConstants::AdsRemoved()) << "only 1 means removed";
    eng().device.set_internet_reachable(false);
    EXPECT_FALSE(AdConstants::InternetAvailable());
    // One of two ways into debug mode: the device's own flag here, the saved DevMode key in the
    // tests below.
    eng().device.debug_build = true;
    EXPECT_TRUE(AdConstants::IsDebugBuild());
    start_engine();
    EXPECT_TRUE(AdConstants::PolicyAccepted()) << "saved";
}

TEST_F(KitTest, SwitchToDebugModeEnablesDebugThenRemovesAds) {
    // The same call has two steps, chosen by whether debug mode is already on. The first sets
    // DevMode and asks the app to quit, leaving the ads alone; the second, on the next launch,
    // sets RemoveAds and lets the app run on.
    AdConstants::SwitchToDebugMode();
    EXPECT_EQ(keys::DevMode.get(), 1);
    EXPECT_EQ(keys::RemoveAds.get(), 0);
    ASSERT_EQ(eng().device.toasts().size(), 1u);
    EXPECT_EQ(eng().device.toasts()[0].message, "Debug Mode Enabled");
    EXPECT_FALSE(eng().device.toasts()[0].long_toast);
    EXPECT_TRUE(eng().device.quit_requested());

    start_engine();  // the next launch
    EXPECT_TRUE(AdConstants::IsDebugBuild());
    AdConstants::SwitchToDebugMode();
    EXPECT_EQ(keys::RemoveAds.get(), 1);
    // One toast again, not two: the new engine starts with an empty toast list, so this one comes
    // from the second step.
    ASSERT_EQ(eng().device.toasts().size(), 1u);
    EXPECT_EQ(eng().device.toasts()[0].message, "Ads Removed");
    EXPECT_FALSE(eng().device.quit_requested());
    start_engine();
    EXPECT_TRUE(AdConstants::AdsRemoved()) << "saved";
}

TEST(AdConstantsTestIds, PublicSampleIdsPerFormat) {
    const std::pair<AdFormat, const char*> table[] = {
        {AdFormat::Banner, "ca-app-pub-3940256099942544/6300978111"},
        {AdFormat::MREC, "ca-app-pub-3940256099942544/6300978111"},
        {AdFormat::Collapsible, "ca-app-pub-3940256099942544/2014213617"},
        {AdFormat::Interstitial, "ca-app-pub-3940256099942544/1033173712"},
        {AdFormat::Rewarded, "ca-app-pub-3940256099942544/5224354917"},
        {AdFormat::AppOpen, "ca-app-pub-3940256099942544/9257395921"},
        {AdFormat::NativeAd, "ca-app-pub-3940256099942544/2247696110"},
    };
    for (auto [format, id] : table) EXPECT_EQ(AdConstants::GetAdmobTestID(format), id);
    // A format without a sample id gives no value instead of an empty id, so a caller has to check
    // before using the result.
    EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::RewardedInt), std::nullopt);
}

}  // namespace

namespace {

// Test mode and the ad unit ids disagree: one warning when the kit starts, none when they
// agree (test ids in test mode, the app's own ids without it).
TEST_F(KitTest, TestModeThatDisagreesWithTheAdUnitIdsIsWarnedAboutOnce) {
    const std::string test_id = "ca-app-pub-3940256099942544/6300978111";
    const std::string app_id = "ca-app-pub-7391846020561837/1100000001";
    struct Case {
        bool test_ads;
        std::string banner_id;
        std::string warning;  // the start of the one warning, or "" for none
    };
    // All four combinations of mode and id. The two that disagree expect a warning with its own
    // wording, the two that agree expect none.
    const Case cases[] = {
        {false, test_id,
         "warning: [Monetization] Test ads are off, but ad unit ids are the public"},
        {true, app_id, "warning: [Monetization] Test ads are on"},
        {true, test_id, ""},
        {false, app_id, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner_id + (c.test_ads ? " in test mode" : ""));
        // The kit starts its networks once per run, so each case needs its own engine; otherwise
        // the first case would use up the start for the rest.
        start_engine();
        engine::clear_log_lines();
        // Has to come before the facade is added, because adding it decides whether the kit's
        // lines are logged. Without debug mode the warning would be lost and the first two cases
        // would fail.
        keys::DevMode.set(1);  // debug mode: the kit's lines are logged
        AdsManager& ads = world().create("AdsManager").add_component<AdsManager>();
        ads.TestAds = c.test_ads;
        ads.BannerIDs = {c.banner_id};
        frames(1);
        ads.Initialize_AdNetworks();
        // The repeated call must add no second warning, which the size check of 1 below would
        // catch.
        ads.Initialize_AdNetworks();  // once per run
        std::vector<std::string> warnings;
        for (const std::string& line : engine::log_lines())
            if (line.find("Test ads are") != std::string::npos) warnings.push_back(line);
        if (c.warning.empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            // Stops the test on a wrong count, so the next line does not index an empty list.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        }
        engine::set_log_enabled(false);
        // Actions queued by this case must not run against the engine of the next one; the fixture
        // drains the queue only after the whole test.
        ThreadDispatcher::DrainQueue();
    }
}

}  // namespace
