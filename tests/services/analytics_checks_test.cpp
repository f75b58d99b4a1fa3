// What the real analytics services refuse: names, lengths, characters, parameter counts and
// values; each refused event is one warning line of the services' log.
#include "services/analytics_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "services/services.h"

namespace {

using services::FirebaseParameter;

// Each row is one event given to FirebaseEventProblem. The length and count rows sit one past what
// is allowed: 41 characters against 40, 26 parameters against 25, 101 characters against 100.
TEST(AnalyticsChecks, FirebaseNamesLengthsCountsAndValues) {
    struct Case {
        std::string name;
        std::vector<FirebaseParameter> parameters;
        std::string problem;  // part of the reason, or "" for an event the service takes
    };
    std::vector<FirebaseParameter> many;
    // The names p0 to p25 are distinct and well formed, so the count is the only fault of that
    // row.
    for (int i = 0; i < 26; ++i) many.push_back({"p" + std::to_string(i), 1.0});
    const Case cases[] = {
        {"ad_impression", {{"ad_platform", std::string("Admob")}, {"value", 0.0125}}, ""},
        {"", {}, "must be 1 to 40 characters"},
        {std::string(41, 'a'), {}, "must be 1 to 40 characters"},
        {"1st_level", {}, "must start with a letter"},
        {"level-up", {}, "only letters, digits and underscores"},
        {"firebase_open", {}, "reserved prefix firebase_"},
        {"ga_x", {}, "reserved prefix ga_"},
        {"lots", many, "26 parameters, at most 25"},
        {"ok", {{"ad unit", std::string("x")}}, "parameter name \"ad unit\""},
        {"ok", {{"text", std::string(101, 'x')}}, "longer than 100 characters"},
        {"ok", {{"value", std::nan("")}}, "not a finite number"},
        {"ok", {{"value", HUGE_VAL}}, "not a finite number"},
    };
    for (const Case& c : cases) {
        const auto problem = services::FirebaseEventProblem(c.name, c.parameters);
        if (c.problem.empty()) {
            // gtest evaluates the streamed message only when the check fails, so the reason is
            // dereferenced only when there is one.
            EXPECT_FALSE(problem) << c.name << ": " << *problem;
        } else {
            // This has to be an ASSERT, because the next line dereferences the result. A failure
            // here ends the test and leaves the later rows unchecked.
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

TEST(AnalyticsChecks, AppMetricaAndGameAnalytics) {
    // For these checks false means accepted. Parameters may be a JSON object or an empty string;
    // an array is refused although it is valid JSON. The bad names come with "{}" so that the name
    // is the only fault.
    EXPECT_FALSE(services::AppMetricaEventProblem("GameData", R"({"LVL_1":"Rocket_Win"})"));
    EXPECT_FALSE(services::AppMetricaEventProblem("Extras", ""));
    EXPECT_TRUE(services::AppMetricaEventProblem("", "{}"));
    EXPECT_TRUE(services::AppMetricaEventProblem(std::string(1001, 'e'), "{}"));
    EXPECT_TRUE(services::AppMetricaEventProblem("Extras", "not json"));
    EXPECT_TRUE(services::AppMetricaEventProblem("Extras", "[1, 2]"));
    EXPECT_FALSE(services::GameAnalyticsErrorProblem("Dispatcher : boom"));
    EXPECT_TRUE(services::GameAnalyticsErrorProblem(""));
    EXPECT_TRUE(services::GameAnalyticsErrorProblem(std::string(8193, 'm')));
}

// Through the services: one warning per refused event, none for good ones; the event is
// still kept, so what the game sent stays in view.
TEST(AnalyticsChecks, EachRefusedEventIsOneWarningOfTheServicesLog) {
    services::Services owner;
    std::vector<std::string> lines;
    owner.set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    owner.firebase().SetAnalyticsCollectionEnabled(true);
    owner.firebase().LogEvent("ad_impression", {{"value", 0.5}});
    // Both the event name and the second parameter name are bad, yet this event adds one line
    // only, and that line names the event.
    owner.firebase().LogEvent("bad name", {{"value", 0.5}, {"2nd", 1.0}});
    owner.app_metrica().ReportEvent("Extras", "{oops");
    owner.game_analytics().NewErrorEvent(services::GAErrorSeverity::Error, "");
    ASSERT_EQ(lines.size(), 3u);
    // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
    // test.
    EXPECT_EQ(lines[0].rfind("[Sandbox Firebase] warning: the service refuses this event: event "
                             "name \"bad name\"",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("[Sandbox AppMetrica] warning:", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("[Sandbox GameAnalytics] warning:", 0), 0u) << lines[2];
    EXPECT_EQ(owner.firebase().Events().size(), 2u);
    // The sink writes into lines, which is destroyed before owner because it is declared later, so
    // the shutdown comes while lines still exists.
    owner.shutdown();
}

}  // namespace
