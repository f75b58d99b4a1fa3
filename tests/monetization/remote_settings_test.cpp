// Remote ad settings: the stored document at start, fetched documents kept, ignored or
// rejected, and the interstitial delay that follows them.
#include <gtest/gtest.h>

#include <string>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"
#include "monetization/fetch_ads_remote_settings.h"
#include "services/sandbox_settings.h"
#include "support/game_reports.h"

namespace {

// Tests compare this text with the stored key character for character, so key order and the lack
// of spaces matter here. Its values, true, false and a delay of 10, are also what tests expect for
// a key that a document leaves out.
constexpr const char* kBuiltIn =
    R"({"ShowInternetPopup":true,"ShowMediationOn2GB":false,"NextInterstitialDelay":10})";

using testing_support::GameReports;

// Several tests count log lines, so the engine log is on for the life of the fixture and goes off
// again in the destructor, which keeps the switch from leaking into the next test.
class RemoteSettingsTest : public kit_testing::KitTest {
  protected:
    RemoteSettingsTest() { engine::set_log_enabled(true); }
    ~RemoteSettingsTest() override { engine::set_log_enabled(false); }

    // A facade-less fetcher asking the remote configuration, which serves `value`.
    void Fetch(const std::string& value, const char* answer = "success") {
        services::SandboxSettings s;
        std::string error;
        // A failed ASSERT returns from Fetch only, not from the test that called it, and it
        // compiles here because Fetch returns void.
        ASSERT_TRUE(s.set("remoteConfig.fetch", answer, error)) << error;
        ASSERT_TRUE(s.set("remoteConfig.values.AdsSettings", value, error)) << error;
        // The settings are complete before they are moved into the restart, and the fetcher is
        // created afterwards, so its request meets services that already have the wanted answer.
        restart_services(std::move(s));
        auto& fetcher = world().create("fetcher").add_component<FetchAdsRemoteSettings>();
        fetcher.Initialize();
        // The answer does not come inside Initialize; a second of game time lets it arrive before
        // the caller checks anything.
        run_for(1.0f);
    }
};

TEST_F(RemoteSettingsTest, FirstStartStoresTheBuiltInDocument) {
    EXPECT_FALSE(keys::AdsSettings_Key.has());
    AdsRemoteSettings::Initialize();
    EXPECT_EQ(keys::AdsSettings_Key.get(), kBuiltIn);
    EXPECT_EQ(GameReports::logged_count(
                  "[Monetization] Loaded RemoteSettings: \n\nShowInternetPopup true, "
                  "ShowMediationOn2GB false, NextInterstitialDelay 10"),
              1);
}

TEST_F(RemoteSettingsTest, ALaterStartReadsTheStoredDocumentAndABadOneIsReplaced) {
    // The delay is left out and an unknown key is added. The document still counts as valid: its
    // one known key is applied and the delay falls back to 10.
    keys::AdsSettings_Key.set(R"({"ShowMediationOn2GB":true,"Other":"x"})");
    EXPECT_TRUE(AdsRemoteSettings::Instance().ShowMediationOn2GB);
    EXPECT_EQ(AdsRemoteSettings::Instance().NextInterstitialDelay, 10);

    // Three ways to be bad: text that does not parse, valid JSON that is not an object, and a
    // known key with a value of the wrong type, since "30" is a string.
    for (const char* bad : {"not json", "[]", R"({"NextInterstitialDelay":"30"})"}) {
        // The values are already loaded at this point, so they are dropped first; the next
        // Instance() call then has to read the key set below.
        AdsRemoteSettings::Forget();
        keys::AdsSettings_Key.set(bad);
        EXPECT_EQ(AdsRemoteSettings::Instance().NextInterstitialDelay, 10) << bad;
        EXPECT_EQ(keys::AdsSettings_Key.get(), kBuiltIn) << bad;
    }
}

TEST_F(RemoteSettingsTest, AFetchedDocumentIsStoredAsItCameAndAppliedAtOnce) {
    AdsRemoteSettings::Initialize();
    Fetch(R"({"NextInterstitialDelay":30})");
    // The key holds the fetched text itself, not a merged document with three keys; the two
    // missing values are filled in on the live object only.
    EXPECT_EQ(keys::AdsSettings_Key.get(), R"({"NextInterstitialDelay":30})");
    const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
    EXPECT_EQ(s.NextInterstitialDelay, 30);
    EXPECT_TRUE(s.ShowInternetPopup);
    EXPECT_FALSE(s.ShowMediationOn2GB);
    // No facade exists in this test, so the delay follows the live settings directly.
    EXPECT_EQ(AdsManager::InterstitialDelay(), 30) << "the next interstitial waits 30 s";
    EXPECT_EQ(GameReports::logged_count("Saved RemoteSettings: "), 1);
}

// Fetches that change nothing: the stored document and the live values stay.
struct KeptCase {
    // The text served for AdsSettings, and beside it the outcome the sandbox gives the fetch.
    const char* value;
    const char* answer;
    bool rejected;  // refused with one log line (a fetched document that is not valid)
};

class FetchKeepsSettingsTest : public RemoteSettingsTest,
                               public ::testing::WithParamInterface<KeptCase> {};

TEST_P(FetchKeepsSettingsTest, TheStoredDocumentAndTheValuesStay) {
    // 20 tells the outcomes apart: 5 would mean the fetched document was applied, and 10 that the
    // settings fell back to the built-in ones.
    keys::AdsSettings_Key.set(R"({"NextInterstitialDelay":20})");
    AdsRemoteSettings::Initialize();
    // Lines written while the stored document was loaded are dropped, so the counts below cover
    // the fetch alone.
    engine::clear_log_lines();
    Fetch(GetParam().value, GetParam().answer);
    EXPECT_EQ(keys::AdsSettings_Key.get(), R"({"NextInterstitialDelay":20})");
    EXPECT_EQ(AdsRemoteSettings::Instance().NextInterstitialDelay, 20);
    // This matters for the last case, where a valid false stands before an invalid null: a
    // document is taken whole or not at all, so the false must not get through.
    EXPECT_TRUE(AdsRemoteSettings::Instance().ShowInternetPopup);
    EXPECT_EQ(GameReports::logged_count("Saved RemoteSettings"), 0);
    EXPECT_EQ(GameReports::logged_count("Rejected RemoteSettings"), GetParam().rejected ? 1 : 0);
}

// The "failed", "pending" and "noAnswer" rows carry a valid document, so only the answer can keep
// it out, and nothing is logged as rejected. Among the rejected rows, 3000000000 is above the
// largest 32-bit int, 2147483647, and -2147483649 is one below the smallest. 7.5 is not a whole
// number, and 0 is not accepted as a boolean.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchKeepsSettingsTest,
    ::testing::Values(KeptCase{"{}", "success", false},  // the "absent" answer: 2 characters
                      KeptCase{"", "success", false},
                      KeptCase{R"({"NextInterstitialDelay":5})", "failed", false},
                      KeptCase{R"({"NextInterstitialDelay":5})", "pending", false},
                      KeptCase{R"({"NextInterstitialDelay":5})", "noAnswer", false},
                      KeptCase{"{\"NextInterstitialDelay\":5", "success", true},  // cut short
                      KeptCase{"[1,2,3]", "success", true},
                      KeptCase{R"({"ShowInternetPopup":0})", "success", true},
                      KeptCase{R"({"NextInterstitialDelay":3000000000})", "success", true},
                      KeptCase{R"({"NextInterstitialDelay":-2147483649})", "success", true},
                      KeptCase{R"({"NextInterstitialDelay":7.5})", "success", true},
                      KeptCase{R"({"ShowInternetPopup":false,"NextInterstitialDelay":null})",
                               "success", true}));

TEST_F(RemoteSettingsTest, OfflineTheFetchFails) {
    AdsRemoteSettings::Initialize();
    // The connection goes before the services restart and the fetcher asks, so the request is
    // offline from the beginning.
    eng().device.set_internet_reachable(false);
    services::SandboxSettings s;
    std::string error;
    ASSERT_TRUE(s.set("remoteConfig.values.AdsSettings", R"({"NextInterstitialDelay":40})", error));
    restart_services(std::move(s));
    frames(1);
    world().create("fetcher").add_component<FetchAdsRemoteSettings>().Initialize();
    run_for(1.0f);
    // The served document says 40, so 10 shows that it did not get through.
    EXPECT_EQ(AdsRemoteSettings::Instance().NextInterstitialDelay, 10);
}

TEST_F(RemoteSettingsTest, TheDestroyedFetcherHearsNoAnswer) {
    AdsRemoteSettings::Initialize();
    services::SandboxSettings s;
    std::string error;
    ASSERT_TRUE(s.set("remoteConfig.values.AdsSettings", R"({"NextInterstitialDelay":40})", error));
    restart_services(std::move(s));
    engine::GameObject& o = world().create("fetcher");
    o.add_component<FetchAdsRemoteSettings>().Initialize();
    // No frame has run since the request, so the answer is still to come when its receiver goes.
    // The second that follows gives it time to arrive, and 40 must not be applied.
    world().destroy(o);
    run_for(1.0f);
    EXPECT_EQ(AdsRemoteSettings::Instance().NextInterstitialDelay, 10);
}

}  // namespace
