// Widget layout, the hit test and button clicks, driven through whole engine frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

using namespace engine;

// Each test builds a small tree of widgets under a canvas and compares layout, hits or clicks with
// pixel values worked out by hand. Positions and sizes go in as reference units with y pointing
// up, and come out as screen pixels with y pointing down. Layout tests call screen_rect with an
// explicit screen, so they need no frame. Click tests feed pointer input and run whole frames,
// since the press and the release are handled by the engine's own pass.
constexpr Vec2 kScreen{1080, 1920};  // twice the reference screen

class UiTest : public testing_support::EngineTest {
  protected:
    // hit_test and the taps take no screen argument and use this size, while screen_rect gets its
    // screen from the caller. Both must mean the same screen for the pixel positions in the tests
    // to agree.
    UiTest() { eng().ui.screen_size = kScreen; }

    GameObject& canvas(int sort_order = 0) {
        GameObject& o = world().create("canvas");
        o.add_component<Canvas>().sort_order = sort_order;
        o.add_component<RectTransform>();
        return o;
    }
    // A widget of `size` reference units centred at `at` (reference units from the centre).
    GameObject& widget(const std::string& name, GameObject& parent, Vec2 at = Vec2(0),
                       Vec2 size = Vec2(100)) {
        // The object carries only a RectTransform, so it takes part in layout but can never be hit
        // itself. Tests use it for plain frames and add a graphic when they need one.
        GameObject& o = world().create(name, &parent);
        auto& rt = o.add_component<RectTransform>();
        rt.anchored_position = at;
        rt.size = size;
        return o;
    }
    GameObject& image(const std::string& name, GameObject& parent, Vec2 at = Vec2(0),
                      Vec2 size = Vec2(100)) {
        GameObject& o = widget(name, parent, at, size);
        o.add_component<Image>();
        return o;
    }
    std::vector<std::string> hits(Vec2 point) {
        std::vector<std::string> out;
        for (Graphic* g : eng().ui.hit_test(world(), point)) out.push_back(g->name());
        return out;
    }
    // The frame between press and release lets the engine see the pointer at `down` before it
    // moves. The move is fed before the release because feed_up takes no position, so the release
    // counts at `up`.
    void tap(Vec2 down, Vec2 up) {
        eng().input.feed_down(down);
        frames(1);
        eng().input.feed_move(up);
        eng().input.feed_up();
        frames(1);
    }
};

using Names = std::vector<std::string>;

// The tolerance is a thousandth of a pixel, enough for the rounding of scales such as 4 / 3 but
// far below a visible shift.
void expect_rect(const ScreenRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

TEST_F(UiTest, LaysOutAnchoredAndStretchedWidgets) {
    GameObject& root = canvas();
    root.get_component<RectTransform>()->set_anchor({0.2f, 0.7f});  // a canvas root ignores it
    expect_rect(root.get_component<RectTransform>()->screen_rect(kScreen), 0, 0, 1080, 1920);

    struct Case {
        const char* what;
        Vec2 anchor_min, anchor_max, pivot, position, size;
        ScreenRect expected;  // on the 1080 x 1920 screen, scale 2
    };
    // The position moves the pivot away from the anchor, and y flips on the way to pixels. In
    // "moved up and right", the centre goes to 540 + 10 * 2 = 560 and 960 - 20 * 2 = 920; taking
    // off half of 200 x 100 gives 460, 870. With spread anchors the size is added to the anchored
    // area: the bottom half is 540 x 480 units, so -40, -20 leaves 500 x 460 units, or 1000 x 920
    // px.
    const Case cases[] = {
        {"centred", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {100, 50}, {440, 910, 200, 100}},
        {"moved up and right",
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0.5f),
         {10, 20},
         {100, 50},
         {460, 870, 200, 100}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {40, 60, 200, 100}},
        {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {880, 1820, 200, 100}},
        {"stretched", Vec2(0), Vec2(1), Vec2(0.5f), {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"bottom half less margins",
         {0, 0},
         {1, 0.5f},
         Vec2(0.5f),
         {0, 0},
         {-40, -20},
         {40, 980, 1000, 920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rt = *widget(c.what, root).get_component<RectTransform>();
        rt.anchor_min = c.anchor_min;
        rt.anchor_max = c.anchor_max;
        rt.pivot = c.pivot;
        rt.anchored_position = c.position;
        rt.size = c.size;
        const ScreenRect& e = c.expected;
        expect_rect(rt.screen_rect(kScreen), e.x, e.y, e.w, e.h);
    }

    // Nested: a stretched child fills its parent; a corner child sits in the parent's corner.
    GameObject& panel = widget("panel", root, {100, 0}, {200, 300});  // 400 x 600 px at (540, 660)
    auto& fill = *widget("fill", panel).get_component<RectTransform>();
    fill.stretch();
    expect_rect(fill.screen_rect(kScreen), 540, 660, 400, 600);
    auto& badge = *widget("badge", panel, Vec2(0), {10, 10}).get_component<RectTransform>();
    // Only the anchor moves here and the pivot stays in the middle, so the badge straddles the
    // panel's top right corner at (940, 660). Half of its 20 px lies on each side, which puts its
    // left top at 930, 650.
    badge.set_anchor({1, 1});
    expect_rect(badge.screen_rect(kScreen), 930, 650, 20, 20);
    // Another screen, scaled by its height (4 / 3): the panel spans x 360 … 626.7, y 440 … 840.
    expect_rect(badge.screen_rect({720, 1280}), 620, 433.3333f, 13.3333f, 13.3333f);
}

TEST_F(UiTest, OtherScreenShapesFitTheWholeReferenceScreen) {
    // Tall phones scale by the width, wide tablets by the height: 540 x 960 always fits.
    struct Shape {
        Vec2 screen;
        float scale;
        Vec2 layout;  // the screen in layout units
    };
    // The scale is the smaller of width / 540 and height / 960. For 1536 x 2048 these are 2.84 and
    // 2.13, so the height decides and the layout is 720 x 960 units. A screen of zero size gets
    // scale 1 rather than 0, which keeps a division by the scale finite.
    const Shape shapes[] = {{{540, 960}, 1.0f, {540, 960}},
                            {{1080, 2400}, 2.0f, {540, 1200}},
                            {{1536, 2048}, 2.1333333f, {720, 960}},
                            {{0, 0}, 1.0f, {0, 0}}};
    for (const Shape& s : shapes) {
        EXPECT_NEAR(layout_scale(s.screen), s.scale, 1e-5f) << s.screen.x << "x" << s.screen.y;
        EXPECT_NEAR(layout_size(s.screen).x, s.layout.x, 1e-3f);
        EXPECT_NEAR(layout_size(s.screen).y, s.layout.y, 1e-3f);
    }
    // A corner widget keeps to its corner, a centred one to the middle, at the same size.
    GameObject& root = canvas();
    auto& corner = *widget("corner", root, {-60, 40}, {100, 50}).get_component<RectTransform>();
    corner.set_anchor({1, 0});
    // The scale is 2, so the centre lies 120 px left of the right edge and 80 px above the bottom.
    // Half the widget's 200 x 100 px then gives the 220 and 130.
    expect_rect(corner.screen_rect({1080, 2400}), 1080 - 220, 2400 - 130, 200, 100);
    auto& middle = *widget("middle", root, Vec2(0), {100, 50}).get_component<RectTransform>();
    expect_rect(middle.screen_rect({1080, 2400}), 440, 1150, 200, 100);
}

// Edges reserved at the screen's top and bottom (a banner's) take room from the game's
// canvases, which are laid out between them as on a screen of that shape; system overlays
// keep the whole screen; the game keeps at least half of the height whatever is reserved.
TEST_F(UiTest, ReservedEdgesLayGameCanvasesOutBetweenThem) {
    GameObject& game = canvas();
    auto& bottom_left =
        *widget("bottomLeft", game, Vec2(0), {100, 50}).get_component<RectTransform>();
    bottom_left.set_anchor({0, 0});
    bottom_left.pivot = {0, 0};
    GameObject& overlay = canvas(1000);
    overlay.get_component<Canvas>()->system_overlay = true;
    auto& on_top = *widget("onTop", overlay, Vec2(0), {100, 50}).get_component<RectTransform>();
    on_top.set_anchor({0, 0});
    on_top.pivot = {0, 0};

    eng().ui.reserved_bottom = 96.0f;  // a tenth of the reference height
    // 1080 x 1920 less 192 pixels: scaled by the height left, 1728 / 960 = 1.8.
    expect_rect(bottom_left.screen_rect(kScreen), 0, 1920 - 192 - 90, 180, 90);
    EXPECT_NEAR(bottom_left.layout_scale_on(kScreen), 1.8f, 1e-5f);
    expect_rect(on_top.screen_rect(kScreen), 0, 1920 - 100, 200, 100);
    const ScreenRect area = canvas_area(kScreen);
    expect_rect(area, 0, 0, 1080, 1728);

    eng().ui.reserved_top = 900.0f;  // more than half together: cut back to half the height
    expect_rect(canvas_area(kScreen), 0, 960.0f * 900 / 996, 1080, 960);
    eng().ui.reserved_top = eng().ui.reserved_bottom = 0.0f;
    expect_rect(bottom_left.screen_rect(kScreen), 0, 1920 - 100, 200, 100);
}

TEST_F(UiTest, CameraDrawsIntoItsWidgetAndKeepsItsWidthOfViewOnTallScreens) {
    GameObject& root = canvas();
    GameObject& gap = widget("gap", root);
    auto& area = *gap.get_component<RectTransform>();
    area.stretch();
    // With the pivot on the bottom edge, the position sets where the bottom lies and the size
    // changes only the top. On a layout 1200 units high, the height is 1200 - 660 = 540, so the
    // area runs from 560 to 1100.
    area.pivot = {0.5f, 0.0f};
    area.anchored_position = {0, 560};  // from 560 units above the bottom
    area.size = {0, -660};              // to 100 below the top
    auto& camera = world().create("cam").add_component<Camera>();
    // This differs from the widget's area on purpose, so the test can tell which of the two
    // viewport_on used. Its y counts from the bottom, as the expected 560 / 1200 shows.
    camera.viewport = {0, 0.5f, 1, 0.5f};
    camera.viewport_widget = gap;
    const Vec4 tall = camera.viewport_on({1080, 2400});  // 1200 units high
    EXPECT_NEAR(tall.y, 560.0f / 1200.0f, 1e-5f);
    EXPECT_NEAR(tall.w, 540.0f / 1200.0f, 1e-5f);
    EXPECT_EQ(tall.x, 0.0f);
    EXPECT_EQ(tall.z, 1.0f);
    // The camera's handle to the widget goes empty, and viewport_on falls back to the camera's own
    // viewport.
    world().destroy_immediate(gap);
    EXPECT_EQ(camera.viewport_on({1080, 2400}), camera.viewport) << "without its widget";

    // The horizontal field of view stays that of 9:16 on a 9:20 screen, and is as set on
    // wider screens.
    camera.field_of_view = 60;
    // Half the width of view at distance 1 is the tangent of half the vertical angle times the
    // aspect. At 9:16 and 60 degrees that is 0.577 * 0.5625 = 0.325. To keep it at aspect 0.45 the
    // vertical tangent must grow to 0.722, an angle of about 71.6 degrees.
    auto half_width = [&](float aspect) {
        return std::tan(glm::radians(camera.vertical_fov(aspect)) * 0.5f) * aspect;
    };
    EXPECT_FLOAT_EQ(camera.vertical_fov(9.0f / 16.0f), 60.0f);
    EXPECT_FLOAT_EQ(camera.vertical_fov(0.75f), 60.0f);
    EXPECT_NEAR(half_width(0.45f), half_width(9.0f / 16.0f), 1e-5f);
    EXPECT_GT(camera.vertical_fov(0.45f), 60.0f);
}

TEST_F(UiTest, HitTestIsTopmostFirstAndSkipsWhatTakesNoHits) {
    // The higher sort order has to beat creation order, so the popup canvas is made first. If
    // creation order decided, "popup" would come last in the hits below.
    GameObject& popup_canvas = canvas(5);  // created first, drawn last
    GameObject& main = canvas(0);
    GameObject& background = image("background", main);
    background.get_component<RectTransform>()->stretch();
    GameObject& button = image("button", main);
    widget("label", button).add_component<Text>();  // text takes no hits by default
    // This image and the two after it lie at the centre above the button, each left out of the
    // hits for a different reason: its raycast flag, its inactive object, or its disabled
    // component.
    image("see-through", main).get_component<Image>()->raycast_target = false;
    image("hidden", main).set_active(false);
    image("disabled", main).get_component<Image>()->set_enabled(false);
    image("popup", popup_canvas, {0, 60});  // y 740 … 940 px, over the button's top

    const Vec2 centre = kScreen * 0.5f;
    EXPECT_EQ(hits(centre), (Names{"button", "background"}));
    // Screen y grows downwards, so this point is 60 px higher, at y 900. The button spans 860 to
    // 1060 and the popup 740 to 940, so both contain it.
    EXPECT_EQ(hits(centre - Vec2(0, 60)), (Names{"popup", "button", "background"}));  // overlap
    EXPECT_EQ(hits({10, 10}), (Names{"background"}));
    EXPECT_TRUE(eng().ui.is_pointer_over_ui(world(), {10, 10}));

    background.set_active(false);
    EXPECT_FALSE(eng().ui.is_pointer_over_ui(world(), {10, 10}));
    // Disabling the Canvas component takes its whole tree out of hits and drawing, although its
    // object stays active.
    popup_canvas.get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(hits(centre - Vec2(0, 60)), (Names{"button"}));

    std::vector<std::string> order;
    for (RectTransform* rt : eng().ui.draw_order(world())) order.push_back(rt->name());
    // The order is parents before children and siblings as created. "disabled" is still listed
    // because only its Image is off and its object is active, while "hidden" and "background" are
    // inactive objects. The single "canvas" is the main one.
    EXPECT_EQ(order, (Names{"canvas", "button", "label", "see-through", "disabled"}));
}

TEST_F(UiTest, ButtonClicksOnPressAndReleaseOverIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable;
        int clicks;
    };
    // In pixels the face covers x 440 to 640 and y 860 to 1060, so `on_edge` is still inside it.
    // The cover spans y 660 to 740 and holds `on_cover`. `off` touches no widget.
    const Vec2 on{540, 960}, on_edge{600, 1000}, off{100, 100}, on_cover{540, 700};
    const Case cases[] = {
        {"press and release on it", on, on, true, 1},
        {"moved but still on it", on, on_edge, true, 1},
        {"released elsewhere", on, off, true, 0},
        {"pressed elsewhere", off, on, true, 0},
        {"released on a widget covering it", on, on_cover, true, 0},
        {"not interactable", on, on, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& root = canvas();
        // The frame has no graphic, so a click reaches its Button only by walking up from the
        // child that was hit. The cover overlaps the frame but is a child of the root, so a walk
        // up from it finds no Button.
        GameObject& frame = widget("frame", root, Vec2(0), {100, 300});  // the Button's object
        auto& button = frame.add_component<Button>();
        button.interactable = c.interactable;
        int heard = 0;
        button.add_listener([&] { ++heard; });
        image("face", frame);                       // the hit lands on a child
        image("cover", root, {0, 130}, {100, 40});  // on top of the frame's upper part
        tap(c.down, c.up);
        EXPECT_EQ(button.clicks(), c.clicks);
        EXPECT_EQ(heard, c.clicks);
        // The next case needs an empty screen, since leftover widgets would sit under its taps. It
        // also drops the listener before `heard`, which it captures by reference, goes out of
        // scope.
        world().destroy_immediate(root);
    }
}

TEST_F(UiTest, NearestButtonWinsAndListenersMayDestroyIt) {
    GameObject& root = canvas();
    GameObject& outer = image("outer", root, Vec2(0), {300, 300});
    auto& outer_button = outer.add_component<Button>();
    GameObject& inner = image("inner", outer);
    auto& inner_button = inner.add_component<Button>();
    // The inner image lies on the centre of the outer one, so the tap hits it first. If a disabled
    // button were passed over, the click would fall through to the button behind it.
    inner_button.interactable = false;  // stops the search; the outer one is not clicked
    tap(kScreen * 0.5f, kScreen * 0.5f);
    EXPECT_EQ(outer_button.clicks(), 0);
    EXPECT_EQ(inner_button.clicks(), 0);

    inner_button.interactable = true;
    std::vector<int> ran;
    inner_button.add_listener([&] {
        ran.push_back(1);
        // The button goes away in the middle of its own click, yet the second listener must still
        // run. The walk over the listeners therefore can't depend on the button staying alive.
        world().destroy_immediate(inner);
    });
    inner_button.add_listener([&] { ran.push_back(2); });
    tap(kScreen * 0.5f, kScreen * 0.5f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(outer_button.clicks(), 0);
    tap(kScreen * 0.5f, kScreen * 0.5f);  // the outer button is reachable now
    EXPECT_EQ(outer_button.clicks(), 1);
}

TEST_F(UiTest, FillAmountIsClamped) {
    Image& bar = *image("bar", canvas()).get_component<Image>();
    // NaN needs its own case because every ordered comparison with it is false, so a clamp made
    // only of comparisons can let it through. Here it must give an empty bar.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        bar.set_fill_amount(in);
        EXPECT_EQ(bar.fill_amount(), out) << in;
    }
}

}  // namespace
