/*
 * Turns component state into values a renderer can read: blend weights, a particle burst's clock,
 * a camera's rectangle and matrices. play() restarts the clock; update() advances it and ends a
 * burst that does not loop. projection_matrix() takes its angle from vertical_fov(), so narrow
 * screens are widened there.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/det_math.h"
#include "engine/engine.h"

namespace engine {

MaterialPtr make_material(std::string name, Vec4 color, bool transparent) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->transparent = transparent;
    return m;
}

void SkinnedMeshRenderer::set_blend_shape_weight(int index, float weight) {
    if (index >= 0 && index < int(blend_shapes.size())) blend_shapes[index] = weight;
}

float SkinnedMeshRenderer::blend_shape_weight(int index) const {
    return index >= 0 && index < int(blend_shapes.size()) ? blend_shapes[index] : 0.0f;
}

void ParticleSystem::awake() {
    if (play_on_awake) play();
}

void ParticleSystem::update() {
    if (!playing_) return;
    age_ += time().delta;
    // With loop set, age_ keeps growing past lifetime and does not wrap.
    if (!loop && age_ >= lifetime) playing_ = false;
}

void ParticleSystem::play() {
    playing_ = true;
    age_ = 0.0f;
    ++plays_;
}

void ParticleSystem::stop() {
    playing_ = false;
}

Vec4 Camera::viewport_on(Vec2 screen_size) const {
    const GameObject* widget = viewport_widget.get();
    const auto* rt = widget ? widget->get_component<RectTransform>() : nullptr;
    // The negated tests also turn away NaN sizes, which would pass a plain <= 0 check.
    if (!rt || !(screen_size.x > 0.0f) || !(screen_size.y > 0.0f)) return viewport;
    const ScreenRect r = rt->screen_rect(screen_size);  // y downwards
    // Flips y to the lower-left corner: on a 2000 high screen, r.y 200 and r.h 600 give 1 -
    // 800/2000 = 0.6.
    return {r.x / screen_size.x, 1.0f - (r.y + r.h) / screen_size.y, r.w / screen_size.x,
            r.h / screen_size.y};
}

Mat4 Camera::view_matrix() const {
    // Our world is left-handed (z forward); OpenGL looks down -z. Mirror z on the way in.
    const Mat4 world_to_camera = glm::inverse(glm::translate(Mat4(1.0f), object().position()) *
                                              glm::mat4_cast(object().rotation()));
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * world_to_camera;
}

float Camera::vertical_fov(float aspect) const {
    constexpr float kNarrowestKept = 9.0f / 16.0f;
    if (!(aspect > 0.0f) || aspect >= kNarrowestKept) return field_of_view;
    // Keeps the 9:16 width by scaling the half-angle's tangent, not the angle: 60 degrees at
    // aspect 0.45 gives 0.577 * 1.25 = 0.722, about 71.6 degrees.
    const float half = det::tan(glm::radians(field_of_view) * 0.5f) * kNarrowestKept / aspect;
    return glm::degrees(2.0f * det::atan(half));
}

Mat4 Camera::projection_matrix(float aspect) const {
    return perspective(glm::radians(vertical_fov(aspect)), aspect, near_plane, far_plane);
}

}  // namespace engine
