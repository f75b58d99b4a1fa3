#include "engine/render.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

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

Mat4 Camera::view_matrix() const {
    // Our world is left-handed (z forward); OpenGL looks down -z. Mirror z on the way in.
    const Mat4 world_to_camera = glm::inverse(glm::translate(Mat4(1.0f), object().position()) *
                                              glm::mat4_cast(object().rotation()));
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * world_to_camera;
}

Mat4 Camera::projection_matrix(float aspect) const {
    return glm::perspective(glm::radians(field_of_view), aspect, near_plane, far_plane);
}

}  // namespace engine
