// det_math.h - the math functions that feed the simulation, the same to the last bit on
// every build (x86-64, ARM, wasm; glibc, musl, any C++ library).
//
// The C library's sin, atan2, exp and friends differ between libraries in their last bits,
// and a replay that is to reach the same store must not depend on them. These are ours:
// plain double arithmetic (the build never fuses a multiply and an add) and only operations
// IEEE 754 rounds exactly (+ - * /, sqrt, floor and the like). The float forms work in double
// and round once, so they almost always agree with a correctly rounded float function; where
// they do not, a result differs from the C library's by its last bit.
// Drawing may keep the C library; game rules, physics, the bot and tweens use these.
#pragma once

namespace engine::det {

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);
double atan2(double y, double x);
double asin(double x);  // x in [-1, 1]; NaN outside
double acos(double x);  // x in [-1, 1]; NaN outside
double exp(double x);
double log(double x);  // NaN below 0, -inf at 0
double pow(double x, double y);

inline float sin(float x) {
    return float(sin(double(x)));
}
inline float cos(float x) {
    return float(cos(double(x)));
}
inline float tan(float x) {
    return float(tan(double(x)));
}
inline float atan(float x) {
    return float(atan(double(x)));
}
inline float atan2(float y, float x) {
    return float(atan2(double(y), double(x)));
}
inline float asin(float x) {
    return float(asin(double(x)));
}
inline float acos(float x) {
    return float(acos(double(x)));
}
inline float exp(float x) {
    return float(exp(double(x)));
}
inline float log(float x) {
    return float(log(double(x)));
}
inline float pow(float x, float y) {
    return float(pow(double(x), double(y)));
}

}  // namespace engine::det
