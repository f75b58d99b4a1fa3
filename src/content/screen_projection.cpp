/*
 * Projects a world point through a camera and its viewport into the canvas's layout units, giving
 * nothing for points not beyond the near plane.
 */
#include "content/screen_projection.h"

namespace content {

engine::Vec2 LayoutSize(engine::Vec2 screen) {
    return engine::layout_size(screen);
}

std::optional<engine::Vec2> ProjectToLayout(const engine::Camera& camera, engine::Vec3 world_point,
                                            engine::Vec2 screen) {
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const engine::Vec4 clip =
        camera.projection_matrix(aspect) * camera.view_matrix() * engine::Vec4(world_point, 1.0f);
    // Tested before the division below, which a w of zero would break.
    if (clip.w <= camera.near_plane) return std::nullopt;
    const engine::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // The camera's viewport, normalised with its lower-left corner first (y up).
    const engine::Vec4 vp = camera.viewport_on(screen);
    const engine::Vec2 size = LayoutSize(screen);
    // Maps -1..1 to 0..1 within the viewport: ndc.x 0, a full viewport and a 540-wide layout give
    // x = 270.
    return engine::Vec2{(vp.x + (ndc.x + 1.0f) * 0.5f * vp.z) * size.x,
                        (vp.y + (ndc.y + 1.0f) * 0.5f * vp.w) * size.y};
}

}  // namespace content
