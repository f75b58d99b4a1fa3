// Revenue analytics: the Firebase gate, "ad_impression" with its seven parameters in order,
// MAX network kinds, and AppMetrica's "Placements".
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "kit_fixture.h"
#include "services/sandbox_settings.h"

namespace {

using Param = std::pair<std::string, std::variant<std::string, double>>;

// Flattens an event into name and value pairs in their stored order. Comparing the result with a
// whole vector then checks the number of parameters, their order, their names and the kind of each
// value in one step, because a variant holding a string is unequal to one holding a double.
std::vector<Param> Params(const services::FirebaseEvent& e) {
    std::vector<Param> out;
    for (const auto& p : e.parameters) out.emplace_back(p.name, p.value);
    return out;
}

// The constructor starts Firebase before each test body, so these tests begin behind the gate. A
// test that needs Firebase to be unavailable has to use KitTest directly.
class RevenueTest : public kit_testing::KitTest {
  protected:
    RevenueTest() { StartFirebase(); }
    void StartFirebase() {
        FirebaseManager::Initialize();
        // Initialization finishes over game time, not inside Initialize(). Half a second covers
        // the 0.2 s dependency check that the start-up tests measure.
        run_for(0.5f);
    }
    // Returns every Firebase event without filtering by name, so the size checks in the tests also
    // catch an unexpected event of another kind.
    std::vector<services::FirebaseEvent> Impressions() { return svc().firebase().Events(); }
};

TEST_F(RevenueTest, AdMobRewardedImpressionCarriesItsSevenParametersInOrder) {
    // Stops here if the gate is closed. Otherwise the empty event list below would hide the real
    // cause.
    ASSERT_TRUE(FirebaseManager::hasInitialized.load());
    AnalyticsManager::PlacementName = "Claim2X";
    // The amount is in millionths of the currency: 12500 becomes 0.0125 EUR. Format, index and id
    // are joined into the unit name, giving Rewarded(1)_ca-app-pub-1/22.
    AnalyticsManager::ReportRevenue_Admob(
        {12500, "EUR"}, AdImpressionData(1, "ca-app-pub-1/22", AdFormat::Rewarded));
    const auto events = Impressions();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ad_impression");
    // Variant equality is exact, so the expected value repeats the float division and only then
    // widens to double. The double literal 0.0125 would differ from it in the last digits.
    EXPECT_EQ(Params(events[0]),
              (std::vector<Param>{{"ad_platform", std::string("Admob")},
                                  {"ad_source", std::string("Simple Admob")},
                                  {"ad_unit_name", std::string("Rewarded(1)_ca-app-pub-1/22")},
                                  {"ad_format", std::string("Admob_Rewarded")},
                                  {"value", double(12500.0f / 1000000.0f)},
                                  {"currency", std::string("EUR")},
                                  {"ad_placement", std::string("claim2x")}}));
}

TEST_F(RevenueTest, BannersHaveNoPlacementAndTheInterstitialInPlaceOfARewardKeepsIts) {
    // One placement name serves both reports, so the format alone decides whether it is sent.
    AnalyticsManager::PlacementName = "Claim2X";
    AnalyticsManager::ReportRevenue_Admob({1000, "USD"},
                                          AdImpressionData(0, "b", AdFormat::Banner));
    AnalyticsManager::ReportRevenue_Admob({1000, "USD"},
                                          AdImpressionData(0, "i", AdFormat::Interstitial));
    const auto events = Impressions();
    ASSERT_EQ(events.size(), 2u);
    // For a banner the last parameter changes its name as well as its value. The parameter is
    // replaced, not dropped.
    EXPECT_EQ(Params(events[0]).back(), Param("no_placement", std::string("nothing")));
    EXPECT_EQ(Params(events[1]).back(), Param("ad_placement", std::string("claim2x")));
}

TEST_F(RevenueTest, MaxImpressionNamesTheNetworkKind) {
    AnalyticsManager::PlacementName = "NoThanks";
    // The four fields are network, revenue, unit id and waterfall name. The revenue is passed on
    // as it is, with no division by a million, and the event says USD although the input names no
    // currency.
    AnalyticsManager::ReportRevenue_Applovin({"Google AdMob", 0.02, "max-inter", "wf-a"},
                                             AdFormat::Interstitial);
    const auto events = Impressions();
    ASSERT_EQ(events.size(), 1u);
    // The unit name is built as format, network kind, waterfall, unit id. "Google AdMob" counts as
    // Bidding, which gives Interstitial_Bidding_wf-a_max-inter.
    EXPECT_EQ(
        Params(events[0]),
        (std::vector<Param>{{"ad_platform", std::string("AppLovin")},
                            {"ad_source", std::string("Google AdMob")},
                            {"ad_unit_name", std::string("Interstitial_Bidding_wf-a_max-inter")},
                            {"ad_format", std::string("Applovin_Interstitial")},
                            {"value", 0.02},
                            {"currency", std::string("USD")},
                            {"ad_placement", std::string("nothanks")}}));
}

// A MAX impression without waterfall information is not sent with an empty waterfall: the
// report ends, and the dispatcher that runs it (as the adapter's revenue handler does) puts
// the error into GameAnalytics' error log.
TEST_F(RevenueTest, MaxImpressionWithoutWaterfallEndsInGameAnalyticsErrorLog) {
    ThreadDispatcher::Initialize();
    bool after = false;
    ThreadDispatcher::Enqueue([] {
        AnalyticsManager::ReportRevenue_Applovin({"IronSource", 0.01, "max-inter", std::nullopt},
                                                 AdFormat::Interstitial);
    });
    // Queued behind the failing action, this one runs only if the error does not stop the drain.
    // It captures a local by reference, so the frame below must run it before the test returns.
    ThreadDispatcher::Enqueue([&] { after = true; });
    frames(1);
    EXPECT_TRUE(Impressions().empty()) << "no ad_impression with an empty waterfall";
    EXPECT_TRUE(after) << "the drain goes on";
    // The message has the dispatcher's prefix and names the network and the unit id, so the
    // failing impression can be found from the log alone.
    const auto errors = services::GameAnalytics::Instance().ErrorEvents();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message,
              "Dispatcher : MAX impression without waterfall information (IronSource, "
              "max-inter)");
}

TEST(MaxNetworkType, BiddingWaterfallOrTheLowerCasedName) {
    // The rows show that whole names are matched, not parts of them: "Google AdMob" is Bidding
    // while "Google AdMob Native" is Waterfall. A name outside both groups comes back in lower
    // case, and an empty one stays empty.
    const std::pair<const char*, const char*> table[] = {{"AppLovin", "Bidding"},
                                                         {"APPLOVIN_EXCHANGE", "Bidding"},
                                                         {"Google AdMob", "Bidding"},
                                                         {"Liftoff Monetize", "Bidding"},
                                                         {"Smaato Native", "Bidding"},
                                                         {"AdColony", "Bidding"},
                                                         {"Google AdMob Native", "Waterfall"},
                                                         {"Google Ad Manager Native", "Waterfall"},
                                                         {"DT Exchange", "Waterfall"},
                                                         {"IronSource", "Waterfall"},
                                                         {"Example Net", "example net"},
                                                         {"", ""}};
    for (const auto& [name, kind] : table)
        EXPECT_EQ(AnalyticsManager::GetMaxNetworkType(name), kind) << name;
}

// Built on KitTest because RevenueTest's constructor would call Initialize() before the setting
// below is in place.
TEST_F(KitTest, WithoutFirebaseNoRevenueIsReportedButPlacementsAre) {
    restart_services([] {
        services::SandboxSettings s;
        std::string error;
        // The result is checked because a refused setting would leave the test running against the
        // default services.
        EXPECT_TRUE(s.set("firebase.dependencies", "unavailable", error));
        return s;
    }());
    FirebaseManager::Initialize();
    // Twice the wait that is enough for a successful start, so a false flag means a refusal and
    // not a start still under way.
    run_for(1.0f);
    EXPECT_FALSE(FirebaseManager::hasInitialized.load());
    AnalyticsManager::PlacementName = "Shop_Rev";
    AnalyticsManager::ReportRevenue_Admob({10, "USD"},
                                          AdImpressionData(0, "r", AdFormat::Rewarded));
    AnalyticsManager::ReportRevenue_Applovin({"AppLovin", 1, "r", "w"}, AdFormat::Rewarded);
    // Placement events go to AppMetrica and do not pass the Firebase gate, so of the three reports
    // only this one arrives.
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Rewarded);
    EXPECT_TRUE(svc().firebase().Events().empty());
    const auto placements = svc().app_metrica().Events();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].name, "Placements");
    // The key is the ad format and the value keeps its capitals, unlike "ad_placement" in the
    // revenue events, which is lower-cased.
    EXPECT_EQ(placements[0].params, R"({"Rewarded":"Shop_Rev"})");
}

TEST_F(KitTest, PlacementEventsAreSentAtOnceAndEscaped) {
    AnalyticsManager::PlacementName = "Say \"hi\"\\";
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::RewardedInt);
    const auto events = svc().app_metrica().Events();
    // No frame runs between the report and this check, so an event waiting in the dispatcher's
    // queue would still be absent.
    ASSERT_EQ(events.size(), 1u) << "not through the dispatcher";
    EXPECT_EQ(events[0].params, R"({"RewardedInt":"Say \"hi\"\\"})");
    // Parsing the text back shows that the escapes restore the original name, quotes and trailing
    // backslash included.
    EXPECT_EQ(nlohmann::json::parse(events[0].params)["RewardedInt"], "Say \"hi\"\\");
}

TEST_F(RevenueTest, EveryServiceWritesToOneLogWithOneSequence) {
    // The file is set before the first report so that all three entries reach it.
    svc().analytics_log().SetOutputFile(save_dir() / "analytics.jsonl");
    AnalyticsManager::PlacementName = "Claim2X";
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Rewarded);
    AnalyticsManager::ReportRevenue_Admob({5, "USD"}, AdImpressionData(0, "r", AdFormat::Rewarded));
    svc().game_analytics().SetCustomDimension01("4GB");
    // The file is read only after a successful flush, since entries may still be buffered before
    // that.
    ASSERT_TRUE(svc().analytics_log().Flush());
    std::ifstream in(save_dir() / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "AppMetrica");
    EXPECT_EQ(lines[1]["service"], "Firebase");
    // Parameters are written as an array of name and value pairs, which keeps their order. A plain
    // nlohmann::json object would sort them by name.
    EXPECT_EQ(lines[1]["params"][0], nlohmann::json::array({"ad_platform", "Admob"}));
    EXPECT_EQ(lines[2]["service"], "GameAnalytics");
    // Only the step between neighbours is checked, not the first number. A separate counter for
    // each service would break the run of ones.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["seq"].get<int>(), lines[i - 1]["seq"].get<int>() + 1);
}

}  // namespace
