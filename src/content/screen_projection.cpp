#include "content/screen_projection.h"

namespace content {

engine::Vec2 LayoutSize(engine::Vec2 screen) {
    const engine::ScreenRect area = engine::canvas_area(screen);
    return engine::Vec2(area.w, area.h) / engine::canvas_scale(screen);
}

std::optional<engine::Vec2> ProjectToLayout(const engine::Camera& camera, engine::Vec3 world_point,
                                            engine::Vec2 screen) {
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const engine::Vec4 clip =
        camera.projection_matrix(aspect) * camera.view_matrix() * engine::Vec4(world_point, 1.0f);
    if (clip.w <= camera.near_plane) return std::nullopt;
    const engine::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // The camera's viewport, normalised with its lower-left corner first (y up).
    const engine::Vec4 vp = camera.viewport_on(screen);
    // The pixel (y up), then the layout units of the game's canvas, which may lie between
    // reserved edges of the screen.
    const engine::Vec2 pixel{(vp.x + (ndc.x + 1.0f) * 0.5f * vp.z) * screen.x,
                             (vp.y + (ndc.y + 1.0f) * 0.5f * vp.w) * screen.y};
    const engine::ScreenRect area = engine::canvas_area(screen);
    const float bottom = screen.y - (area.y + area.h);
    return engine::Vec2{pixel.x - area.x, pixel.y - bottom} / engine::canvas_scale(screen);
}

}  // namespace content
