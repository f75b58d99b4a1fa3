// The engine log's lines: one line an entry, with both clocks, the level and the source's tag,
// as text a person reads or as JSON lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace {

using engine::format_log_entry;
using engine::LogFormat;
using engine::LogLevel;

TEST(LogFormat, TextLinesLineUpAndStayOnOneLine) {
    // Each clock is rounded to three decimals and right-aligned in nine columns, so 13.0004 prints
    // as 13.000. The level is padded to seven columns and the tag to twelve, which "monetization"
    // below fills exactly.
    EXPECT_EQ(
        format_log_entry(LogFormat::Text, 12.35, 13.0004, LogLevel::Info, "merge", "No Place"),
        "   12.350    13.000 info    merge        No Place");
    const std::string trace =
        format_log_entry(LogFormat::Text, 1, 2, LogLevel::Exception, "monetization", "at a\nat b");
    // Exception shares the word "error", and the line break in the message comes out as a
    // backslash and an n.
    EXPECT_EQ(trace, "    1.000     2.000 error   monetization at a\\nat b");
    for (LogLevel level : {LogLevel::Debug, LogLevel::Warning, LogLevel::Error}) {
        const std::string line = format_log_entry(LogFormat::Text, 0, 0, level, "engine", "x");
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Two clocks of nine columns, each followed by a space, put the level at column 20.
        EXPECT_EQ(line.substr(20, 7), level == LogLevel::Debug     ? "debug  "
                                      : level == LogLevel::Warning ? "warning"
                                                                   : "error  ");
    }
}

TEST(LogFormat, JsonLinesCarryTheSameFields) {
    const std::string line = format_log_entry(LogFormat::Json, 0.1234, 5.5, LogLevel::Warning,
                                              "frontend", "two\nlines \"quoted\"");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    // The JSON number is rounded to three decimals too; 0.123 parses to the same double as the
    // literal, so exact comparison works.
    EXPECT_EQ(j["game"], 0.123);
    EXPECT_EQ(j["real"], 5.5);
    EXPECT_EQ(j["level"], "warning");
    EXPECT_EQ(j["tag"], "frontend");
    // Parsing undoes the escapes, so the real line break and quotes are back although the line
    // itself held no break.
    EXPECT_EQ(j["message"], "two\nlines \"quoted\"");
}

TEST(LogFormat, TheTagIsTheSourceFilesFolder) {
    // The folder directly around the file wins, so app/frontend gives "frontend" and app alone
    // gives "app". The path without a src folder gives "game", not its own folder "engine".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"/home/dev/tummytrek/src/merge/power.cpp", "merge"},
        {"src/app/frontend/sound_output.cpp", "frontend"},
        {"/x/src/app/driver.cpp", "app"},
        {"/x/src/monetization/ads_manager.cpp", "monetization"},
        {"tests/engine/log_format_test.cpp", "game"},
    };
    for (const auto& [file, tag] : cases) EXPECT_EQ(engine::source_tag(file), tag) << file;
}

}  // namespace
