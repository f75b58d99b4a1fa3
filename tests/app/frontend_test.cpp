// The desktop front end: pictures of real frames (under a display, e.g. Xvfb with Mesa's
// software GL), plus the parts that need no display: mesh shapes, sounds, sprite looks.
#include "app/frontend/frontend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/frontend/mesh_shapes.h"
#include "app/frontend/scene_renderer.h"
#include "app/frontend/screen_painter.h"
#include "app/frontend/sound_output.h"
#include "app/frontend/sound_synth.h"
#include "app/frontend/sprite_looks.h"
#include "content/build_list.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

//------------------------------------------------------------------------------------------
// Pictures
//------------------------------------------------------------------------------------------
struct Rgb {
    // From 0 to 255, but held as int so that the difference of two channels can be negative.
    int r, g, b;
};

// A screenshot read back as four bytes per pixel, with the top row first, like the engine's screen
// rectangles. `rgba` is empty when there was nothing to read.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    static Picture load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        // Asking for four channels gives RGBA whatever the file itself holds, and the offsets in
        // `at` rely on that.
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
        if (data) p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
        stbi_image_free(data);
        return p;
    }
    Rgb at(int x, int y) const {
        // No bounds check: x and y must lie inside the picture. In a picture 540 wide, (1, 2)
        // starts at byte (2 * 540 + 1) * 4 = 4324.
        const unsigned char* px = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return {px[0], px[1], px[2]};
    }
    // Pixels of the screen rectangle (x, y, w, h) that pass `test`.
    int count(engine::ScreenRect r, const std::function<bool(Rgb)>& test) const {
        // The rectangle is cut to the picture and its far edges are left out: {40, 700, 460, 150}
        // covers columns 40 to 499 and rows 700 to 849.
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.w)); ++x)
                n += test(at(x, y));
        return n;
    }
    // Drops the low three bits of each channel, which leaves 32 steps per channel, so slight
    // shading does not count as many colours: 200 and 207 both become 25.
    int distinct_colours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        return int(seen.size());
    }
};

// Every channel has to be within the tolerance of the wanted colour, which is given from 0 to 1.
// Alpha plays no part. kLabelColour, for instance, means about (255, 216, 25).
bool near(Rgb c, Vec4 want, int tolerance = 40) {
    return std::abs(c.r - int(want.x * 255)) <= tolerance &&
           std::abs(c.g - int(want.y * 255)) <= tolerance &&
           std::abs(c.b - int(want.z * 255)) <= tolerance;
}

// Counts pixels whose three channel differences add up to more than 30: 10 + 10 + 10 does not
// count, 10 + 10 + 11 does. Unlike Picture::count it does not cut the rectangle, which must lie
// inside both pictures.
int differing(const Picture& a, const Picture& b, engine::ScreenRect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    return n;
}

//------------------------------------------------------------------------------------------
// A window on the test display
//------------------------------------------------------------------------------------------
constexpr Vec4 kLabelColour{1.0f, 0.85f, 0.1f, 1.0f};
// A strong red, about (229, 25, 51), that the tests count to find a panel, a background or the
// needle in a picture.
constexpr Vec4 kPanelColour{0.9f, 0.1f, 0.2f, 1.0f};
const engine::ScreenRect kWholeScreen{0, 0, 540, 960};

// Joins the engine fixture to a real window. A frame passes through pump, which brings window
// events into the engine, then through the engine's own frame and, where a picture is wanted,
// through draw; shot saves what was drawn last and reads it back. A new window is opened for each
// test, so nothing drawn or pressed carries over.
class FrontendTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // The reason shown when the test is skipped. It starts out as the missing display and is
        // handed to open, for the case that a display exists but no window can be opened.
        std::string why = "no display available (DISPLAY is not set)";
        if (display && *display) {
            app::FrontendOptions options;
            // Without vsync a draw does not wait for the display, and without audio no sound
            // device is needed.
            options.vsync = false;
            options.audio = false;
            // The environment picks the context, so the same tests can run on desktop OpenGL and
            // on OpenGL ES.
            options.gles = app::gles_asked_by_environment();
            options.on_terminating = [this] { ++terminations_; };
            window_ = app::Frontend::open(options, why);
            if (window_ && options.gles) {
                ASSERT_EQ(window_->graphics_api().rfind("OpenGL ES 3", 0), 0u)
                    << window_->graphics_api();
            }
        }
        if (!window_) GTEST_SKIP() << why;
    }
    // Whatever a test drew, on either context: no call the context refused.
    void TearDown() override {
        // gtest calls TearDown even when SetUp has skipped the test, and window_ is null then.
        if (window_) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << window_->graphics_api();
        }
    }

    // The window system's own events of the new window (the pointer entering it) go first,
    // so the events a test pushes are all there is.
    static void drop_window_events() {
        // Such events can arrive a little after the window opens, hence three rounds with a short
        // wait. Pumping first moves them into SDL's queue, where the flush can reach them. Call
        // this before pushing events, as it would throw those away too.
        for (int i = 0; i < 3; ++i) {
            SDL_Delay(10);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
    }
    // One frame with the window's events; the window stays open.
    void frame() {
        // The pump comes first so that the frame right after it sees the new input. Nothing is
        // drawn, and pump must return true, so a test that expects the loop to end calls pump
        // directly.
        EXPECT_TRUE(window_->pump(eng()));
        eng().frame(kStep);
    }
    // A failed ASSERT in here leaves show but not the test that called it.
    void show(int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(window_->pump(eng()));
            eng().frame(kStep);
            window_->draw(eng());
        }
    }
    // Saves the frame drawn last, so a show has to come before it. The size is checked against the
    // window's starting size, which is why the test that resizes loads its pictures itself.
    Picture shot(const std::string& name) {
        const auto file = save_dir() / (name + ".png");
        std::string error;
        EXPECT_TRUE(window_->save_screenshot(file, error)) << error;
        Picture p = Picture::load(file);
        EXPECT_EQ(p.width, 540);
        EXPECT_EQ(p.height, 960);
        return p;
    }

    GameObject& camera(Vec3 at) {
        GameObject& cam = world().create("Main Camera");
        cam.set_tag("MainCamera");
        cam.set_local_position(at);
        cam.add_component<engine::Camera>();
        return cam;
    }
    // Makes a new material for the object, so changing one object's colour leaves the others
    // alone.
    GameObject& mesh(engine::Mesh shape, Vec3 at, Vec4 colour, bool see_through = false) {
        GameObject& o = world().create("mesh");
        o.set_local_position(at);
        auto& r = o.add_component<engine::MeshRenderer>();
        r.mesh = shape;
        r.set_material(engine::make_material("m", colour, see_through));
        return o;
    }
    // The canvas is stretched over the screen, so the positions of widgets in it are measured from
    // the middle of the screen.
    GameObject& canvas() {
        GameObject& c = world().create("Canvas");
        c.add_component<engine::Canvas>();
        c.add_component<engine::RectTransform>().stretch();
        return c;
    }
    // Positions count upwards from the middle while screen rows count downwards: {0, 380} on a
    // screen 960 high centres the widget on row 480 - 380 = 100.
    GameObject& widget(GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = world().create("widget", &parent);
        auto& rt = o.add_component<engine::RectTransform>();
        rt.anchored_position = at;
        rt.size = size;
        return o;
    }
    // The object must have a RectTransform. The result follows the current screen size, so take it
    // again after a resize.
    engine::ScreenRect rect_of(GameObject& o) {
        return o.get_component<engine::RectTransform>()->screen_rect(eng().ui.screen_size);
    }

    std::unique_ptr<app::Frontend> window_;
    int terminations_ = 0;  // the window asked the app to save before it ends
};

TEST_F(FrontendTest, DrawsTheSceneTextAndTheBodysFatness) {
    camera({0, 1, -4});
    engine::render_settings().skybox = engine::make_material("sky", Vec4(1));
    engine::render_settings().skybox->main_texture = "Sky_Day";
    mesh(engine::Mesh::Plane, {0, 0, 0}, {0.4f, 0.8f, 0.4f, 1});
    mesh(engine::Mesh::Box, {-1.6f, 0.5f, 1}, {0.2f, 0.5f, 1, 1});
    mesh(engine::Mesh::Cylinder, {1.6f, 1, 1}, {0.9f, 0.5f, 0.2f, 1});
    mesh(engine::Mesh::Sphere, {0.9f, 0.4f, -1.5f}, {1, 1, 1, 0.4f}, true);
    GameObject& body = world().create("Body");
    auto& skin = body.add_component<engine::SkinnedMeshRenderer>();
    skin.material = engine::make_material("skin", {1.0f, 0.7f, 0.6f, 1});
    GameObject& ui = canvas();
    GameObject& label = widget(ui, {0, 380}, {500, 90});
    auto& text = label.add_component<engine::Text>();
    text.text = "LEVEL 1";
    text.font_size = 64;
    text.color = kLabelColour;

    show(3);
    // The thin picture has to be saved before the weight changes, since it is the reference for
    // both comparisons below.
    const Picture thin = shot("thin");
    skin.set_blend_shape_weight(1, 100);
    show(1);
    const Picture fat = shot("fat");

    EXPECT_GT(thin.distinct_colours(), 50) << "a blank or flat picture";
    EXPECT_GT(thin.count(rect_of(label), [](Rgb c) { return near(c, kLabelColour); }), 400)
        << "no label text";
    // The label's rectangle lies within the top 200 rows, so equal counts mean that no
    // label-coloured pixel in that band is outside it.
    EXPECT_EQ(thin.count({0, 0, 540, 200}, [](Rgb c) { return near(c, kLabelColour); }),
              thin.count(rect_of(label), [](Rgb c) { return near(c, kLabelColour); }))
        << "label colour outside the label";
    // The body sits in the middle of the screen; fatness widens it there and nowhere else.
    EXPECT_GT(differing(thin, fat, {120, 280, 300, 420}), 20000);
    EXPECT_EQ(differing(thin, fat, {0, 0, 540, 150}), 0);
}

TEST_F(FrontendTest, CamerasDrawInDepthOrderEachIntoItsViewport) {
    // A preview camera far from the scene, over the top 30 % of the screen, made first.
    GameObject& preview = world().create("Preview Camera");
    // A thousand units away, neither camera has the other's objects in view, so what shows up in a
    // region tells which camera drew it.
    preview.set_local_position({1000, 1, -4});
    auto& cam = preview.add_component<engine::Camera>();
    // The viewport counts from the bottom: 0.7 to 1.0 of 960 rows is row 0 to row 288 of the
    // picture.
    cam.viewport = {0, 0.7f, 1, 0.3f};
    cam.background = kPanelColour;
    // The preview camera was made first, so it can end up on top only by its depth and not by the
    // order of creation.
    cam.depth = 1;
    const Vec4 yellow{1, 0.9f, 0.1f, 1};
    mesh(engine::Mesh::Box, {1000, 1, 0}, yellow);
    camera({0, 1, -4});
    // The two regions stop short of the border at row 288, at rows 280 and 300, so rounding at
    // that edge does not matter.
    const engine::ScreenRect top{0, 0, 540, 280}, rest{0, 300, 540, 660};
    auto red = [](Rgb c) { return near(c, kPanelColour); };
    // Light changes the shade of the box from face to face, hence a much wider tolerance than for
    // the flat background.
    auto lit_yellow = [&](Rgb c) { return near(c, yellow, 90); };

    show(2);
    const Picture over = shot("over");
    // More than half of the region's 151200 pixels; the rest is left for the box in front of the
    // background.
    EXPECT_GT(over.count(top, red), 540 * 280 / 2) << "the preview's background";
    EXPECT_GT(over.count(top, lit_yellow), 500) << "the preview's box";
    EXPECT_EQ(over.count(rest, red), 0) << "outside its viewport";
    EXPECT_EQ(over.count(rest, lit_yellow), 0);

    cam.depth = -1;  // now under the main camera, which covers it
    show(1);
    const Picture under = shot("under");
    EXPECT_EQ(under.count(top, red), 0);
    EXPECT_EQ(under.count(top, lit_yellow), 0);
}

TEST_F(FrontendTest, PanelsFollowShowAndToastsLastTheirTime) {
    camera({0, 1, -4});
    GameObject& ui = canvas();
    GameObject& holder = widget(ui, {0, 0}, {540, 960});
    holder.get_component<engine::RectTransform>()->stretch();
    auto& animator = holder.add_component<engine::Animator>();
    GameObject& panel = widget(holder, {0, 100}, {400, 300});
    panel.add_component<engine::Image>().color = kPanelColour;
    auto red = [](Rgb c) { return near(c, kPanelColour, 30); };
    // Taken before the panel moves, so this is the place it has to reach once it has slid in.
    const engine::ScreenRect panel_rect = rect_of(panel);
    const int panel_pixels = int(panel_rect.w * panel_rect.h);

    animator.set_bool("Show", true);
    show(20);  // a third of a second: slid in
    // Four fifths of the panel's 120000 pixels are enough, which leaves room for its edges.
    EXPECT_GT(shot("open").count(panel_rect, red), panel_pixels * 8 / 10);
    animator.set_bool("Show", false);
    show(20);
    // The whole screen is searched, so a panel that has slid only part of the way out is found
    // too.
    EXPECT_EQ(shot("closed").count(kWholeScreen, red), 0);

    // An animator that never uses "Show" hides nothing.
    GameObject& other = widget(ui, {0, -250}, {200, 100});
    other.add_component<engine::Image>().color = kPanelColour;
    other.add_component<engine::Animator>().set_float("Pulse", 1);
    show(2);
    EXPECT_GT(shot("other").count(rect_of(other), red),
              int(rect_of(other).w * rect_of(other).h) * 8 / 10);

    const engine::ScreenRect toast_area{40, 700, 460, 150};
    auto dark = [](Rgb c) { return c.r + c.g + c.b < 250; };
    auto white = [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    // The empty scene may have dark pixels of its own, so the toast is measured against this
    // count, and afterwards the count has to be exactly the same again.
    const int dark_before = shot("no toast").count(toast_area, dark);
    eng().device.show_toast("No Internet Connection!", false);
    show(30);
    const Picture with_toast = shot("toast");
    EXPECT_GT(with_toast.count(toast_area, dark), dark_before + 2000);
    EXPECT_GT(with_toast.count(toast_area, white), 200) << "toast text";
    // 30 + 96 = 126 frames at 60 a second. The toast was still there after the first half second
    // and has to be gone after 2.1 s.
    show(96);  // 2.1 s of real time in all
    EXPECT_EQ(shot("toast gone").count(toast_area, dark), dark_before);
}

TEST_F(FrontendTest, ShowsTheRunnerSceneWithItsLevelLabel) {
    // Registers the scenes first, since load_now below asks for one of them by its constant.
    content::RegisterBuildList(eng(), TT_DATA_DIR);
    eng().scenes.load_now(world(), content::kRunnerScene);
    show(10);
    const Picture p = shot("runner");
    EXPECT_GT(p.distinct_colours(), 200);
    GameObject* level = world().find("levelText");
    ASSERT_NE(level, nullptr);
    const auto* text = level->get_component<engine::Text>();
    ASSERT_NE(text, nullptr);
    // The colour is read from the label itself, so the test still holds when the label is given
    // another colour.
    EXPECT_GT(p.count(rect_of(*level), [&](Rgb c) { return near(c, text->color, 25); }), 300)
        << text->text;
}

TEST_F(FrontendTest, ScreenshotNeedsADrawnFrameAndAWritablePlace) {
    std::string error;
    // Nothing has been drawn in this window yet, so there is no frame to save.
    EXPECT_FALSE(window_->save_screenshot(save_dir() / "early.png", error));
    EXPECT_NE(error.find("no frame"), std::string::npos) << error;
    show(1);
    // Now there is a frame but no such folder: the call reports that with a message of its own and
    // does not create the folder.
    EXPECT_FALSE(window_->save_screenshot(save_dir() / "missing" / "dir" / "x.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(FrontendTest, OfflineBadgeWhileUnreachable) {
    camera({0, 1, -4});
    auto red = [](Rgb c) { return c.r > 200 && c.g < 80 && c.b < 80; };
    // The app itself says where the badge goes, so the test follows when the badge is moved.
    const engine::ScreenRect top = app::offline_badge_rect({540, 960});
    show(1);
    EXPECT_EQ(shot("online").count(top, red), 0);
    eng().device.set_internet_reachable(false);
    show(1);
    EXPECT_GT(shot("offline").count(top, red), 1200);
}

TEST_F(FrontendTest, TurnedNeedleTurnsAboutItsPivot) {
    // The balance gauge's needle: pivot at its bottom middle, turned about z by the game.
    camera({0, 1, -4});
    GameObject& needle = widget(canvas(), {0, 0}, {16, 200});
    // Widget coordinates run upwards, so {0.5, 0} is the middle of the bottom edge, the point that
    // stays in place when the needle turns.
    needle.get_component<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    auto& image = needle.add_component<engine::Image>();
    image.sprite = "BalanceNeedle";
    image.color = kPanelColour;
    auto red = [](Rgb c) { return near(c, kPanelColour, 30); };
    // The pivot lies at (270, 480): the needle stands above it, or leans left when turned
    // counter-clockwise (the tip of 200 units at 30° lands 100 left, 173 up).
    const engine::ScreenRect upright{262, 290, 16, 150}, left{150, 290, 110, 170},
        right{280, 290, 110, 170};
    show(1);
    const Picture straight = shot("upright");
    needle.set_rotation(engine::angle_axis(30.0f, engine::kForward));
    show(1);
    const Picture turned = shot("turned");

    // The region holds 16 * 150 = 2400 pixels; a quarter of them is enough, because a needle need
    // not fill its rectangle.
    EXPECT_GT(straight.count(upright, red), 600);
    EXPECT_EQ(straight.count(left, red) + straight.count(right, red), 0);
    // The region ends at row 440, 40 above the pivot. At that height a needle turned by 30° is
    // already about 23 pixels to the left, so its fixed end does not count here.
    EXPECT_LT(turned.count(upright, red), 100);
    EXPECT_GT(turned.count(left, red), 600);
    EXPECT_EQ(turned.count(right, red), 0);
    // Turning resamples the edges, so the pixel count may change by up to a twentieth, but a
    // stretched or clipped needle would change it by more.
    EXPECT_NEAR(turned.count(kWholeScreen, red), straight.count(kWholeScreen, red),
                straight.count(kWholeScreen, red) / 20)
        << "turning keeps the needle's shape";
}

TEST_F(FrontendTest, VibrationShakesTheScreenBriefly) {
    camera({0, 1, -4});
    mesh(engine::Mesh::Box, {0, 1, 0}, {0.2f, 0.5f, 1, 1});
    GameObject& label = widget(canvas(), {0, 300}, {400, 80});
    label.add_component<engine::Text>().text = "STEADY";
    show(1);
    // The scene stands still, so any difference from this picture comes from the shaking.
    const Picture still = shot("still");
    eng().device.vibrate(50);
    show(1);
    EXPECT_GT(differing(still, shot("shaking"), kWholeScreen), 500);
    show(30);  // half a second
    // Zero differing pixels: the shaking must leave no small offset behind.
    EXPECT_EQ(differing(still, shot("steady again"), kWholeScreen), 0);
}

// Events as the window system would deliver them (window pixels; the window is 540 x 960).
void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: a motion event keeps its position in `motion`, a button event in
    // `button`, so the two have to be filled in separately.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    // SDL copies the event into its queue, so a local variable will do.
    SDL_PushEvent(&e);
}
void push_key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(FrontendTest, MouseAndKeysReachTheEngine) {
    drop_window_events();
    auto& input = eng().input;
    push_mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
    frame();
    EXPECT_TRUE(input.pointer_pressed());
    EXPECT_EQ(input.pointer_position(), Vec2(100, 700));
    push_mouse(SDL_MOUSEMOTION, 130, 690);
    frame();
    // The movement between the two positions: 130 - 100 = 30 and 690 - 700 = -10, with rows
    // counting downwards.
    EXPECT_EQ(input.pointer_delta(), Vec2(30, -10));
    push_mouse(SDL_MOUSEBUTTONUP, 130, 690);
    frame();
    EXPECT_TRUE(input.pointer_released());

    // T stands in for three fingers for as long as it is held, for a desktop without a touch
    // screen.
    push_key(SDL_KEYDOWN, SDLK_t);
    frame();
    EXPECT_EQ(input.touch_count(), 3);
    push_key(SDL_KEYUP, SDLK_t);
    frame();
    EXPECT_EQ(input.touch_count(), 0);

    // N switches the connection on the press alone: two presses with no release between them take
    // it off and bring it back.
    push_key(SDL_KEYDOWN, SDLK_n);
    frame();
    EXPECT_FALSE(eng().device.internet_reachable());
    push_key(SDL_KEYDOWN, SDLK_n);
    frame();
    EXPECT_TRUE(eng().device.internet_reachable());

    // Escape ends the window loop, so pump is called directly here; frame would report its false
    // as a failure.
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(window_->pump(eng()));
}

// A finger as a touch screen reports it: a fraction of the window (540 x 960 here).
void push_finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // A touch device of its own, different from SDL_MOUSE_TOUCHID, so the events count as coming
    // from a real finger.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / 540.0f;
    e.tfinger.y = y / 960.0f;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

TEST_F(FrontendTest, FingersAreThePointerAndTheRealTouchCount) {
    drop_window_events();
    auto& input = eng().input;
    // One finger: the pointer, pressed once. SDL's touch-to-mouse emulation is off; were a
    // mouse press made from the touch anyway, its device gives it away.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    // SDL marks a mouse event made from a touch with SDL_TOUCH_MOUSEID. This one arrives before
    // the finger itself and has to be ignored, or one touch would count as two presses.
    SDL_Event emulated{};
    emulated.type = SDL_MOUSEBUTTONDOWN;
    emulated.button.which = SDL_TOUCH_MOUSEID;
    emulated.button.button = SDL_BUTTON_LEFT;
    emulated.button.x = 270;
    emulated.button.y = 600;
    SDL_PushEvent(&emulated);
    push_finger(SDL_FINGERDOWN, 7, 270, 600);
    SDL_Event from_mouse{};  // a finger SDL made from the mouse: the mouse already counts
    from_mouse.type = SDL_FINGERDOWN;
    from_mouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    from_mouse.tfinger.fingerId = 0;
    SDL_PushEvent(&from_mouse);
    frame();
    EXPECT_TRUE(input.pointer_pressed());
    // The position was sent as a fraction of the window and multiplied out again, so it is
    // compared with a small tolerance.
    EXPECT_NEAR(input.pointer_position().x, 270, 0.01);
    EXPECT_NEAR(input.pointer_position().y, 600, 0.01);
    EXPECT_EQ(input.touch_count(), 1);
    // The emulated release has to be ignored as well; otherwise it would lift the pointer while
    // the finger is still down.
    emulated.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&emulated);
    frame();
    EXPECT_FALSE(input.pointer_pressed()) << "one touch, one press";
    EXPECT_TRUE(input.pointer_held());
    push_finger(SDL_FINGERMOTION, 7, 300, 590);
    frame();
    EXPECT_NEAR(input.pointer_delta().x, 30, 0.01);
    EXPECT_NEAR(input.pointer_delta().y, -10, 0.01);

    // Two more fingers: three on the screen (the developer gesture's count), the first one
    // still the pointer.
    push_finger(SDL_FINGERDOWN, 8, 100, 100);
    push_finger(SDL_FINGERDOWN, 9, 400, 100);
    // A second finger moves while the first one rests, and the pointer must stay at x = 300.
    push_finger(SDL_FINGERMOTION, 8, 120, 120);
    frame();
    EXPECT_EQ(input.touch_count(), 3);
    EXPECT_FALSE(input.pointer_pressed());
    EXPECT_NEAR(input.pointer_position().x, 300, 0.01) << "other fingers do not move it";

    // The first finger lifts: the pointer goes up and does not jump to another finger.
    push_finger(SDL_FINGERUP, 7, 300, 590);
    frame();
    EXPECT_TRUE(input.pointer_released());
    EXPECT_EQ(input.touch_count(), 2);
    // Finger 9 is still down and moves, but the pointer is up and stays where finger 7 left it. A
    // finger that was already down does not take it over.
    push_finger(SDL_FINGERMOTION, 9, 450, 150);
    frame();
    EXPECT_FALSE(input.pointer_held());
    EXPECT_NEAR(input.pointer_position().x, 300, 0.01);
    push_finger(SDL_FINGERUP, 8, 120, 120);
    push_finger(SDL_FINGERUP, 9, 450, 150);
    frame();
    EXPECT_EQ(input.touch_count(), 0);

    // A fresh touch is the pointer again; the mouse cannot take it meanwhile.
    push_finger(SDL_FINGERDOWN, 10, 50, 900);
    // Both presses are in the queue for the same pump. The finger came first, so the mouse press
    // at x = 500 must not move the pointer, nor its later release lift it.
    push_mouse(SDL_MOUSEBUTTONDOWN, 500, 100);
    frame();
    EXPECT_TRUE(input.pointer_pressed());
    EXPECT_NEAR(input.pointer_position().x, 50, 0.01);
    push_mouse(SDL_MOUSEBUTTONUP, 500, 100);
    frame();
    EXPECT_TRUE(input.pointer_held()) << "the finger still holds it";
    push_finger(SDL_FINGERUP, 10, 50, 900);
    frame();
    EXPECT_TRUE(input.pointer_released());
}

TEST_F(FrontendTest, ThreeRealFingersHeldOnTheFirstLaunchTurnOnDebugMode) {
    // The developer gesture of the kit: three fingers for more than 3 s on the start screen.
    content::RegisterBuildList(eng(), TT_DATA_DIR);
    eng().scenes.load_now(world(), content::kBootScene);
    drop_window_events();
    // Other test windows on the same display may take the focus, and a window that loses it
    // lets every finger go; this window keeps it for the gesture.
    const auto keep_focus = [](void*, SDL_Event* e) -> int {
        // The filter gives 0 to drop an event and 1 to let it through; focus loss is the one thing
        // dropped.
        return !(e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    };
    SDL_SetEventFilter(keep_focus, nullptr);
    ASSERT_TRUE(window_->pump(eng()));
    eng().frame(kStep);
    // Fingers 1 to 3 at x = 150, 300 and 450, with no release, so they stay down through the whole
    // loop below.
    for (SDL_FingerID f = 1; f <= 3; ++f) push_finger(SDL_FINGERDOWN, f, 150.0f * float(f), 700);
    // At most 240 frames, which is 4 s and so past the 3 s the gesture needs. The loop ends sooner
    // when pump returns false, as it does once the game has asked to quit.
    for (int i = 0; i < 60 * 4 && window_->pump(eng()); ++i) eng().frame(kStep);
    // The filter belongs to SDL as a whole and not to this window, so it has to be gone before
    // another test runs.
    SDL_SetEventFilter(nullptr, nullptr);
    EXPECT_EQ(eng().prefs().get_int("DevMode"), 1);
    EXPECT_TRUE(eng().device.quit_requested()) << "debug mode starts with the next launch";
}

TEST_F(FrontendTest, ResizedWindowIsTheNewScreenWithinPortraitShapes) {
    camera({0, 1, -4});
    GameObject& label = widget(canvas(), {0, 380}, {500, 90});
    label.add_component<engine::Text>().text = "LEVEL 1";
    // The front end does not hand out its window, but its context is the current one, so SDL can
    // name the window.
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr);
    // Waits for the window system to carry the new size out.
    auto resize = [&](int w, int h) {
        // The window system carries out the new size later, so this draws frames for up to 50
        // rounds of 10 ms until SDL reports the size and the screen has left its first 540 x 960.
        // Running out of rounds fails nothing here; the checks after the call do that.
        SDL_SetWindowSize(sdl_window, w, h);
        for (int i = 0; i < 50; ++i) {
            SDL_Delay(10);
            show(1);
            int now_w = 0, now_h = 0;
            SDL_GetWindowSize(sdl_window, &now_w, &now_h);
            if (now_w == w && now_h == h && eng().ui.screen_size != Vec2(540, 960)) break;
        }
    };

    resize(480, 1040);  // a taller phone: the screen follows the window
    EXPECT_EQ(eng().ui.screen_size, Vec2(480, 1040));
    std::string error;
    // Saved and loaded by hand, because shot expects a picture of 540 x 960.
    ASSERT_TRUE(window_->save_screenshot(save_dir() / "tall.png", error)) << error;
    const Picture tall = Picture::load(save_dir() / "tall.png");
    EXPECT_EQ(tall.width, 480);
    EXPECT_EQ(tall.height, 1040);

    // A landscape window shows the widest portrait shape (3:4) between bars, and the
    // pointer lands where it points on that screen.
    resize(960, 600);
    // A height of 600 at 3:4 gives a width of 450, which leaves (960 - 450) / 2 = 255 pixels of
    // bar on either side.
    EXPECT_EQ(eng().ui.screen_size, Vec2(450, 600));
    drop_window_events();
    // The 255 pixels of the left bar are taken off, so window column 480 is column 225 of the
    // screen.
    push_mouse(SDL_MOUSEBUTTONDOWN, 255 + 225, 300);
    ASSERT_TRUE(window_->pump(eng()));
    eng().frame(kStep);
    EXPECT_EQ(eng().input.pointer_position(), Vec2(225, 300));
    // Finger 99 never went down, so its release must neither move the pointer nor lift it while
    // the mouse holds it.
    push_finger(SDL_FINGERUP, 99, 0, 0);  // a stray finger changes nothing
    // The release also carries a position: window column 255 is the screen's left edge, so the
    // pointer ends at (0, 0).
    push_mouse(SDL_MOUSEBUTTONUP, 255, 0);
    ASSERT_TRUE(window_->pump(eng()));
    eng().frame(kStep);
    EXPECT_EQ(eng().input.pointer_position(), Vec2(0, 0));
    EXPECT_TRUE(eng().input.pointer_released());
}

TEST_F(FrontendTest, QuitRequestClosesTheWindowLoop) {
    EXPECT_TRUE(window_->pump(eng()));
    // The quit comes from the game and not from a window event, and the next pump has to report it
    // all the same.
    eng().device.quit();
    EXPECT_FALSE(window_->pump(eng()));
}

//------------------------------------------------------------------------------------------
// Desktop OpenGL and OpenGL ES: the same frames
//------------------------------------------------------------------------------------------
// Channel differences between two pictures of one size: how many pixels differ by more
// than `tolerance` in some channel, and the mean difference per channel.
struct Difference {
    int pixels = 0;
    double mean = 0.0;
};
// A pixel counts once, by its worst channel, while the mean takes in every difference. With a
// tolerance of 24, a pixel off by (30, 3, 0) adds 1 to the count and 33 to the total. The sizes
// are not compared here; callers do that first.
Difference compare(const Picture& a, const Picture& b, int tolerance) {
    Difference d;
    long total = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            worst = std::max(worst, delta);
            total += delta;
        }
        d.pixels += worst > tolerance;
    }
    // Divides by the number of colour channels, three per pixel; the lower bound of 1 keeps an
    // empty picture from dividing by zero.
    d.mean = double(total) / double(std::max<std::size_t>(a.rgba.size() / 4 * 3, 1));
    return d;
}

// Does not build on FrontendTest, because the kind of context is fixed when a window opens. Each
// picture gets a window of its own, while the engine's state stays put between the two.
class ContextsTest : public testing_support::EngineTest {
  protected:
    // The engine's current state drawn in a fresh window on one context (no frame passes).
    Picture draw_on(bool gles, const std::string& name) {
        app::FrontendOptions options;
        options.vsync = false;
        options.audio = false;
        options.gles = gles;
        std::string why;
        auto window = app::Frontend::open(options, why);
        // An empty picture tells the caller that this kind of context is not to be had here.
        if (!window) return {};
        const std::string api = window->graphics_api();
        // Checks both ways: ES when it was asked for, and not ES otherwise. Without this, two
        // pictures from the same kind of context would agree and prove nothing.
        EXPECT_EQ(api.rfind("OpenGL ES 3", 0) == 0, gles) << api;
        EXPECT_TRUE(window->pump(eng()));
        for (int i = 0; i < 2; ++i) window->draw(eng());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << name;
        const auto file = save_dir() / (name + (gles ? ".es.png" : ".gl.png"));
        EXPECT_TRUE(window->save_screenshot(file, why)) << why;
        return Picture::load(file);
    }
    void expect_same_on_both(const std::string& name) {
        // The two calls run one after the other, and draw_on closes its window on return, so the
        // windows do not exist at the same time.
        const Picture desktop = draw_on(false, name), es = draw_on(true, name);
        // The skip returns from this helper only; the test that called it carries on with its next
        // scene.
        if (desktop.rgba.empty() || es.rgba.empty()) GTEST_SKIP() << "no display or no ES";
        ASSERT_EQ(desktop.width, es.width);
        ASSERT_EQ(desktop.height, es.height);
        EXPECT_GT(desktop.distinct_colours(), 100) << name << ": a blank picture";
        const Difference d = compare(desktop, es, 24);
        // At 540 x 960 that allows 518400 / 500 = 1036 pixels, enough for edges that two drivers
        // round differently.
        EXPECT_LT(d.pixels, desktop.width * desktop.height / 500) << name;  // 0.2 %
        EXPECT_LT(d.mean, 0.5) << name;
    }
};

TEST_F(ContextsTest, DesktopAndEsDrawTheSameFrames) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
    content::RegisterBuildList(eng(), TT_DATA_DIR);
    eng().scenes.load_now(world(), content::kRunnerScene);
    // Moves the engine on with no window open; both pictures are then drawn from the state reached
    // here.
    frames(10);
    expect_same_on_both("start panel");  // the track, the character, the start screen's widgets
    GameObject* shop = world().find("ShowShopScreen");
    ASSERT_NE(shop, nullptr);
    // Presses the button directly, since there is no window here to send a pointer event through.
    shop->get_component<engine::Button>()->click();
    frames(30);
    expect_same_on_both("shop");  // a second camera into its viewport, cells, the lottery
    eng().scenes.load_now(world(), content::kTwerkScene);
    frames(20);
    expect_same_on_both("battle");  // fat bodies, the dial and its turned needle, the cards
}

//------------------------------------------------------------------------------------------
// Without a display
//------------------------------------------------------------------------------------------
TEST(MeshShapes, TrianglesFaceTheirNormalsAndTheBodyWidensWithFatness) {
    using engine::Mesh;
    for (Mesh m : {Mesh::Box, Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder, Mesh::Cone, Mesh::Plane,
                   Mesh::Quad, Mesh::Body}) {
        const app::MeshShape s = app::make_mesh_shape(m);
        ASSERT_FALSE(s.indices.empty());
        int wrong = 0, faces = 0;
        for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const auto& a = s.vertices[s.indices[t]];
            const auto& b = s.vertices[s.indices[t + 1]];
            const auto& c = s.vertices[s.indices[t + 2]];
            // The order of the corners gives this direction, so swapping two of them would turn it
            // round.
            const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-9f) continue;  // a pole's sliver
            ++faces;
            // The sum of the corner normals points the way the surface is meant to face. Only the
            // sign matters, so the sum need not be divided by three; zero or less means the
            // triangle faces the wrong way.
            wrong += glm::dot(n, a.normal + b.normal + c.normal) <= 0.0f;
        }
        EXPECT_EQ(wrong, 0) << "mesh " << int(m) << ": " << wrong << " of " << faces
                            << " triangles wound inwards";
    }
    // Gives the largest distance from the middle along x, and the height of the top, so that width
    // and height can be checked apart.
    auto widest = [](const app::MeshShape& s) {
        float r = 0.0f, top = 0.0f;
        for (const auto& v : s.vertices) {
            r = std::max(r, std::abs(v.position.x));
            top = std::max(top, v.position.y);
        }
        return std::pair{r, top};
    };
    const auto [thin_r, thin_top] = widest(app::make_body_at(0));
    const auto [fat_r, fat_top] = widest(app::make_body_at(100));
    EXPECT_NEAR(thin_top, 2.0f, 1e-4f);
    EXPECT_NEAR(fat_top, 2.0f, 1e-4f);
    EXPECT_GT(fat_r, thin_r * 2.0f);
    // Half the fatness has to give about half the added width, so the body grows evenly instead of
    // jumping.
    EXPECT_NEAR(widest(app::make_body_at(50)).first, (thin_r + fat_r) / 2, 0.05f);
}

TEST(SoundSynth, EveryGameClipHasItsOwnSound) {
    using K = app::SoundKind;
    // The kind alone does not decide the sound: hurdleSound, brickWall and woodenWall are all a
    // Thud, yet the set further down expects their samples to differ.
    const std::vector<std::pair<const char*, K>> clips = {{"win", K::Win},
                                                          {"lose", K::Lose},
                                                          {"coin", K::Coin},
                                                          {"ediblePlus", K::FoodUp},
                                                          {"edibleMinus", K::FoodDown},
                                                          {"jump", K::Jump},
                                                          {"goInwater", K::Splash},
                                                          {"hurdleSound", K::Thud},
                                                          {"brickWall", K::Thud},
                                                          {"woodenWall", K::Thud},
                                                          {"glassWall", K::Glass},
                                                          {"teleport", K::Whoosh},
                                                          {"skinChange", K::Sparkle},
                                                          {"punch2", K::Punch},
                                                          {"click", K::Click},
                                                          {"BG", K::Loop},
                                                          {"rocketBG", K::Loop},
                                                          {"window", K::Blip}};
    // Holds whole clips, sample by sample, so two identical clips take up one place: 18 clips with
    // one shared pair must leave 17.
    std::set<std::vector<float>> sounds;
    for (const auto& [name, kind] : clips) {
        EXPECT_EQ(app::sound_kind(name), kind) << name;
        const std::vector<float> s = app::synthesize_clip(name, 44100);
        // A thousand samples at 44100 a second are about 23 ms.
        ASSERT_GT(s.size(), 1000u) << name;
        float peak = 0.0f;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.1f) << name << " is silent";
        // A clip that plays once has to fade out, because a step from its last sample to silence
        // is heard as a click. Loops do not end that way; the join between their end and start is
        // checked below instead.
        if (!app::sound_loops(kind)) {
            EXPECT_LT(std::abs(s.back()), 0.02f) << name << " ends with a click";
        }
        sounds.insert(s);
    }
    EXPECT_EQ(sounds.size(), clips.size() - 1)
        << "BG and rocketBG share the loop; every other clip differs";
    const std::vector<float> loop = app::synthesize_clip("BG", 44100);
    EXPECT_LT(std::abs(loop.back() - loop.front()), 0.05f) << "the loop clicks where it repeats";
}

TEST(SoundOutput, StartReplacesAndStopEndsWhatASourcePlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays into nothing
    app::SoundOutput out;
    ::unsetenv("SDL_AUDIODRIVER");
    if (out.silent()) GTEST_SKIP() << "SDL has no dummy audio driver";
    using Kind = engine::AudioEvent::Kind;
    // Only the addresses matter: they tell the two playing sources apart.
    int a = 0, b = 0;
    out.play({{Kind::Start, "BG", true, 1.0f, &a}, {Kind::Start, "BG", true, 1.0f, &b}});
    EXPECT_EQ(out.voices(), 2);
    // The same source starts again at half the volume. Had it been added instead of replaced,
    // there would be three voices.
    out.play({{Kind::Start, "BG", true, 0.5f, &a}});
    EXPECT_EQ(out.voices(), 2) << "a second Start replaces the first";
    out.play({{Kind::Stop, "BG", true, 1.0f, &a}, {Kind::Stop, "BG", true, 1.0f, &b}});
    EXPECT_EQ(out.voices(), 0);
}

TEST(SpriteLooks, NamesPickLooksByTheirWords) {
    using L = app::SpriteLook;
    // Whole words decide, not letters inside them: passButton is an ordinary Rounded button,
    // although Indicator_Ass_Next is a RoundCell. When several words could match, the table fixes
    // the winner, as with CellCover_Question, which is a Mystery and not a Cover. An unknown name
    // gives Rounded, an empty one Plain.
    const std::vector<std::pair<const char*, L>> names = {{"", L::Plain},
                                                          {"RoundedPanel", L::Rounded},
                                                          {"FatBar_BG", L::Rounded},
                                                          {"Icon_SoundOff", L::Speaker},
                                                          {"Icon_VibrationOn", L::Vibration},
                                                          {"Icon_Settings", L::Gear},
                                                          {"Coin", L::Coin},
                                                          {"Icon_Shop", L::Shop},
                                                          {"MeterPointer", L::Arrow},
                                                          {"BalanceGauge", L::Gauge},
                                                          {"BalanceNeedle", L::Needle},
                                                          {"Indicator_Flat_Cur", L::FlatCell},
                                                          {"Indicator_Ass_Next", L::RoundCell},
                                                          {"Indicator_Merge_Cur", L::MergeCell},
                                                          {"passButton", L::Rounded},
                                                          {"FatIconFull", L::Fat},
                                                          {"adIcon", L::Video},
                                                          {"Hand", L::Hand},
                                                          {"CellRim_Yellow", L::Rim},
                                                          {"CellRim_Green", L::Rim},
                                                          {"CellCover_Gray", L::Cover},
                                                          {"CellCover_Question", L::Mystery},
                                                          {"Swatch_Circle", L::Circle},
                                                          {"Arrow_Back", L::Arrow},
                                                          {"Avatar_Rose", L::Avatar},
                                                          {"BossAvatar_Rose_0", L::Avatar},
                                                          {"Portrait_12", L::Avatar},
                                                          {"BuyButton_Tumbo2", L::Rounded},
                                                          {"MultiplierDial", L::MultiplierDial},
                                                          {"MeterNeedle", L::Needle},
                                                          {"Silhouette", L::Silhouette},
                                                          {"PowerBar_FG", L::Rounded},
                                                          {"somethingNew", L::Rounded}};
    for (const auto& [name, look] : names)
        EXPECT_EQ(app::sprite_look(name), look) << '"' << name << '"';
    const app::SkyColors day = app::sky_colors("Sky_Day"), dusk = app::sky_colors("Sky_Sunset");
    EXPECT_NE(day.top, dusk.top);
    // A sky of one single colour would pass the check above, so this one asks for a gradient as
    // well.
    EXPECT_NE(day.top, day.horizon);
}

// The window's part in the app's background state: focus and minimising, and the sandbox
// keys B (two seconds away) and F (the ad networks' fill), handed to the driver.
TEST_F(FrontendTest, FocusMinimisingAndTheSandboxKeysReachTheDriver) {
    drop_window_events();
    auto window_event = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    push_key(SDL_KEYDOWN, SDLK_b);
    push_key(SDL_KEYDOWN, SDLK_f);
    push_key(SDL_KEYDOWN, SDLK_f);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // One pump takes in all four events, so the two presses of F have to be counted and not merely
    // noted.
    ASSERT_TRUE(window_->pump(eng()));
    // Taking the events clears the counts of presses, while focus and minimising are states that
    // last until an event changes them.
    app::WindowEvents e = window_->take_events();
    EXPECT_EQ(e.background_presses, 1);
    EXPECT_EQ(e.fill_presses, 2);
    EXPECT_FALSE(e.focused);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(window_->pump(eng()));
    e = window_->take_events();
    EXPECT_EQ(e.background_presses, 0) << "presses are counted once";
    EXPECT_TRUE(e.focused);
    EXPECT_TRUE(e.minimized);
    window_event(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(window_->pump(eng()));
    EXPECT_FALSE(window_->take_events().minimized);
}

//------------------------------------------------------------------------------------------
// What the system sends: through SDL's queue, as a phone's system does
//------------------------------------------------------------------------------------------
void push_app_event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    // SDL runs its event watches inside this call, on the calling thread, so a watch has done its
    // work by the time the function returns, before any pump.
    SDL_PushEvent(&e);
}

TEST_F(FrontendTest, LostContextAndLowMemoryRemakeWhatTheyDropWithoutLosingTheRun) {
    camera({0, 1, -4});
    mesh(engine::Mesh::Plane, {0, 0, 0}, {0.4f, 0.8f, 0.4f, 1});
    mesh(engine::Mesh::Box, {-1.6f, 0.5f, 1}, {0.2f, 0.5f, 1, 1});
    mesh(engine::Mesh::Sphere, {0.9f, 0.4f, 40.0f}, {1, 1, 1, 1});  // far: low detail
    GameObject& ui = canvas();
    auto& text = widget(ui, {0, 380}, {500, 90}).add_component<engine::Text>();
    text.text = "STILL HERE";
    text.font_size = 60;
    text.color = kLabelColour;
    drop_window_events();
    show(2);
    const Picture before = shot("before");
    // The state after drawing: three kinds of mesh are loaded and the label has filled the font's
    // pixels, so there is something to drop.
    const app::GraphicsState drawn = window_->graphics_state();
    EXPECT_GE(drawn.meshes, 3u);
    EXPECT_TRUE(drawn.font_pixels);
    const std::uint64_t frames = eng().time.frame;

    struct Case {
        const char* what;
        Uint32 event;
        // A running total over the cases and not a count for each: low memory in the middle leaves
        // it at 1, and the second lost context makes it 2.
        int rebuilds;  // after it
    };
    for (const Case& c : {Case{"a lost context", SDL_RENDER_DEVICE_RESET, 1},
                          Case{"low memory", SDL_APP_LOWMEMORY, 1},
                          Case{"a lost context after low memory", SDL_RENDER_DEVICE_RESET, 2}}) {
        SCOPED_TRACE(c.what);
        push_app_event(c.event);  // the watch handles it as it is queued, before any pump
        const app::GraphicsState now = window_->graphics_state();
        EXPECT_EQ(now.rebuilds, c.rebuilds);
        // Low memory empties the meshes and the font at once, without a rebuild; they come back
        // when the next frame needs them.
        if (c.event == SDL_APP_LOWMEMORY) {
            EXPECT_EQ(now.meshes, 0u);
            EXPECT_FALSE(now.font_pixels);
        }
        show(1);
        EXPECT_GE(window_->graphics_state().meshes, 3u);
        // With a tolerance of 0 a single changed channel value counts, so what was remade has to
        // match the old to the last bit.
        EXPECT_EQ(compare(before, shot("after"), 0).pixels, 0) << "the same picture again";
    }
    // One engine frame per case, from the show(1) in the loop; remaking the graphics must neither
    // add frames nor start the run again.
    EXPECT_EQ(eng().time.frame, frames + 3) << "the run went on";
    EXPECT_NE(world().find("mesh"), nullptr);
}

TEST_F(FrontendTest, BackgroundForegroundAndTerminationFromTheSystem) {
    drop_window_events();
    push_app_event(SDL_APP_WILLENTERBACKGROUND);
    ASSERT_TRUE(window_->pump(eng()));
    EXPECT_TRUE(window_->take_events().away);
    push_app_event(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(window_->pump(eng()));
    EXPECT_FALSE(window_->take_events().away);

    // From another thread, as a phone's system sends them: handled on this one, at the
    // next pump, while the sender waits for it.
    std::thread system([] { push_app_event(SDL_APP_WILLENTERBACKGROUND); });
    bool away = false;
    // Up to 200 rounds of 5 ms, about a second. The pumping has to go on here because the sender
    // may be waiting for it.
    for (int i = 0; i < 200 && !away; ++i) {
        ASSERT_TRUE(window_->pump(eng()));
        away = window_->take_events().away;
        SDL_Delay(5);
    }
    // Joined only after the loop: joining before it would wait for a thread that itself waits for
    // a pump.
    system.join();
    EXPECT_TRUE(away);

    EXPECT_EQ(terminations_, 0);
    push_app_event(SDL_APP_TERMINATING);
    // Checked with no pump in between: a system that is ending the app may not give it another
    // turn, so saving cannot wait for one.
    EXPECT_EQ(terminations_, 1) << "saved as the system said so";
    EXPECT_FALSE(window_->pump(eng())) << "the window loop ends";
}

}  // namespace
