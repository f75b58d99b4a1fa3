// Widgets that follow 3D things: a world point's layout position lands the widget on the
// point's screen pixel, on every screen shape.
#include "content/screen_projection.h"

#include <gtest/gtest.h>

#include "engine/physics.h"
#include "support/test_engine.h"

namespace {

// Puts a small label at the layout position ProjectToLayout gives for a world point, then works
// out the same point's pixel directly from the camera's matrices and compares the two. One camera,
// canvas and label serve three portrait screen sizes, so only the size passed in differs between
// rounds.
class ScreenProjectionTest : public testing_support::EngineTest {};

TEST_F(ScreenProjectionTest, AWidgetAtTheProjectedPointSitsOnItsPixel) {
    engine::GameObject& eye = world().create("Main Camera");
    eye.set_local_rotation(engine::euler(10, 5, 0));
    auto& camera = eye.add_component<engine::Camera>();
    engine::GameObject& canvas = world().create("Canvas");
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>().stretch();
    auto& label = world().create("label", &canvas).add_component<engine::RectTransform>();
    // Anchored at the canvas's zero corner, the label can take the projected position as it is,
    // with no offset to add.
    label.set_anchor({0, 0});
    label.size = {10, 10};

    const engine::Vec3 point{1.5f, -0.5f, 12.0f};
    for (const engine::Vec2 screen :
         {engine::Vec2{540, 960}, engine::Vec2{1080, 2400}, engine::Vec2{1536, 2048}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        const auto at = content::ProjectToLayout(camera, point, screen);
        ASSERT_TRUE(at);
        label.anchored_position = *at;
        // The point's pixel, straight from the camera.
        const engine::Vec4 clip = camera.projection_matrix(screen.x / screen.y) *
                                  camera.view_matrix() * engine::Vec4(point, 1.0f);
        // Dividing by w gives -1 to 1 on both axes; y is flipped because pixel rows count
        // downwards. On 1080x2400, 0.5 on both axes becomes pixel (810, 600).
        const engine::Vec2 pixel{(clip.x / clip.w + 1.0f) * 0.5f * screen.x,
                                 (1.0f - clip.y / clip.w) * 0.5f * screen.y};
        const engine::Vec2 centre = label.screen_rect(screen).center();
        EXPECT_NEAR(centre.x, pixel.x, 0.5f);
        EXPECT_NEAR(centre.y, pixel.y, 0.5f);
        EXPECT_NEAR(content::LayoutSize(screen).x * engine::layout_scale(screen), screen.x, 0.01f);
    }
}

// A camera drawn into part of the screen (the merge board's, above a banner): the label lands
// where the engine itself puts the point, through that part's shape.
TEST_F(ScreenProjectionTest, ACameraDrawnIntoPartOfTheScreenKeepsItsLabelsOnTheirPoints) {
    engine::GameObject& eye = world().create("Main Camera");
    eye.set_local_rotation(engine::euler(10, 5, 0));
    auto& camera = eye.add_component<engine::Camera>();
    camera.viewport = {0.0f, 0.1f, 1.0f, 0.9f};  // the lowest tenth held by a banner
    engine::GameObject& canvas = world().create("Canvas");
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>().stretch();
    auto& label = world().create("label", &canvas).add_component<engine::RectTransform>();
    label.set_anchor({0, 0});
    label.size = {10, 10};

    const engine::Vec2 screen{540, 960};
    const engine::Vec3 point{1.5f, -0.5f, 12.0f};
    const auto at = content::ProjectToLayout(camera, point, screen);
    const auto pixel = engine::world_to_screen_point(camera, point, screen);
    ASSERT_TRUE(at && pixel);
    label.anchored_position = *at;
    const engine::Vec2 centre = label.screen_rect(screen).center();
    EXPECT_NEAR(centre.x, pixel->x, 0.5f);
    EXPECT_NEAR(centre.y, pixel->y, 0.5f);
}

}  // namespace
