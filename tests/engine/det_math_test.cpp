// The simulation's math and random draws: close to the C library's, and the same bits on
// every build (the fingerprints below were taken on x86-64; the ARM and wasm builds run this
// same test).
#include "engine/det_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/random.h"

namespace {

namespace det = engine::det;

// Distance in units of the last place between two doubles of the same sign.
std::int64_t ulps_apart(double a, double b) {
    // Zeros of either sign compare equal here, so a wrong sign on a zero result goes unnoticed by
    // the checks that use this distance.
    if (a == b) return 0;
    // Read as integers, the bits of doubles of one sign run in the order of their magnitudes, so
    // neighbouring doubles differ by 1 and the difference counts the steps between a and b.
    return std::abs(std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b));
}

// FNV-1a over the bits of many results: one number that any changed bit changes.
struct Fingerprint {
    std::uint64_t h = 1469598103934665603ull;
    void add(double v) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        // Takes the low byte first by shifting the integer, so the byte order of the machine does
        // not enter the hash.
        for (int i = 0; i < 8; ++i, bits >>= 8) h = (h ^ (bits & 0xFF)) * 1099511628211ull;
    }
};

TEST(DetMath, AgreesWithTheCLibraryWithinAFewUlpsAndKeepsItsSpecialValues) {
    struct Case {
        const char* name;
        double (*ours)(double);
        double (*theirs)(double);
        double from, to;
        std::int64_t ulps;
    };
    // The ranges stay clear of the places where a function blows up: tan stops at 1.5, just short
    // of pi / 2 (about 1.5708), and log starts above zero. The pointer type in Case picks the
    // double overloads.
    const Case cases[] = {
        {"sin", det::sin, std::sin, -50.0, 50.0, 2},
        {"cos", det::cos, std::cos, -50.0, 50.0, 2},
        {"tan", det::tan, std::tan, -1.5, 1.5, 4},
        {"atan", det::atan, std::atan, -20.0, 20.0, 3},
        {"asin", det::asin, std::asin, -1.0, 1.0, 4},
        {"acos", det::acos, std::acos, -1.0, 1.0, 4},
        {"exp", det::exp, std::exp, -30.0, 30.0, 2},
        {"log", det::log, std::log, 1e-6, 1e6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t worst = 0;
        for (int i = 0; i <= 20000; ++i) {
            // Both ends are sampled: i = 0 gives from and i = 20000 gives to. For sin that is a
            // point every 0.005.
            const double x = c.from + (c.to - c.from) * i / 20000.0;
            worst = std::max(worst, ulps_apart(c.ours(x), c.theirs(x)));
        }
        EXPECT_LE(worst, c.ulps);
    }
    for (double y : {-3.0, -0.5, 0.0, 0.5, 3.0})
        for (double x : {-3.0, -0.5, 0.5, 3.0})
            EXPECT_LE(ulps_apart(det::atan2(y, x), std::atan2(y, x)), 3) << y << ", " << x;
    EXPECT_LE(ulps_apart(det::pow(0.7, 1.5), std::pow(0.7, 1.5)), 4);
    EXPECT_EQ(det::pow(-2.0, 3.0), -8.0);
    EXPECT_EQ(det::pow(5.0, 0.0), 1.0);
    EXPECT_TRUE(std::isnan(det::pow(-2.0, 0.5)));

    constexpr double pi = std::numbers::pi;
    // The sign of a zero y decides the side of the negative x axis, hence pi here and -pi for -0.0
    // below.
    EXPECT_EQ(det::atan2(0.0, -1.0), pi);
    EXPECT_EQ(det::atan2(-0.0, -1.0), -pi);
    EXPECT_EQ(det::atan2(1.0, 0.0), pi / 2);
    EXPECT_EQ(det::atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(det::sin(0.0), 0.0);
    EXPECT_EQ(det::cos(0.0), 1.0);
    EXPECT_EQ(det::exp(0.0), 1.0);
    EXPECT_EQ(det::log(1.0), 0.0);
    EXPECT_EQ(det::asin(1.0), pi / 2);
    EXPECT_EQ(det::acos(1.0), 0.0);
    EXPECT_TRUE(std::isnan(det::asin(1.5)));
    EXPECT_TRUE(std::isnan(det::sin(std::numeric_limits<double>::infinity())));
    EXPECT_EQ(det::log(0.0), -std::numeric_limits<double>::infinity());
}

TEST(DetMath, TheSameBitsOnEveryBuild) {
    Fingerprint f;
    for (int i = 0; i < 4000; ++i) {
        // Runs from -40 to about 40.02. The calls below bend x to fit: log gets at least 1e-3, and
        // fmod keeps the argument of asin strictly between -1 and 1.
        const double x = -40.0 + i * 0.02001;
        f.add(det::sin(x));
        f.add(det::cos(x));
        f.add(det::atan2(x, 1.5 - x * 0.25));
        f.add(det::exp(x * 0.25));
        f.add(det::log(std::fabs(x) + 1e-3));
        f.add(det::asin(std::fmod(x, 1.0)));
        f.add(det::sin(float(x)));  // the float forms round once from these
        f.add(det::pow(std::fabs(x), 1.5));
    }
    // The hash depends on the order of the add calls as well as on their values, so a changed
    // step, range or function in the loop needs a new number here.
    EXPECT_EQ(f.h, 15323056603520078383u);
}

TEST(RandomDraws, TheSameNumbersOnEveryCppLibrary) {
    engine::Random r(42);
    Fingerprint f;
    for (int i = 0; i < 1000; ++i) {
        // Ints and floats both convert to double exactly, so add sees every bit of the draw.
        f.add(r.range(-5, 17));
        f.add(r.range(0.25f, 3.5f));
        f.add(r.range(0, 1 << 30));
    }
    EXPECT_EQ(f.h, 6651710721358785453u);
    engine::Random a(7);
    for (int i = 0; i < 2000; ++i) {
        const int n = a.range(3, 6);
        ASSERT_GE(n, 3);
        // Integer ranges leave out their end, so only 3, 4 and 5 may come; the float range below
        // may return its upper bound.
        ASSERT_LT(n, 6);
        const float v = a.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(a.range(4, 4), 4) << "an empty range gives its start";
}

}  // namespace
