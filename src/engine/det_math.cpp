#include "engine/det_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Only operations IEEE 754 defines exactly are used from <cmath>: sqrt, nearbyint, floor, fmod,
// ldexp, frexp, fabs, copysign and the classification tests. Series are evaluated by Horner's rule
// in double; on their reduced ranges each is accurate to about one double rounding.
namespace engine::det {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
// pi/2 in two parts, the first with 33 significant bits, so k * part is exact for the k of
// every angle a game meets (|x| up to about 10^6); the second is the rest of pi/2.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2 with trailing zero bits
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 6.93147180559945309417e-01;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanPiOver12 = 2.67949192431122706473e-01;
constexpr double kPiOver6 = 5.23598775598298873077e-01;

constexpr double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

// sin and cos on [-pi/4, pi/4]: Taylor series to x^17 and x^18 (the next terms are below
// 10^-18 there).
double sin_reduced(double x) {
    const double z = x * x;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;   // 1/15!
    p = p * z + 1.0 / 6227020800.0;      // 1/13!
    p = p * z - 1.0 / 39916800.0;        // 1/11!
    p = p * z + 1.0 / 362880.0;          // 1/9!
    p = p * z - 1.0 / 5040.0;            // 1/7!
    p = p * z + 1.0 / 120.0;             // 1/5!
    p = p * z - 1.0 / 6.0;               // 1/3!
    return x + x * z * p;
}

double cos_reduced(double x) {
    const double z = x * x;
    double p = 1.0 / 6402373705728000.0;  // 1/18!
    p = p * z - 1.0 / 20922789888000.0;   // 1/16!
    p = p * z + 1.0 / 87178291200.0;      // 1/14!
    p = p * z - 1.0 / 479001600.0;        // 1/12!
    p = p * z + 1.0 / 3628800.0;          // 1/10!
    p = p * z - 1.0 / 40320.0;            // 1/8!
    p = p * z + 1.0 / 720.0;              // 1/6!
    p = p * z - 1.0 / 24.0;               // 1/4!
    p = p * z + 0.5;                      // 1/2!
    return 1.0 - z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns r and the quadrant k mod 4.
double reduce(double x, int& quadrant) {
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = (x - k * kHalfPi1) - k * kHalfPi2;
    const double m = k - 4.0 * std::floor(k * 0.25);  // 0 … 3, exact
    quadrant = int(m);
    return r;
}

// atan on [-tan(pi/12), tan(pi/12)]: its odd series to x^29 (the next term is below 10^-18).
double atan_small(double x) {
    const double z = x * x;
    double p = 0.0;
    for (int n = 14; n >= 0; --n) p = p * z + (n % 2 ? -1.0 : 1.0) / double(2 * n + 1);
    return x * p;
}

// e^r for |r| <= ln(2)/2: Taylor series to r^14.
double exp_reduced(double r) {
    double p = 1.0 / 87178291200.0;  // 1/14!
    for (int n = 13; n >= 1; --n) p = p * r + 1.0 / factorial(n);
    return 1.0 + r * p;
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
        case 0:
            return sin_reduced(r);
        case 1:
            return cos_reduced(r);
        case 2:
            return -sin_reduced(r);
        default:
            return -cos_reduced(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
        case 0:
            return cos_reduced(r);
        case 1:
            return -sin_reduced(r);
        case 2:
            return -cos_reduced(r);
        default:
            return sin_reduced(r);
    }
}

double tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    const double s = sin_reduced(r), c = cos_reduced(r);
    return q % 2 ? -c / s : s / c;
}

double atan(double x) {
    if (std::isnan(x)) return x;
    const double a = std::fabs(x);
    double r = 0.0;
    if (a > 1.0) {
        r = kHalfPi - atan(1.0 / a);  // 1/inf = 0 gives pi/2
    } else if (a > kTanPiOver12) {
        // atan(a) = pi/6 + atan((a*sqrt3 - 1) / (a + sqrt3))
        r = kPiOver6 + atan_small((a * kSqrt3 - 1.0) / (a + kSqrt3));
    } else {
        r = atan_small(a);
    }
    return std::copysign(r, x);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (x == 0.0 && y == 0.0)
        return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    if (std::isinf(x) && std::isinf(y)) {
        const double a = x > 0 ? kPi / 4.0 : 3.0 * kPi / 4.0;
        return std::copysign(a, y);
    }
    if (x == 0.0 || std::isinf(y)) return std::copysign(kHalfPi, y);
    if (std::isinf(x)) return x > 0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
    // The smaller over the larger keeps the quotient in [0, 1].
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a = ay <= ax ? atan(ay / ax) : kHalfPi - atan(ax / ay);
    if (x < 0) a = kPi - a;
    return std::copysign(a, y);
}

double asin(double x) {
    if (!(std::fabs(x) <= 1.0)) return kNaN;
    return atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
    if (!(std::fabs(x) <= 1.0)) return kNaN;
    return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double exp(double x) {
    if (std::isnan(x)) return x;
    if (x > 709.8) return std::numeric_limits<double>::infinity();
    if (x < -745.2) return 0.0;
    const double k = std::nearbyint(x / kLn2);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    return std::ldexp(exp_reduced(r), int(k));
}

double log(double x) {
    if (std::isnan(x) || x < 0.0) return kNaN;
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    int e = 0;
    double m = std::frexp(x, &e);      // x = m * 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440) {  // m in [sqrt(1/2), sqrt(2))
        m *= 2.0;
        --e;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: odd series to s^25.
    const double s = (m - 1.0) / (m + 1.0), z = s * s;
    double p = 0.0;
    for (int n = 12; n >= 0; --n) p = p * z + 1.0 / double(2 * n + 1);
    return double(e) * kLn2Hi + (double(e) * kLn2Lo + 2.0 * s * p);
}

double pow(double x, double y) {
    if (y == 0.0) return 1.0;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (x == 1.0) return 1.0;
    if (x == 0.0) return y > 0 ? 0.0 : std::numeric_limits<double>::infinity();
    const bool integer = std::nearbyint(y) == y;
    if (integer && std::fabs(y) <= 64.0) {  // by squaring: exact where the result is
        double base = y < 0 ? 1.0 / x : x, r = 1.0;
        for (auto n = std::uint64_t(std::fabs(y)); n; n >>= 1) {
            if (n & 1) r *= base;
            base *= base;
        }
        return r;
    }
    const bool odd_integer = integer && std::fmod(std::fabs(y), 2.0) == 1.0;
    if (x < 0.0) {
        if (!integer) return kNaN;
        const double r = exp(y * log(-x));
        return odd_integer ? -r : r;
    }
    return exp(y * log(x));
}

}  // namespace engine::det
