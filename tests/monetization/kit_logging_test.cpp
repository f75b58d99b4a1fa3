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
    engine::set_log_enabled(true);
    MonetizationLogger::Log("GatherConsent");
    MonetizationLogger::LogWarning("slow");
    MonetizationLogger::LogError("failed");
    MonetizationLogger::LogException("Failed to get Advertising ID!",
                                     std::runtime_error("no activity"));
    engine::set_log_enabled(false);
    EXPECT_EQ(engine::log_lines(),
              (Lines{"[Monetization] GatherConsent", "warning: [Monetization] slow",
                     "error: [Monetization] failed",
                     "error: [Monetization] Failed to get Advertising ID!",
                     "error: [Monetization] std::runtime_error: no activity"}));
}

TEST_F(KitTest, ReleaseBuildsWriteNoKitLines) {
    engine::set_log_enabled(true);  // whatever was on before the facade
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
    ASSERT_FALSE(engine::Engine::exists());
    EXPECT_EXIT(
        {
            MobileToast::Show("nobody sees this", true);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(KitTest, ShowAppOpenAfterwardsIsFalseOnlyOnTheFirstCallEver) {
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
    keys::RemoveAds.set(2);
    EXPECT_FALSE(AdConstants::AdsRemoved()) << "only 1 means removed";
    eng().device.set_internet_reachable(false);
    EXPECT_FALSE(AdConstants::InternetAvailable());
    eng().device.debug_build = true;
    EXPECT_TRUE(AdConstants::IsDebugBuild());
    start_engine();
    EXPECT_TRUE(AdConstants::PolicyAccepted()) << "saved";
}

TEST_F(KitTest, SwitchToDebugModeEnablesDebugThenRemovesAds) {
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
    EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::RewardedInt), std::nullopt);
}

}  // namespace
