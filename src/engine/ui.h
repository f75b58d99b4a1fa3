// ui.h - screen widgets: canvases, layout rectangles, images, texts, buttons, the hit test.
//
// Layout units are those of a 540 x 960 reference screen, y upwards, as a layout editor
// would write them; the canvas scales them to the real screen so that the whole reference
// screen fits (layout_scale: by the height on screens as narrow as 9:16 or wider, by the
// width on narrower, taller ones). The extra room of another aspect ratio lies at the edges,
// where the anchors put it: widgets anchored to an edge move out with it, stretched ones
// grow, and nothing designed inside 540 x 960 is cut off or pushed together. A widget's
// rectangle is placed in its parent's rectangle by anchors (0 … 1 in the parent), a pivot,
// an anchored position (offset of the pivot from the anchor point) and a size (added to the
// anchors' span, so with equal min and max anchors it is simply the size).
// Draw order is the hierarchy's depth-first order; later widgets lie on top.
// Pointer handling (frame step 5): a button is clicked when the pointer is pressed and
// then released over it while it is interactable; the press and release are hit-tested
// against every active widget that takes pointer hits, topmost first. While the app is in the
// background only system overlays (the sandbox ad screens, the consent form) take the pointer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Input;

inline constexpr Vec2 kReferenceScreen{540.0f, 960.0f};

// Screen pixels per layout unit on a screen of this size (see the top of this file).
float layout_scale(Vec2 screen_size);
// The screen in layout units: at least the reference screen, larger in one direction.
Vec2 layout_size(Vec2 screen_size);

struct ScreenRect {  // screen pixels, y downwards
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Where the game's canvases lie on a screen of this size, and their pixels per layout unit:
// the whole screen less the edges the current engine's Ui reserves (Ui::reserved_top and
// reserved_bottom), laid out like a screen of that shape. System overlays keep the whole
// screen.
ScreenRect canvas_area(Vec2 screen_size);
float canvas_scale(Vec2 screen_size);

//------------------------------------------------------------------------------------------
// Layout
//------------------------------------------------------------------------------------------
class Canvas : public Component {
  public:
    int sort_order = 0;           // higher canvases lie on top
    bool system_overlay = false;  // shown over the app by the system: works in the background
    void on_enable() override;    // joins the Ui's list of live canvases
    void on_disable() override;
};

class RectTransform : public Component {
  public:
    Vec2 anchor_min{0.5f}, anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};
    Vec2 size{100.0f};
    void set_anchor(Vec2 a) { anchor_min = anchor_max = a; }
    void stretch() {
        anchor_min = Vec2(0.0f);
        anchor_max = Vec2(1.0f);
        size = Vec2(0.0f);
    }
    ScreenRect screen_rect(Vec2 screen_size) const;  // where it lies on the real screen
    float layout_scale_on(Vec2 screen_size) const;   // its canvas's pixels per layout unit
};

//------------------------------------------------------------------------------------------
// Widgets
//------------------------------------------------------------------------------------------
class Graphic : public Component {
  public:
    Vec4 color{1.0f};
    bool raycast_target = true;  // takes pointer hits
};

class Image : public Graphic {
  public:
    std::string sprite;             // sprite name; the front end draws it
    bool filled = false;            // drawn as a bar cut at fill_amount
    void set_fill_amount(float f);  // clamped to 0 … 1
    float fill_amount() const { return fill_amount_; }

  private:
    float fill_amount_ = 1.0f;
};

class Text : public Graphic {
  public:
    Text() { raycast_target = false; }
    std::string text;
    float font_size = 36.0f;  // reference units
    enum class Align { Left, Center, Right } align = Align::Center;
};

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<std::function<void()>> on_click;  // run in order on a click
    void add_listener(std::function<void()> f) { on_click.push_back(std::move(f)); }
    void click();  // runs the listeners if interactable
    int clicks() const { return clicks_; }

  private:
    int clicks_ = 0;
};

//------------------------------------------------------------------------------------------
// Queries and pointer handling
//------------------------------------------------------------------------------------------
class Ui {
  public:
    Vec2 screen_size = kReferenceScreen;  // set by the front end
    // Layout units (of the whole screen) along its top and bottom edges that something over
    // the app holds, as a phone's bars do (the sandbox's banners): the game's canvases are
    // laid out between them (canvas_area), keeping at least half of the screen's height.
    float reserved_top = 0.0f, reserved_bottom = 0.0f;

    std::vector<Graphic*> hit_test(World& world, Vec2 point, bool overlays_only = false) const;
    bool is_pointer_over_ui(World& world, Vec2 point) const;  // any hit at all
    // Frame step 5; in the background only system overlays' buttons are handled.
    void handle_pointer(World& world, const Input& input, bool overlays_only = false);
    std::vector<RectTransform*> draw_order(World& world, bool overlays_only = false) const;

  private:
    // The hits into hits_, topmost first (kept storage: pointer handling allocates nothing).
    const std::vector<Graphic*>& hits(World& world, Vec2 point, bool overlays_only) const;
    void draw_order(World& world, bool overlays_only, std::vector<RectTransform*>& out) const;
    Button* button_under(World& world, Vec2 point, bool overlays_only) const;

    friend class Canvas;
    // Live canvases in creation order, kept by their enable / disable hooks, so that hit
    // tests need not look through every component.
    std::vector<std::pair<std::uint64_t, Canvas*>> live_canvases_;

    Ref<Button> pressed_;
    mutable std::vector<Canvas*> canvases_;
    mutable std::vector<RectTransform*> order_;
    mutable std::vector<Graphic*> hits_;
};

}  // namespace engine
