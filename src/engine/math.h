// math.h - vectors, quaternions and the engine's axis conventions.
//
// Conventions: y is up, z is forward, x is right (a left-handed world, as the level data and
// the game's numbers are written). Rotations are unit quaternions; q * v turns v by q.
// Euler angles are in degrees and applied about z, then x, then y.
// The front end converts to OpenGL's right-handed view space when it draws.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

//------------------------------------------------------------------------------------------
// Axes and rotations
//------------------------------------------------------------------------------------------
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};  // w, x, y, z

Quat euler(float x_deg, float y_deg, float z_deg);  // rotation from Euler angles (degrees)
inline Quat euler(Vec3 deg) {
    return euler(deg.x, deg.y, deg.z);
}
Quat angle_axis(float deg, Vec3 axis);  // rotation of deg degrees about axis
Vec3 to_euler(Quat q);                  // Euler angles in degrees, each in [0, 360)
float angle_between(Quat a, Quat b);    // degrees, 0 … 180
Quat slerp(Quat a, Quat b, float t);    // the shorter way from a (t = 0) to b (t = 1)
// Projection of a camera looking down -z (radians; OpenGL's depth range).
Mat4 perspective(float fovy, float aspect, float near, float far);
// These, and what feeds the game from them, use det_math.h: the same bits on every build.

//------------------------------------------------------------------------------------------
// Small helpers
//------------------------------------------------------------------------------------------
Vec3 move_towards(Vec3 from, Vec3 to, float max_step);  // straight step that stops on `to`
float move_towards(float from, float to, float max_step);

}  // namespace engine
