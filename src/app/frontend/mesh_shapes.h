// mesh_shapes.h - the primitive meshes as triangles, in the engine's local units.
//
// Sizes follow the usual editor primitives, so content numbers read the same:
//   Box       1 x 1 x 1, centred             Sphere    diameter 1, centred
//   Capsule   diameter 1, height 2, y axis   Cylinder  diameter 1, height 2, y axis
//   Cone      base diameter 1 at y = -0.5, tip at y = 0.5
//   Plane     10 x 10 in local x-z, facing +y (seen from both sides)
//   Quad      1 x 1 in local x-y, facing -z (seen from both sides)
//   Body      the character: feet at y = 0, head top at y = 2, face towards +z. Blend shape 1
//             (fatness) moves every vertex by fat_offset at full weight: belly and hips widen
//             most, the back a little more than the front.
// Triangles wind counter-clockwise seen from outside, counted in the local axis numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace app {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec3 fat_offset{0.0f};         // position change at blend weight 100
    engine::Vec3 fat_normal_offset{0.0f};  // normal change at blend weight 100
};

struct MeshShape {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    bool two_sided = false;              // drawn without back-face culling
};

MeshShape make_mesh_shape(engine::Mesh mesh, bool low_detail = false);  // low: for far, small ones
MeshShape make_body_at(float fat_weight);  // the body with blend shape 1 applied (0 … 100)

}  // namespace app
