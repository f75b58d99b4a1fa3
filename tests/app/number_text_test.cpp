// Our float text against the C++ library's std::to_chars / std::from_chars (which this
// desktop build has): the web build, whose library lacks them, must print and read the same.
#include "app/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference text. Without a precision std::to_chars gives the shortest text that reads back as
// the same float. It writes no closing zero, so the string is cut at the returned end.
std::string library_shortest(float f) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf, end);
}

TEST(NumberText, ShortestFloatIsTheLibrarysText) {
    // The edges come first: both zeros, the smallest denormal and normal floats, the largest one,
    // and 16777216, above which floats skip whole numbers.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 100.0f,
                                 1e-45f,
                                 1.17549435e-38f,
                                 std::numeric_limits<float>::max(),
                                 16777216.0f,
                                 0.3f,
                                 2.5f};
    // The seed is fixed, so a failure comes back on the next run.
    std::mt19937 bits(7);
    for (int i = 0; i < 200000; ++i) {
        // Random bits rather than random values reach every exponent. Infinities and NaNs are left
        // out here and checked by their text below.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(f)) values.push_back(f);
    }
    // Sixty-fourths from -31.25 to 31.25, all exact in a float.
    for (int i = -2000; i <= 2000; ++i) values.push_back(float(i) / 64.0f);  // game-like numbers
    for (float f : values) {
        ASSERT_EQ(app::shortest_text(f), library_shortest(f));
    }
    EXPECT_EQ(app::shortest_text(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(app::shortest_text(std::nanf("")), "nan");
}

template <class T>
void expect_reads_as_the_library(const std::string& text) {
    // Both start at -7, a value not in the list, so a reader that reports success without storing
    // anything is caught.
    T ours = T(-7), theirs = T(-7);
    const bool ours_ok = app::parse_whole_number(text, ours);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), theirs);
    // std::from_chars stops at the first character it cannot use and still succeeds: "1.5x" gives
    // 1.5. Only a text used up to its end counts as read.
    const bool theirs_ok = ec == std::errc() && end == text.data() + text.size();
    EXPECT_EQ(ours_ok, theirs_ok) << '"' << text << '"';
    // A NaN is unequal even to itself, so for "nan" only the acceptance is compared.
    if (ours_ok && theirs_ok && !std::isnan(theirs)) {
        EXPECT_EQ(ours, theirs) << '"' << text << '"';
    }
}

TEST(NumberText, ReadsWhatTheLibraryReadsAndRefusesWhatItRefuses) {
    for (const char* text :
         {"1.5",           "-0.25", "1e3",  "3",   "0",        "-0", ".5",    "5.", "1e-7",
          "123456789.125", "inf",   "-inf", "nan", "infinity", "",   " 1",    "1 ", "+1",
          "0x10",          "1.5x",  "e5",   "-",   ".",        "1e", "1e999", "--1"}) {
        expect_reads_as_the_library<float>(text);
        expect_reads_as_the_library<double>(text);
    }
    int n = 0;
    EXPECT_TRUE(app::parse_whole_number("42", n));
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(app::parse_whole_number("4.2", n));
}

}  // namespace
