// screen_painter.h - draws the screens on top of the 3D view: widgets, toasts, badges.
//
// Widgets come in the engine's draw order (Ui::draw_order, bottom first), each at its
// RectTransform's screen rectangle scaled to the frame's pixels. Images are drawn by their
// sprite's look (sprite_looks.h), cut horizontally when filled; texts in DejaVu Sans Bold
// at font_size layout units (engine::layout_scale), word-wrapped to their rectangle, aligned,
// centred vertically. An image whose object is turned about z (its world rotation) is drawn turned
// by that angle about its RectTransform's pivot, counter-clockwise for a positive angle;
// the rectangle itself stays where the layout puts it.
// A Button's subtree is pressed in while the finger is held over it and greyed
// while it is not interactable. A UI object with an enabled Animator whose bool "Show" is
// false is not drawn, with its subtree; when "Show" changes the subtree fades and slides
// in or out (a fifth of a second of real time). An Animator that never had "Show" set is
// left alone: the engine's Animator reads an unset bool as false, and animators used for
// other things (the fat bar's pulse) must not hide their widgets; Animator::has_bool is
// used when the engine offers it. On top: the latest toast for 2 s (3.5 s when long) of
// real time near the bottom, and an "OFFLINE" badge while the internet is unreachable.
// Every text is outlined in the opposite of its lightness, so it reads on any background.
// Uses Dear ImGui's draw lists and its OpenGL 3 renderer (imgui_renderer_gl.cpp), on desktop
// OpenGL and OpenGL ES alike.
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {
class Animator;
class Engine;
}  // namespace engine

namespace app {

// Where the "OFFLINE" badge lies on a screen of `screen` pixels: top centre, under the top
// row every scene shares (settings, level label, cash), clear of the titles.
engine::ScreenRect offline_badge_rect(engine::Vec2 screen);

class ScreenPainter {
  public:
    static std::unique_ptr<ScreenPainter> create(std::string& error);  // needs a GL context
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    struct Frame {
        int width = 0, height = 0;            // pixels of the bound target
        engine::Vec2 screen{540.0f, 960.0f};  // the engine's screen (Ui::screen_size)
        engine::Vec2 shake{0.0f};             // pixels
    };
    void draw(engine::Engine& eng, const Frame& frame);

    // The renderer's GL objects (shader, buffers, font texture): dropped before the context's
    // objects are made again, made again after (otherwise by the next draw).
    void drop_device_objects();
    bool make_device_objects(std::string& error);
    // The font atlas's pixels, kept after upload; baked again when the texture is next made.
    void drop_text_cache();
    bool text_cache_held() const;

  private:
    // Where a widget ends up: p -> p * scale + offset, after every pressed or sliding parent.
    struct Placement {
        float scale = 1.0f;
        ImVec2 offset{0.0f, 0.0f};
        float alpha = 1.0f;
        bool hidden = false;
        bool grey = false;
        bool pressed = false;  // its own button is held
    };
    struct Slide {
        engine::ObjectRef object;  // the animator's object; the entry goes when it does
        float shown = 1.0f;        // 0 hidden … 1 in place
        bool uses_show = false;    // "Show" was set (seen true) at some time
    };

    ScreenPainter() = default;
    bool init(std::string& error);
    void update_slides(const std::vector<engine::RectTransform*>& order, float real_step);
    Placement place(const engine::RectTransform& rt) const;
    void paint_widget(ImDrawList& dl, engine::RectTransform& rt);
    void paint_text(ImDrawList& dl, std::string_view text, engine::Text::Align align, ImVec2 min,
                    ImVec2 max, float size, ImVec4 color);
    void paint_toast(engine::Engine& eng, ImDrawList& dl, float px);
    void paint_offline_badge(ImDrawList& dl, float px);

    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    ImVector<ImWchar> glyph_ranges_;
    bool renderer_ready_ = false;
    std::unordered_map<const engine::Animator*, Slide> slides_;
    double last_real_time_ = -1.0;
    Frame frame_;
    engine::Vec2 to_pixels_{1.0f};
    const engine::Button* pressed_button_ = nullptr;  // this frame's
    bool vertex_limit_reported_ = false;
};

}  // namespace app
