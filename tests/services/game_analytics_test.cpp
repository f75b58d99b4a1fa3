// The GameAnalytics stand-in's error log.
#include "services/game_analytics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using services::GAErrorSeverity;
using services::GameAnalytics;
using services::LogType;

// The error log is one shared instance, so it is reset before and after each test; otherwise
// events and the initialized flag would leak between them. Events arrive either through HandleLog,
// which filters by log type, or directly through NewErrorEvent.
class GameAnalyticsTest : public ::testing::Test {
  protected:
    GameAnalyticsTest() { GameAnalytics::Instance().Reset(); }
    ~GameAnalyticsTest() override { GameAnalytics::Instance().Reset(); }
    GameAnalytics& ga = GameAnalytics::Instance();
};

// Six calls leave four events. Warning and Log are dropped, an exception becomes Critical, and
// Error and Assert both become Error. The direct Info event is kept because the filter applies
// only to HandleLog.
TEST_F(GameAnalyticsTest, LogHandlerKeepsErrorKindsOnly) {
    ga.HandleLog("Dispatcher : boom", "std::runtime_error: boom", LogType::Exception);
    ga.HandleLog("failed", "", LogType::Error);
    ga.HandleLog("assert", "", LogType::Assert);
    ga.HandleLog("slow", "", LogType::Warning);
    ga.HandleLog("hello", "", LogType::Log);
    ga.NewErrorEvent(GAErrorSeverity::Info, "direct");
    const auto events = ga.ErrorEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].severity, GAErrorSeverity::Critical);
    EXPECT_EQ(events[0].message, "Dispatcher : boom");
    EXPECT_EQ(events[0].stack, "std::runtime_error: boom");
    EXPECT_EQ(events[1].severity, GAErrorSeverity::Error);
    EXPECT_EQ(events[2].severity, GAErrorSeverity::Error);
    EXPECT_EQ(events[3].message, "direct");
}

TEST_F(GameAnalyticsTest, InitializeAndConcurrentReports) {
    EXPECT_FALSE(ga.IsInitialized());
    ga.Initialize();
    // A second call must do no harm.
    ga.Initialize();
    EXPECT_TRUE(ga.IsInitialized());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) ga.NewErrorEvent(GAErrorSeverity::Error, "e");
        });
    for (auto& t : threads) t.join();
    // Four threads with 250 reports each: a lost update would leave fewer than 1000.
    EXPECT_EQ(ga.ErrorEvents().size(), 1000u);
}

}  // namespace
