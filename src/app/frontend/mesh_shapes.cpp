#include "app/frontend/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;
// Round shapes: enough sides to look round at phone size, few enough for software GL.
constexpr int kBodySegments = 24;

// One point of a lathe profile: height, radius, and the radius added at full fatness.
struct ProfilePoint {
    float y, r, fat;
};

// A surface of revolution about y. Rings share their seam vertex (indices wrap), so smooth
// normals come out even across it; the poles are rings of radius 0.
void add_lathe(MeshShape& m, const std::vector<ProfilePoint>& profile, int segments,
               bool fat_back_bias) {
    const std::uint32_t base = std::uint32_t(m.vertices.size());
    const int rings = int(profile.size());
    std::vector<Vec3> thin, fat;
    for (const ProfilePoint& p : profile)
        for (int j = 0; j < segments; ++j) {
            const float a = 2.0f * kPi * float(j) / float(segments);
            const float s = std::sin(a), c = std::cos(a);
            // The back (-z) gains a little more than the front: the body's seat.
            const float bias = fat_back_bias ? 1.0f + 0.3f * std::max(0.0f, -c) : 1.0f;
            const float rf = p.r + p.fat * bias;
            thin.push_back({p.r * s, p.y, p.r * c});
            fat.push_back({rf * s, p.y, rf * c * 0.9f + (p.r * c) * 0.1f});
        }
    std::vector<std::uint32_t> idx;
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int jn = (j + 1) % segments;
            const std::uint32_t a = std::uint32_t(i * segments + j),
                                b = std::uint32_t(i * segments + jn);
            const std::uint32_t c = std::uint32_t((i + 1) * segments + jn),
                                d = std::uint32_t((i + 1) * segments + j);
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    // Smooth normals: area-weighted face normals summed per vertex.
    auto normals = [&](const std::vector<Vec3>& pos) {
        std::vector<Vec3> n(pos.size(), Vec3(0.0f));
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const Vec3 fn =
                glm::cross(pos[idx[t + 1]] - pos[idx[t]], pos[idx[t + 2]] - pos[idx[t]]);
            for (int k = 0; k < 3; ++k) n[idx[t + k]] += fn;
        }
        for (std::size_t v = 0; v < n.size(); ++v) {
            // Only a vertex without any area around it (never in these shapes) lacks a normal.
            const float len = glm::length(n[v]);
            n[v] = len > 1e-12f ? n[v] / len : Vec3(0, pos[v].y > 0 ? 1.0f : -1.0f, 0);
        }
        return n;
    };
    const std::vector<Vec3> thin_n = normals(thin), fat_n = normals(fat);
    for (std::size_t v = 0; v < thin.size(); ++v)
        m.vertices.push_back({thin[v], thin_n[v], fat[v] - thin[v], fat_n[v] - thin_n[v]});
    for (std::uint32_t i : idx) m.indices.push_back(base + i);
}

// A flat disc facing up (+y) or down at height y.
void add_disc(MeshShape& m, float y, float radius, bool up, int segments) {
    const std::uint32_t centre = std::uint32_t(m.vertices.size());
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n});
    for (int j = 0; j < segments; ++j) {
        const float a = 2.0f * kPi * float(j) / float(segments);
        m.vertices.push_back({{radius * std::sin(a), y, radius * std::cos(a)}, n});
    }
    for (int j = 0; j < segments; ++j) {
        const std::uint32_t a = centre + 1 + std::uint32_t(j);
        const std::uint32_t b = centre + 1 + std::uint32_t((j + 1) % segments);
        if (up)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

// A flat rectangle: centre, the two half edges (u to the right, v upwards seen from outside).
void add_face(MeshShape& m, Vec3 centre, Vec3 u, Vec3 v) {
    const std::uint32_t b = std::uint32_t(m.vertices.size());
    const Vec3 n = glm::normalize(glm::cross(u, v));
    for (Vec3 corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
        m.vertices.push_back({corner, n});
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

std::vector<ProfilePoint> arc(float centre_y, float radius, float from_deg, float to_deg,
                              int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = (from_deg + (to_deg - from_deg) * float(i) / float(steps)) * kPi / 180.0f;
        const float r = radius * std::sin(a);
        out.push_back({centre_y - radius * std::cos(a), std::abs(r) < 1e-5f ? 0.0f : r,
                       0.0f});  // exact poles
    }
    return out;
}

std::vector<ProfilePoint> body_profile(int steps = 3) {
    // Key points from the feet up; the surface between them is a Catmull-Rom curve.
    const std::vector<ProfilePoint> keys = {
        {0.00f, 0.00f, 0.00f}, {0.03f, 0.24f, 0.12f}, {0.14f, 0.34f, 0.24f}, {0.38f, 0.39f, 0.44f},
        {0.66f, 0.43f, 0.62f}, {0.92f, 0.44f, 0.64f}, {1.16f, 0.41f, 0.46f}, {1.36f, 0.37f, 0.26f},
        {1.50f, 0.29f, 0.12f}, {1.58f, 0.19f, 0.04f}, {1.64f, 0.19f, 0.02f}, {1.70f, 0.225f, 0.01f},
        {1.79f, 0.24f, 0.0f},  {1.89f, 0.215f, 0.0f}, {1.96f, 0.14f, 0.0f},  {2.00f, 0.00f, 0.0f}};
    std::vector<ProfilePoint> out;
    auto at = [&](int i) { return keys[std::size_t(std::clamp(i, 0, int(keys.size()) - 1))]; };
    for (int i = 0; i + 1 < int(keys.size()); ++i)
        for (int s = 0; s < steps; ++s) {
            const float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
            auto cr = [&](float p0, float p1, float p2, float p3) {
                return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                               (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
            };
            const ProfilePoint a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
            out.push_back({cr(a.y, b.y, c.y, d.y), std::max(0.0f, cr(a.r, b.r, c.r, d.r)),
                           std::max(0.0f, cr(a.fat, b.fat, c.fat, d.fat))});
        }
    out.push_back(keys.back());
    out.front().r = 0.0f;
    return out;
}

MeshShape box() {
    MeshShape m;
    const float h = 0.5f;
    add_face(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0});  // -z
    add_face(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});    // +z
    add_face(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0});   // +x
    add_face(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});   // -x
    add_face(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h});   // +y
    add_face(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});   // -y
    return m;
}

}  // namespace

MeshShape make_body_at(float fat_weight) {
    MeshShape m;
    add_lathe(m, body_profile(), kBodySegments, true);
    const float w = std::clamp(fat_weight, 0.0f, 100.0f) / 100.0f;
    for (MeshVertex& v : m.vertices) {
        v.position += v.fat_offset * w;
        v.normal = glm::normalize(v.normal + v.fat_normal_offset * w);
        v.fat_offset = v.fat_normal_offset = Vec3(0.0f);
    }
    return m;
}

MeshShape make_mesh_shape(engine::Mesh mesh, bool low_detail) {
    const int kSegments = low_detail ? 10 : 20;
    const int rings = low_detail ? 3 : 6;  // per quarter circle
    MeshShape m;
    switch (mesh) {
        case engine::Mesh::Box:
            return box();
        case engine::Mesh::Sphere:
            add_lathe(m, arc(0.0f, 0.5f, 0.0f, 180.0f, 2 * rings), kSegments, false);
            break;
        case engine::Mesh::Capsule: {
            auto p = arc(-0.5f, 0.5f, 0.0f, 90.0f, rings);
            auto top = arc(0.5f, 0.5f, 90.0f, 180.0f, rings);
            p.insert(p.end(), top.begin(), top.end());
            add_lathe(m, p, kSegments, false);
            break;
        }
        case engine::Mesh::Cylinder:
            add_lathe(m, {{-1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}}, kSegments, false);
            add_disc(m, 1.0f, 0.5f, true, kSegments);
            add_disc(m, -1.0f, 0.5f, false, kSegments);
            break;
        case engine::Mesh::Cone:
            add_lathe(m, {{-0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}}, kSegments, false);
            add_disc(m, -0.5f, 0.5f, false, kSegments);
            break;
        case engine::Mesh::Plane:
            add_face(m, {0, 0, 0}, {5, 0, 0}, {0, 0, -5});
            m.two_sided = true;
            break;
        case engine::Mesh::Quad:
            add_face(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0});
            m.two_sided = true;
            break;
        case engine::Mesh::Body:  // a small far body (a merge unit): a coarser lathe
            if (low_detail)
                add_lathe(m, body_profile(1), kBodySegments / 2, true);
            else
                add_lathe(m, body_profile(), kBodySegments, true);
            break;
    }
    return m;
}

}  // namespace app
