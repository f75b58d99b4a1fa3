/*
 * Builds rotations, the projection and small steps, taking trigonometry from det:: rather than the
 * standard library. euler() composes three angle_axis() turns and to_euler() takes that product
 * apart, so the turn order must stay the same in both. The functions share no state.
 */
#include "engine/math.h"

#include <cmath>

#include "engine/det_math.h"

namespace engine {

// glm::angleAxis's formula, with our sine and cosine.
Quat angle_axis(float deg, Vec3 axis) {
    const float half = glm::radians(deg) * 0.5f;
    return Quat(det::cos(half), glm::normalize(axis) * det::sin(half));
}

// glm::slerp's steps, with our functions.
Quat slerp(Quat a, Quat b, float t) {
    float c = glm::dot(a, b);
    if (c < 0.0f) {  // the shorter way
        b = -b;
        c = -c;
    }
    // Here sin(angle) is close to zero and unfit as a divisor, and rounding may even put c above
    // 1, outside the domain of acos.
    if (c > 1.0f - glm::epsilon<float>()) {  // nearly the same: a straight line
        auto mix = [t](float x, float y) { return x * (1.0f - t) + y * t; };
        return Quat(mix(a.w, b.w), mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z));
    }
    const float angle = det::acos(c);
    return (det::sin((1.0f - t) * angle) * a + det::sin(t * angle) * b) / det::sin(angle);
}

// glm::perspective's matrix (right-handed, depth -1 … 1), with our tangent.
Mat4 perspective(float fovy, float aspect, float near, float far) {
    const float tan_half = det::tan(fovy / 2.0f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tan_half);
    m[1][1] = 1.0f / tan_half;
    m[2][2] = -(far + near) / (far - near);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * far * near) / (far - near);
    return m;
}

Quat euler(float x_deg, float y_deg, float z_deg) {
    // z first, then x, then y: q = qy * qx * qz.
    return angle_axis(y_deg, kUp) * angle_axis(x_deg, kRight) * angle_axis(z_deg, kForward);
}

Vec3 to_euler(Quat q) {
    // Inverse of euler() above (YXZ order).
    const float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    float x = 0, y = 0, z = 0;
    // From about 89.2 degrees of pitch, y and z turn about nearly the same axis, so x snaps to 90
    // or -90 and the whole remaining turn goes into y.
    if (std::fabs(sinx) >= 0.9999f) {
        x = std::copysign(glm::half_pi<float>(), sinx);
        y = 2.0f * det::atan2(q.y, q.w);
        z = 0;
    } else {
        x = det::asin(sinx);
        y = det::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = det::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float r) {
        float d = glm::degrees(r);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself; folding the top end to 0 keeps
        // the result below 360.
        if (d >= 359.9995f) d = 0;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

float angle_between(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * det::acos(std::fmin(d, 1.0f)));
}

Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // The zero test matters for a negative step, where the first test would let a zero length
    // through to the division.
    if (len <= max_step || len == 0.0f) return to;
    return from + d / len * max_step;
}

float move_towards(float from, float to, float max_step) {
    if (std::fabs(to - from) <= max_step) return to;
    return from + std::copysign(max_step, to - from);
}

}  // namespace engine
