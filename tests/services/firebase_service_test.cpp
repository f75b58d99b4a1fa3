// The Firebase stand-in keeps a bounded list of its newest events; every event is in the log.
#include "services/firebase_service.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FirebaseService, KeepsOnlyTheNewestEventsInMemory) {
    services::SandboxClock clock;
    services::ServiceJobs jobs(clock, "firebase", 0);
    services::AnalyticsLog log;
    services::FirebaseService firebase(jobs, log);
    firebase.SetAnalyticsCollectionEnabled(true);
    const std::size_t logged = services::FirebaseService::kKeptEvents + 100;
    for (std::size_t i = 0; i < logged; ++i)
        firebase.LogEvent("level_end", {{"level", double(i)}});
    const auto events = firebase.Events();
    ASSERT_EQ(events.size(), services::FirebaseService::kKeptEvents);
    EXPECT_EQ(std::get<double>(events.front().parameters[0].value), 100.0);
    EXPECT_EQ(std::get<double>(events.back().parameters[0].value), double(logged - 1));
    EXPECT_EQ(events.back().seq, logged);
    jobs.stop();
}

}  // namespace
