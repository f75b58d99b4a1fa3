/*
 * Bounds shapes with world-aligned boxes, tests pairs of shapes for overlap, and finds how far
 * along a ray a shape begins. Every function works from its arguments alone and keeps no state, so
 * calls need no order. Overlap tests compare squared lengths and so need no square root; ray tests
 * return nullopt for a miss.
 */
#include "engine/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::shapes {

Bounds box_bounds(const Mat4& m, Vec3 center, Vec3 half) {
    // Each world axis spans the sum of the box's turned, scaled half axes along it.
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    Vec3 extent{0.0f};
    // m[axis] is a column, the world direction of one local axis; fabs stops opposite signs from
    // cancelling. Half sizes of 1 turned 45 degrees about z give x = 0.707 + 0.707 = 1.414.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i) extent[i] += std::fabs(m[axis][i]) * half[axis];
    return {c - extent, c + extent};
}

Bounds sphere_bounds(Vec3 center, float radius) {
    return {center - Vec3(radius), center + Vec3(radius)};
}

bool boxes_overlap(const Bounds& a, const Bounds& b) {
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || b.max[i] < a.min[i]) return false;
    return true;
}

bool sphere_overlaps_box(Vec3 center, float radius, const Bounds& box) {
    // A center inside the box clamps to itself, so d is zero and the test passes.
    const Vec3 nearest = glm::clamp(center, box.min, box.max);
    const Vec3 d = center - nearest;
    return glm::dot(d, d) <= radius * radius;
}

bool spheres_overlap(Vec3 ca, float ra, Vec3 cb, float rb) {
    const Vec3 d = ca - cb;
    return glm::dot(d, d) <= (ra + rb) * (ra + rb);
}

std::optional<float> ray_box(Vec3 origin, Vec3 dir, Vec3 min, Vec3 max) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Dividing by a near-zero component could give infinity or NaN; such a ray only has to
        // start between these two faces.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < min[i] || origin[i] > max[i]) return std::nullopt;
            continue;
        }
        float t1 = (min[i] - origin[i]) / dir[i];
        float t2 = (max[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    // The ray must be within all slabs at once. From x = -3 along +x, a box from -1 to 1 gives
    // enter 2, leave 4.
    if (enter > leave || enter < 0.0f) return std::nullopt;
    return enter;
}

std::optional<float> ray_sphere(Vec3 origin, Vec3 dir, Vec3 center, float radius) {
    const Vec3 oc = origin - center;
    const float b = glm::dot(oc, dir);
    const float c = glm::dot(oc, oc) - radius * radius;
    // With dir unit length, t = -b ± sqrt(disc). Starting 5 away and aimed at the center, radius
    // 2: b = -5, c = 21, disc = 4, so t = 3.
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return std::nullopt;
    return t;
}

std::optional<float> ray_parallelogram(Vec3 origin, Vec3 dir, Vec3 center, Vec3 u, Vec3 v) {
    const Vec3 n = glm::cross(u, v);
    const float denom = glm::dot(dir, n);
    if (std::fabs(denom) < 1e-12f) return std::nullopt;  // parallel, or a squashed shape
    const float t = glm::dot(center - origin, n) / denom;
    if (t < 0.0f) return std::nullopt;
    // Solve hit - center = a u + b v; the hit lies on the shape when |a|, |b| <= 1.
    const Vec3 w = origin + dir * t - center;
    const float uu = glm::dot(u, u), uv = glm::dot(u, v), vv = glm::dot(v, v);
    const float wu = glm::dot(w, u), wv = glm::dot(w, v);
    // The uv terms let u and v meet at any angle.
    const float det = uu * vv - uv * uv;
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float a = (wu * vv - wv * uv) / det;
    const float b = (wv * uu - wu * uv) / det;
    // Measured in fractions of u and v, this keeps rounding from losing hits on the edge.
    const float tolerance = 1e-5f;
    if (std::fabs(a) > 1.0f + tolerance || std::fabs(b) > 1.0f + tolerance) return std::nullopt;
    return t;
}

}  // namespace engine::shapes
