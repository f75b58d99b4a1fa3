// Custom analytics events: the JSON shapes, escaping, and the way to AppMetrica.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "kit_fixture.h"

namespace {

using kit_testing::KitTest;
using Strings = std::vector<std::string>;

// Checks how AnalyticsManager nests a list of strings as JSON and how an event travels to
// AppMetrica and the log file. Each string but the last becomes a key around what follows, so a,
// b, c gives {"a":{"b":"c"}}, while a lone string stays a plain JSON string. ReportCustomEvent
// only queues, from whichever thread calls it; a frame has to drain the dispatcher before events
// can be read.
TEST(CustomEventJson, NestedShapes) {
    const std::pair<Strings, const char*> table[] = {
        {{"Ram", "4GB"}, R"({"Ram":"4GB"})"},
        {{"LVL_3", "Lose"}, R"({"LVL_3":"Lose"})"},
        {{"LVL_12", "Rocket_Win"}, R"({"LVL_12":"Rocket_Win"})"},
        {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
        {{"x"}, R"("x")"},
        {{"", ""}, R"({"":""})"},
        {{}, ""},
    };
    for (const auto& [data, json] : table) EXPECT_EQ(AnalyticsManager::BuildEventJson(data), json);
}

TEST(CustomEventJson, QuotesBackslashesAndControlCharactersAreEscaped) {
    const Strings data = {"say \"hi\"", "C:\\dir", std::string("tab\tnl\n\x01") + "\xc3\xa9"};
    const std::string json = AnalyticsManager::BuildEventJson(data);
    EXPECT_EQ(json, "{\"say \\\"hi\\\"\":{\"C:\\\\dir\":\"tab\\tnl\\n\\u0001\xc3\xa9\"}}");
    const auto parsed = nlohmann::json::parse(json);  // valid JSON, same strings back
    EXPECT_EQ(parsed["say \"hi\""]["C:\\dir"], data[2]);
}

TEST_F(KitTest, ReportCustomEventReachesAppMetricaWhenTheDispatcherDrains) {
    auto& metrica = services::AppMetrica::Instance();
    services::AnalyticsLog::Instance().SetOutputFile(save_dir() / "analytics.jsonl");
    ThreadDispatcher::Initialize();
    frames(1);

    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {"LVL_5", "Merge_Win"});
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {});  // dropped
    std::thread([] {
        AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Ram", "4GB"});
    }).join();
    // The join above means all three calls have returned, so an empty list shows queuing, not a
    // slow thread. It also fixes the order: GameData, then Extras.
    EXPECT_TRUE(metrica.Events().empty()) << "sent from the main thread's drain";
    frames(1);

    const auto events = metrica.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "GameData");
    EXPECT_EQ(events[0].params, R"({"LVL_5":"Merge_Win"})");
    EXPECT_EQ(events[1].name, "Extras");
    EXPECT_EQ(events[1].params, R"({"Ram":"4GB"})");

    ASSERT_TRUE(services::AnalyticsLog::Instance().Flush());
    std::ifstream in(save_dir() / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // params is itself JSON text stored as a string, hence the second layer of escaping.
    EXPECT_EQ(line, R"({"event":"GameData","params":"{\"LVL_5\":\"Merge_Win\"}","seq":1,)"
                    R"("service":"AppMetrica"})");
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["params"], R"({"Ram":"4GB"})");
    // The empty event leaves no line in the file either.
    EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
