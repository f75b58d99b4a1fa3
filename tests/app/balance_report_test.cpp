// The balancing report, end to end: tools/balance --quick over the built binary writes a page
// with every section and its plots, the raw results, the figures as JSON and a one-line
// summary; each player model has its own difficulty curve, funnel, economy and ads.
#include <gtest/gtest.h>
#include <unistd.h>  // getpid: a folder of its own for each run of the test

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace {

TEST(BalanceReport, QuickSweepWritesEverySection) {
    const auto out = std::filesystem::temp_directory_path() /
                     ("tummytrek-balance-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    const std::filesystem::path tool =
        std::filesystem::path(TT_DATA_DIR) / ".." / "tools" / "balance";
    // A few start levels keep the test short; the sections are the same as a full sweep's.
    const std::string summary =
        testing_support::run_program(tool.string() + " --quick --levels 1,4,12 --seconds 120" +
                                     " --binary " + TT_BINARY + " --out " + out.string() + " 2>" +
                                     out.string() + ".err")
            .out;
    ASSERT_EQ(summary.rfind("balance: 18 runs, ", 0), 0u)
        << summary << testing_support::file_text(out.string() + ".err");
    EXPECT_NE(summary.find("report.html"), std::string::npos) << summary;

    const std::string page = testing_support::file_text(out / "report.html");
    for (const char* section : {"Endings per level", "Difficulty curve", "How far each player gets",
                                "Cash in and out", "Ads shown", "Weight and time", "Battles",
                                "Cash", "Reward meter", "id='findings'", "from 18 runs"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    std::size_t images = 0;
    for (auto at = page.find("data:image/png;base64,"); at != std::string::npos;
         at = page.find("data:image/png;base64,", at + 1))
        ++images;
    EXPECT_EQ(images, 9u);
    EXPECT_TRUE(std::filesystem::exists(out / "plot1.png"));

    // Every raw result names its level, ending and start level; battles carry the enemy's power.
    std::ifstream results(out / "results.jsonl");
    std::string line;
    int rows = 0, battles = 0;
    while (std::getline(results, line)) {
        ++rows;
        EXPECT_NE(line.find("\"level\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"start\""), std::string::npos) << line;
        if (line.find("\"battle ") != std::string::npos) {
            ++battles;
            EXPECT_EQ(line.find("\"enemyPower\": 0.0"), std::string::npos) << line;
        }
    }
    EXPECT_GT(rows, 6);
    EXPECT_GT(battles, 0);

    const auto figures = nlohmann::json::parse(testing_support::file_text(out / "summary.json"));
    EXPECT_EQ(figures["runs"], 18);
    for (const char* player : {"expert", "average", "novice"}) {
        SCOPED_TRACE(player);
        const auto& p = figures["byPlayer"][player];
        EXPECT_EQ(p["runs"], 6);
        EXPECT_TRUE(p["difficulty"].contains("1"));
        EXPECT_EQ(p["funnel"]["0"], 1.0);  // every run finishes at least no level
        EXPECT_FALSE(p["economy"].empty());
        EXPECT_TRUE(p["ads"].contains("Banner / none"));
        EXPECT_FALSE(p["meter"].empty());
    }
    // The expert finishes the first level on its first try; the weaker models do worse
    // somewhere.
    EXPECT_EQ(figures["byPlayer"]["expert"]["difficulty"]["1"], 1.0);
    std::filesystem::remove_all(out);
}

}  // namespace

namespace {

// A tuning value changed with --set reaches the runs without a rebuild; a key the tuning
// does not have stops the sweep with one line.
TEST(BalanceReport, ATuningChangeChangesTheReport) {
    const auto out = std::filesystem::temp_directory_path() /
                     ("tummytrek-balance-set-test-" + std::to_string(getpid()));
    const std::string tool =
        (std::filesystem::path(TT_DATA_DIR) / ".." / "tools" / "balance").string();
    auto cash_per_minute = [&](const std::string& set) {
        std::filesystem::remove_all(out);
        const auto run = testing_support::run_program(
            tool + " --players expert --levels 1 --seeds 1 --seconds 90 " + set + " --binary " +
            TT_BINARY + " --out " + out.string() + " 2>/dev/null");
        EXPECT_EQ(run.exit_code, 0) << set;
        const auto figures =
            nlohmann::json::parse(testing_support::file_text(out / "summary.json"));
        return figures["cashPerMinute"].get<double>();
    };
    const double today = cash_per_minute("");
    const double richer = cash_per_minute("--set rewards.runnerWin=800");
    EXPECT_GT(richer, today * 1.3) << "a rocket pays 800 instead of 500";

    const auto bad = testing_support::run_program(tool + " --players expert --levels 1 --seeds 1 " +
                                                  "--set rewards.jackpot=1 --binary " + TT_BINARY +
                                                  " --out " + out.string() + " 2>&1");
    EXPECT_NE(bad.exit_code, 0);
    EXPECT_NE(bad.out.find("tuning.json has no key rewards.jackpot"), std::string::npos) << bad.out;
    std::filesystem::remove_all(out);
}

}  // namespace
