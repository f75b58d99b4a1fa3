/*
 * Passes the panel's button presses to the AdsManager facade through WithAds, which drops a press
 * when there is no facade. The consent button goes to ConsentManager instead and works without
 * one. Consent and reward answers arrive later, through callbacks.
 */
#include "monetization/test_ads.h"

#include <string>

#include "monetization/ads_manager.h"
#include "monetization/consent_manager.h"
#include "monetization/monetization_logger.h"
#include "monetization/thread_dispatcher.h"

namespace {
template <class F>
void WithAds(F&& f) {
    if (AdsManager* ads = AdsManager::Instance()) f(*ads);
}
}  // namespace

void TestAds::ShowConsentForm() {
    const AdsManager* ads = AdsManager::Instance();
    // Debug consent follows the facade's TestAds flag and is off when there is no facade.
    ConsentManager::GatherConsent(
        ads && ads->TestAds, false, [](services::ConsentStatus, std::string message) {
            // The completion runs on the consent service's thread, so the log line is queued for
            // the main thread with its own copy of the message.
            ThreadDispatcher::Enqueue([message] { MonetizationLogger::Log(message); });
        });
}

void TestAds::ShowInterstitial() {
    WithAds([](AdsManager& a) { a.ShowInterstitial("TestAds"); });
}

void TestAds::ShowRewarded() {
    // The reward may come after the panel is destroyed, so the callback holds a Ref and resolves
    // it then.
    const engine::Ref<TestAds> self(this);
    WithAds([&](AdsManager& a) {
        a.ShowRewarded(
            [self] {
                TestAds* panel = self.get();
                if (!panel) return;  // the panel's scene is gone
                ++panel->rewardCount;
                // The count rises even when no label is assigned.
                if (engine::Text* t = panel->RewardCounter.get())
                    t->text = "Reward Count : " + std::to_string(panel->rewardCount);
            },
            "TestAds_Count");
    });
}

void TestAds::BannerShow() {
    WithAds([](AdsManager& a) { a.ShowBanner(); });
}
void TestAds::BannerHide() {
    WithAds([](AdsManager& a) { a.HideBanner(); });
}
void TestAds::BannerDestroy() {
    WithAds([](AdsManager& a) { a.DestroyBanner(); });
}
void TestAds::MrecShow() {
    WithAds([](AdsManager& a) { a.ShowMREC(); });
}
void TestAds::MrecHide() {
    WithAds([](AdsManager& a) { a.HideMREC(); });
}
void TestAds::MrecDestroy() {
    WithAds([](AdsManager& a) { a.DestroyMREC(); });
}
void TestAds::ShowAppOpen() {
    WithAds([](AdsManager& a) { a.ShowAppOpen(); });
}
void TestAds::ShowPrivacyPolicy() {
    WithAds([](AdsManager& a) { a.VisitPrivacyPolicy(); });
}
