// physics_shapes.h - the overlap and ray tests behind the physics step and ray casts.
//
// Pure geometry, no objects: the step and the ray cast turn colliders into these shapes.
// Touching counts as overlapping. Ray tests return the distance along the ray to where it
// enters the shape; a ray that starts inside a shape does not hit it.
#pragma once

#include <optional>

#include "engine/math.h"
#include "engine/physics.h"

namespace engine::shapes {

using Bounds = Collider::Bounds;

//------------------------------------------------------------------------------------------
// World-aligned boxes
//------------------------------------------------------------------------------------------
Bounds box_bounds(const Mat4& local_to_world, Vec3 center,
                  Vec3 half_size);                // around the turned box
Bounds sphere_bounds(Vec3 center, float radius);  // box around a sphere

//------------------------------------------------------------------------------------------
// Overlaps
//------------------------------------------------------------------------------------------
bool boxes_overlap(const Bounds& a, const Bounds& b);                    // world-aligned boxes
bool sphere_overlaps_box(Vec3 center, float radius, const Bounds& box);  // exact
bool spheres_overlap(Vec3 ca, float ra, Vec3 cb, float rb);              // exact

//------------------------------------------------------------------------------------------
// Rays (origin, direction); distances are in units of the direction's length
//------------------------------------------------------------------------------------------
std::optional<float> ray_box(Vec3 origin, Vec3 dir, Vec3 min, Vec3 max);            // slab test
std::optional<float> ray_sphere(Vec3 origin, Vec3 dir, Vec3 center, float radius);  // dir unit
std::optional<float> ray_parallelogram(Vec3 origin, Vec3 dir, Vec3 center, Vec3 u,
                                       Vec3 v);  // the flat shape center ± u ± v, both sides

}  // namespace engine::shapes
