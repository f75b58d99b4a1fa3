// screen_projection.h - where a point of the 3D world shows on the screen, in layout units.
//
// For widgets that follow things of the track (gate labels, "+n" pops, damage numbers): the
// point seen through a camera, as the anchored position of a widget anchored at the screen's
// bottom left (reference units, y up) of a game canvas (engine::canvas_area: the screen, less
// any edges an ad banner holds).
#pragma once

#include <optional>

#include "engine/engine.h"

namespace content {

// The layout position of `world_point` seen by `camera` on a screen of `screen` pixels, or
// nothing when the point lies behind the camera.
std::optional<engine::Vec2> ProjectToLayout(const engine::Camera& camera, engine::Vec3 world_point,
                                            engine::Vec2 screen);

// The same for many points in one frame: the camera's matrices and the canvas worked out once.
class LayoutProjection {
  public:
    LayoutProjection(const engine::Camera& camera, engine::Vec2 screen);
    std::optional<engine::Vec2> operator()(engine::Vec3 world_point) const;

  private:
    engine::Mat4 clip_;  // projection times view
    engine::Vec4 viewport_;
    engine::ScreenRect area_;
    engine::Vec2 screen_;
    float near_, scale_;
};

// The layout size of a game canvas (540 x 960 on the reference screen with no banner).
engine::Vec2 LayoutSize(engine::Vec2 screen);

}  // namespace content
