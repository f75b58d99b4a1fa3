// The AppMetrica stand-in and the analytics log: memory list, JSON lines on the writer
// thread, many reporters.
#include "services/app_metrica.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/test_engine.h"

namespace {

using services::AppMetrica;

// Gives each test its own directory and a log path inside it. The fixture is destroyed after the
// test body, so the body's log and reporter are gone before the directory is removed.
class AppMetricaTest : public ::testing::Test {
  protected:
    AppMetricaTest() : dir_(testing_support::unique_temp_dir("metrica")) {}
    ~AppMetricaTest() override { std::filesystem::remove_all(dir_); }

    // The parser throws on a line that is not complete, valid JSON, which fails the test. A file
    // that cannot be opened gives an empty list.
    std::vector<nlohmann::json> read_lines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }

  private:
    std::filesystem::path dir_;
};

TEST_F(AppMetricaTest, EveryEventIsKeptAndWrittenAsOneValidJsonLine) {
    services::AnalyticsLog log;
    AppMetrica metrica(log);
    log.SetOutputFile(file());
    metrica.ReportEvent("GameData", R"({"LVL_3":"Lose"})");
    metrica.ReportEvent("Extras", "not json at all \"\n");
    metrica.ReportEvent("Bad\xff", "\xc3");  // not UTF-8: replaced in the file only
    // Lines are written on the writer thread, so the file is read only after Flush has returned.
    ASSERT_TRUE(log.Flush());

    const auto events = metrica.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].params, R"({"LVL_3":"Lose"})");
    // Memory keeps the raw bytes. The file cannot, since the JSON parser in read_lines rejects
    // text that is not UTF-8.
    EXPECT_EQ(events[2].name, "Bad\xff");
    const auto lines = read_lines(file());
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Sequence numbers start at 1. The parameters are stored as a quoted string even when they
        // are JSON themselves, so text that is not JSON fits the same field.
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_TRUE(lines[i]["params"].is_string());
    }
    EXPECT_EQ(lines[0]["event"], "GameData");
    EXPECT_EQ(lines[0]["service"], "AppMetrica");
    EXPECT_EQ(lines[0]["params"], R"({"LVL_3":"Lose"})");
    EXPECT_EQ(lines[1]["params"], "not json at all \"\n");
}

TEST_F(AppMetricaTest, ReportersOnManyThreadsGetDistinctSeqsWrittenInOrder) {
    services::AnalyticsLog log;
    AppMetrica metrica(log);
    log.SetOutputFile(file());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                metrica.ReportEvent("GameData", "{\"t\":" + std::to_string(t) + "}");
        });
    // Every reporter must be finished before the flush, or events reported after it could be
    // absent from the file.
    for (auto& t : threads) t.join();
    ASSERT_TRUE(log.Flush());
    const auto lines = read_lines(file());
    ASSERT_EQ(lines.size(), 2000u);
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]["seq"], i + 1);
}

TEST_F(AppMetricaTest, PendingLinesAreWrittenWhenTheReporterStops) {
    {
        // The inner scope destroys the reporter and then the log without a Flush, so the lines
        // still waiting have to be written during destruction.
        services::AnalyticsLog log;
        AppMetrica metrica(log);
        log.SetOutputFile(file());
        for (int i = 0; i < 100; ++i) metrica.ReportEvent("Extras", "{}");
    }
    EXPECT_EQ(read_lines(file()).size(), 100u);
}

TEST_F(AppMetricaTest, WithoutAFileEventsStayInMemoryAndAFailedWriteIsReported) {
    services::AnalyticsLog log;
    AppMetrica metrica(log);
    // With room for two, the third event pushes out "a". The others keep their numbers, so "c" is
    // still 3.
    metrica.SetKeptEvents(2);
    for (const char* name : {"a", "b", "c"}) metrica.ReportEvent(name, "{}");
    // Having no output file counts as success, not as a failed write.
    EXPECT_TRUE(log.Flush());
    const auto kept = metrica.Events();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "b");
    EXPECT_EQ(kept[1].seq, 3u);

    // The parent directory does not exist, so the file cannot be created. ReportEvent gives no
    // sign of it; the next Flush does, and the event stays in memory.
    log.SetOutputFile(file().parent_path() / "missing" / "analytics.jsonl");
    metrica.ReportEvent("d", "{}");
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(metrica.Events().back().name, "d");
    EXPECT_TRUE(log.Flush()) << "the failure was reported once";

    log.Reset();
    metrica.Reset();
    EXPECT_TRUE(metrica.Events().empty());
    EXPECT_TRUE(log.OutputFile().empty());
    metrica.ReportEvent("e", "{}");
    EXPECT_EQ(metrica.Events()[0].seq, 1u);
}

TEST_F(AppMetricaTest, TheLogFileIsRotatedAtItsLimitAndKeepsTheNewestFiles) {
    services::AnalyticsLog log;
    AppMetrica metrica(log);
    // A file may hold 400 bytes, and two older files are kept beside the current one.
    log.SetFileLimit(400, 2);
    log.SetOutputFile(file());
    // Each line takes more than 80 bytes, so forty of them far exceed the 1200 bytes that three
    // files can hold, and the oldest must be dropped.
    for (int i = 0; i < 40; ++i) metrica.ReportEvent("GameData", R"({"LVL_3":"Lose"})");
    ASSERT_TRUE(log.Flush());
    const auto old = [&](int n) {
        return std::filesystem::path(file().string() + "." + std::to_string(n));
    };
    EXPECT_FALSE(std::filesystem::exists(old(3)));
    std::vector<nlohmann::json> lines;
    // Read from oldest to newest: ".2", then ".1", then the current file. The sequence check below
    // depends on this order.
    for (const auto& f : {old(2), old(1), file()}) {
        ASSERT_TRUE(std::filesystem::exists(f)) << f;
        EXPECT_LE(std::filesystem::file_size(f), 400u) << f;
        for (auto& line : read_lines(f)) lines.push_back(std::move(line));
    }
    // The files hold the newest lines, in order, up to the last.
    ASSERT_FALSE(lines.empty());
    // If 12 lines are left, for example, the first must be 40 - 12 + 1 = 29 and the last 40.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["seq"], 40 - lines.size() + 1 + i);
}

TEST_F(AppMetricaTest, ALinkInThePlaceOfTheLogIsNotWrittenThrough) {
    const auto outside = file().parent_path() / "outside.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(outside) << "mine\n";
    std::filesystem::create_symlink(outside, file());
    services::AnalyticsLog log;
    AppMetrica metrica(log);
    log.SetOutputFile(file());
    metrica.ReportEvent("GameData", "{}");
    // Refusing the link shows up as a failed write, and the target's content must be unchanged.
    EXPECT_FALSE(log.Flush());
    std::ifstream in(outside);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "mine\n");
}

}  // namespace
