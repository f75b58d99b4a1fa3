#include "content/screen_projection.h"

namespace content {

engine::Vec2 LayoutSize(engine::Vec2 screen) {
    const engine::ScreenRect area = engine::canvas_area(screen);
    return engine::Vec2(area.w, area.h) / engine::canvas_scale(screen);
}

namespace {

// The camera's projection at the shape of the part of the screen it draws into, as drawn.
engine::Mat4 ClipOf(const engine::Camera& camera, engine::Vec2 screen) {
    const engine::Vec4 vp = camera.viewport_on(screen);
    const float aspect = vp.z * screen.x / std::max(vp.w * screen.y, 1.0f);
    return camera.projection_matrix(aspect) * camera.view_matrix();
}

}  // namespace

LayoutProjection::LayoutProjection(const engine::Camera& camera, engine::Vec2 screen)
    : clip_(ClipOf(camera, screen)),
      viewport_(camera.viewport_on(screen)),
      area_(engine::canvas_area(screen)),
      screen_(screen),
      near_(camera.near_plane),
      scale_(engine::canvas_scale(screen)) {}

std::optional<engine::Vec2> LayoutProjection::operator()(engine::Vec3 world_point) const {
    const engine::Vec4 clip = clip_ * engine::Vec4(world_point, 1.0f);
    if (clip.w <= near_) return std::nullopt;
    const engine::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // The camera's viewport, normalised with its lower-left corner first (y up).
    const engine::Vec4& vp = viewport_;
    // The pixel (y up), then the layout units of the game's canvas, which may lie between
    // reserved edges of the screen.
    const engine::Vec2 pixel{(vp.x + (ndc.x + 1.0f) * 0.5f * vp.z) * screen_.x,
                             (vp.y + (ndc.y + 1.0f) * 0.5f * vp.w) * screen_.y};
    const float bottom = screen_.y - (area_.y + area_.h);
    return engine::Vec2{pixel.x - area_.x, pixel.y - bottom} / scale_;
}

std::optional<engine::Vec2> ProjectToLayout(const engine::Camera& camera, engine::Vec3 world_point,
                                            engine::Vec2 screen) {
    return LayoutProjection(camera, screen)(world_point);
}

}  // namespace content
