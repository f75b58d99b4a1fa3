/*
 * Paints the engine's widgets, one toast and the offline badge through Dear ImGui, which serves
 * purely as a drawing library: everything goes into the background draw list and no window is
 * opened. A call to draw() stores the frame, advances the panel slides and finds the held button
 * before it paints any widget, because placement reads all three. Widgets are laid out in the
 * engine's screen units and turned into target pixels on the way to the list. The painter owns its
 * ImGui context and makes it current before using it; the renderer's calls also need a current GL
 * context. Between dropping the device objects and making them again, draw() must not run.
 */
#include "app/frontend/screen_painter.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string_view>
#include <vector>

#include "app/frontend/gl_program.h"
#include "app/frontend/sprite_looks.h"
#include "engine/engine.h"

namespace app {

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kFontBakeSize = 72.0f;  // pixels; drawn scaled
constexpr float kSlideSeconds = 0.2f;
constexpr float kSlidePixels = 60.0f;  // screen pixels a showing panel rises by
constexpr float kPressScale = 0.95f;
constexpr float kLeastTurn = 1e-4f;  // radians; less is drawn upright

ImVec4 im(engine::Vec4 c) {
    return {c.x, c.y, c.z, c.w};
}
ImU32 u32(ImVec4 c) {
    return ImGui::ColorConvertFloat4ToU32(c);
}
float luminance(ImVec4 c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// Moves each channel 70% of the way to the colour's own luminance, then darkens it and thins the
// alpha. Pure red has luminance 0.3, so its red becomes (1 - 0.7 * 0.7) * 0.85 = 0.43 and its
// green and blue 0.18.
ImVec4 greyed(ImVec4 c) {
    const float l = luminance(c);
    auto g = [&](float v) { return (v + (l - v) * 0.7f) * 0.85f; };
    return {g(c.x), g(c.y), g(c.z), c.w * 0.7f};
}

// One line as a range inside the caller's text, end exclusive. It owns nothing, so the text must
// outlive it; begin equals end for an empty line.
struct Line {
    const char* begin;
    const char* end;
};

// Word-wrapped lines of text at `size` pixels; wrap_width <= 0 breaks only at newlines.
std::vector<Line> wrap(const ImFont& font, float size, std::string_view text, float wrap_width) {
    std::vector<Line> lines;
    const char* s = text.data();
    const char* const end = text.data() + text.size();
    // The wrapping call takes a scale relative to the font's own baked size: 36 pixels with a font
    // baked at 72 gives 0.5. Reading the size from the font keeps this right for the built-in
    // fallback too.
    const float k = size / font.FontSize;
    while (true) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        // An empty line still gets an entry so that it keeps its height. Empty text therefore
        // gives one line, and "a\n" gives two.
        if (p == nl) lines.push_back({p, p});
        while (p < nl) {
            const char* w =
                wrap_width > 0.0f ? font.CalcWordWrapPositionA(k, p, nl, wrap_width) : nl;
            if (w <= p) {  // not even one character fits: take one anyway (a whole UTF-8 sequence)
                w = p + 1;
                while (w < nl && (static_cast<unsigned char>(*w) & 0xC0) == 0x80) ++w;
            }
            // Spaces at the break belong to neither line: those before it are trimmed here, so
            // they don't push centred or right-aligned text aside, and those after it are skipped
            // below.
            const char* e = w;
            while (e > p && e[-1] == ' ') --e;
            lines.push_back({p, e});
            p = w;
            while (p < nl && *p == ' ') ++p;
        }
        if (nl == end) break;
        s = nl + 1;
    }
    return lines;
}

// How far an object is turned on the screen: the twist about z of its world rotation, in
// radians, counter-clockwise. Turns about x or y alone (a mirrored widget) give no twist.
float screen_turn(const engine::GameObject& o) {
    const engine::Quat q = o.rotation();
    // With z and w both near zero, as after a half turn about y, the angle would come from
    // rounding noise alone, so it counts as upright.
    if (std::abs(q.z) < 1e-7f && std::abs(q.w) < 1e-7f) return 0.0f;
    const float turn = 2.0f * std::atan2(q.z, q.w);  // -2π … 2π
    // A quaternion holds half the angle, so doubling can pass half a turn; the remainder brings it
    // back to -π … π. For example 350 degrees becomes -10.
    return std::remainder(turn, 2.0f * std::numbers::pi_v<float>);
}

// Turns the vertices drawn since `first` by `angle` (counter-clockwise) about `pivot`.
void turn_vertices(ImDrawList& dl, int first, ImVec2 pivot, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = first; i < dl.VtxBuffer.Size; ++i) {
        ImVec2& p = dl.VtxBuffer[i].pos;
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;  // y downwards
        // The signs suit a y axis that points down: at a quarter turn, a point 10 pixels right of
        // the pivot lands 10 pixels above it, which is counter-clockwise to the viewer.
        p = {pivot.x + c * dx + s * dy, pivot.y - s * dx + c * dy};
    }
}

// Measures without wrapping, since wrap() has already cut the line. An empty line is zero wide and
// isn't passed to ImGui.
float line_width(const ImFont& font, float size, const Line& l) {
    return l.end > l.begin
               ? const_cast<ImFont&>(font).CalcTextSizeA(size, FLT_MAX, 0.0f, l.begin, l.end).x
               : 0.0f;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Set-up
//------------------------------------------------------------------------------------------
std::unique_ptr<ScreenPainter> ScreenPainter::create(std::string& error) {
    std::unique_ptr<ScreenPainter> p(new ScreenPainter());
    // On failure the destructor cleans up what init() managed to make: the context goes, and the
    // renderer is shut down only if it had started.
    if (!p->init(error)) return nullptr;
    return p;
}

bool ScreenPainter::init(std::string& error) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui neither keeps a settings file nor has a default log file to write to.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    ImFontGlyphRangesBuilder ranges;
    ranges.AddRanges(io.Fonts->GetGlyphRangesDefault());
    ranges.AddText("–—−‘’“”•…€×←↑→↓★♥✓✔");  // the source is UTF-8
    // The built ranges go into a member because the atlas keeps a pointer to them and reads it
    // when it rasterises the glyphs, which happens after this method returns and again after the
    // pixels have been dropped.
    ranges.BuildRanges(&glyph_ranges_);
    std::error_code ec;
    // Checked first because ImGui can assert on a font file it can't open. The error_code form
    // makes a failed check read as "not there" instead of throwing, and the fallback below takes
    // over.
    if (std::filesystem::exists(kFontFile, ec)) {
        ImFontConfig config;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontBakeSize, &config, glyph_ranges_.Data);
    }
    if (!font_) {
        std::string message = "front end: ";
        message += kFontFile;
        message += " not found, texts use the built-in font";
        engine::log_warning(message);
        font_ = io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplOpenGL3_Init(glsl_version_line())) {
        error = "Dear ImGui's OpenGL 3 renderer did not start";
        return false;
    }
    // Set only after a successful start, since ImGui asserts when a renderer that isn't running is
    // shut down. The destructor and drop_device_objects() both rely on this flag.
    renderer_ready_ = true;
    return true;
}

// The whole renderer stops and starts again: its objects alone (DestroyDeviceObjects) would
// leave it believing its new, empty buffers still have the old ones' sizes.
void ScreenPainter::drop_device_objects() {
    // The ImGui context, the font and the slide states stay, so painting can carry on where it was
    // after make_device_objects(). A second call in a row does nothing more.
    ImGui::SetCurrentContext(context_);
    if (renderer_ready_) ImGui_ImplOpenGL3_Shutdown();
    renderer_ready_ = false;
}

// Call it after drop_device_objects(), as ImGui asserts when a renderer is started twice. Making
// the shaders, buffers and font texture right here lets a failure be returned now, not met in the
// middle of the next frame.
bool ScreenPainter::make_device_objects(std::string& error) {
    ImGui::SetCurrentContext(context_);
    renderer_ready_ =
        ImGui_ImplOpenGL3_Init(glsl_version_line()) && ImGui_ImplOpenGL3_CreateDeviceObjects();
    if (!renderer_ready_) error = "Dear ImGui's OpenGL 3 renderer did not start again";
    return renderer_ready_;
}

void ScreenPainter::drop_text_cache() {
    ImGui::SetCurrentContext(context_);
    // Frees the atlas's pixels in main memory; glyph positions and the texture already on the GPU
    // stay, so text still draws. ImGui rasterises the font again if the texture has to be uploaded
    // anew.
    ImGui::GetIO().Fonts->ClearTexData();
}

bool ScreenPainter::text_cache_held() const {
    ImGui::SetCurrentContext(context_);
    const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    return fonts.TexPixelsAlpha8 || fonts.TexPixelsRGBA32;
}

ScreenPainter::~ScreenPainter() {
    // The renderer must stop before its context is destroyed, because it keeps its state in there.
    // The GL context has to be current still, as GL objects are deleted.
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (renderer_ready_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

//------------------------------------------------------------------------------------------
// Placement: pressed buttons, greyed buttons, panels that slide
//------------------------------------------------------------------------------------------
namespace {

// Whether an animator's "Show" is in use (see the header): only once it has been set.
bool uses_show(const engine::Animator& a, bool /*seen_true*/) {
    return a.has_bool("Show");
}

}  // namespace

void ScreenPainter::update_slides(const std::vector<engine::RectTransform*>& order,
                                  float real_step) {
    // Entries are keyed by the animator's bare address, so those whose object is gone are dropped
    // before any lookup could match a reused address.
    std::erase_if(slides_, [](const auto& entry) { return !entry.second.object; });
    for (engine::RectTransform* rt : order) {
        auto* a = rt->object().get_component<engine::Animator>();
        if (!a || !a->enabled()) continue;
        const bool show = a->get_bool("Show");
        auto [it, added] = slides_.try_emplace(a, Slide{rt->object(), show ? 1.0f : 0.0f, false});
        Slide& s = it->second;
        // The address may also come back for an animator on a different object while the entry's
        // old object lives on; the state then starts afresh.
        if (!added && s.object.get() != &rt->object())
            s = Slide{rt->object(), show ? 1.0f : 0.0f, false};
        const bool was_used = s.uses_show;
        s.uses_show = uses_show(*a, s.uses_show);
        if (!s.uses_show) continue;
        const float target = show ? 1.0f : 0.0f;
        // The frame in which "Show" first comes into use jumps straight to its target, so a panel
        // that starts out shown or hidden doesn't slide. After that a step of 0.05 s moves it by
        // 0.05 / 0.2 = 0.25.
        s.shown =
            was_used ? engine::move_towards(s.shown, target, real_step / kSlideSeconds) : target;
    }
}

// Gathers what the widget and its ancestors do to it, as a scale followed by an offset in pixels.
// The walk goes from the widget outwards, so each ancestor acts on the result so far, and it ends
// at the first object without a RectTransform. When hidden is set the other fields are incomplete,
// so callers test it first.
ScreenPainter::Placement ScreenPainter::place(const engine::RectTransform& rt) const {
    Placement pl;
    for (engine::GameObject* o = &rt.object(); o; o = o->parent()) {
        const auto* ort = o->get_component<engine::RectTransform>();
        if (!ort) break;
        if (const auto* a = o->get_component<engine::Animator>(); a && a->enabled()) {
            auto it = slides_.find(a);
            if (it != slides_.end() && it->second.uses_show) {
                const float shown = it->second.shown;
                if (shown <= 0.0f) {
                    pl.hidden = true;
                    return pl;
                }
                // Eases out: quick at first, then settling. Half way, shown = 0.5 gives 1 - 0.125
                // = 0.875, so the panel sits 7.5 screen units below its place at 87.5% opacity.
                // Nested panels add their offsets and multiply their alphas.
                const float eased = 1.0f - std::pow(1.0f - shown, 3.0f);
                pl.offset.y += (1.0f - eased) * kSlidePixels * to_pixels_.y;
                pl.alpha *= eased;
            }
        }
        if (const auto* b = o->get_component<engine::Button>(); b && b->enabled()) {
            if (!b->interactable) {
                pl.grey = true;
            } else if (b == pressed_button_) {
                // Only the button's own widget is marked pressed, which darkens its image; its
                // descendants just shrink along with it.
                if (o == &rt.object()) pl.pressed = true;
                const engine::ScreenRect r = ort->screen_rect(frame_.screen);
                const ImVec2 c{r.center().x * to_pixels_.x, r.center().y * to_pixels_.y};
                // Scales about the button's centre. With the centre at 200 the offset goes from 0
                // to 10, so a point at 100 lands at 95 + 10 = 105, and the centre itself stays at
                // 200.
                pl.offset = {(pl.offset.x - c.x) * kPressScale + c.x,
                             (pl.offset.y - c.y) * kPressScale + c.y};
                pl.scale *= kPressScale;
            }
        }
    }
    return pl;
}

//------------------------------------------------------------------------------------------
// Widgets
//------------------------------------------------------------------------------------------
void ScreenPainter::paint_widget(ImDrawList& dl, engine::RectTransform& rt) {
    // Per layout unit of this widget's canvas: a game canvas may lie between reserved edges.
    const float px = rt.layout_scale_on(frame_.screen) * to_pixels_.y;
    auto* image = rt.object().get_component<engine::Image>();
    auto* text = rt.object().get_component<engine::Text>();
    if (image && !image->enabled()) image = nullptr;
    // Disabled components and empty texts count as absent, so a widget with nothing to draw
    // returns before the walk up its ancestors.
    if (text && (!text->enabled() || text->text.empty())) text = nullptr;
    if (!image && !text) return;
    const Placement pl = place(rt);
    if (pl.hidden) return;

    const engine::ScreenRect r = rt.screen_rect(frame_.screen);
    auto map = [&](float x, float y) {
        return ImVec2{x * to_pixels_.x * pl.scale + pl.offset.x,
                      y * to_pixels_.y * pl.scale + pl.offset.y};
    };
    const ImVec2 min = map(r.x, r.y), max = map(r.x + r.w, r.y + r.h);

    if (image) {
        ImVec4 tint = im(image->color);
        if (pl.grey) tint = greyed(tint);
        if (pl.pressed) tint = {tint.x * 0.88f, tint.y * 0.88f, tint.z * 0.88f, tint.w};
        tint.w *= pl.alpha;
        const auto* button = rt.object().get_component<engine::Button>();
        SpritePaint paint;
        paint.sprite = image->sprite;
        paint.min = min;
        paint.max = max;
        paint.tint = tint;
        paint.px = px * pl.scale;
        // Judged on the layout rectangle, before placement, so sliding or being pressed doesn't
        // change the answer. On a 1000 x 2000 screen it takes at least 900 x 1800.
        paint.full_screen = r.w >= frame_.screen.x * 0.9f && r.h >= frame_.screen.y * 0.9f;
        paint.button = button && button->enabled();
        paint.pressed = pl.pressed;
        // A partly filled image is painted at full size and clipped from the right, so its shape
        // isn't squeezed: an amount of 0.25 shows the left 50 pixels of a 200-pixel box. The clip
        // reaches a little below the box.
        const bool cut = image->filled && image->fill_amount() < 1.0f;
        if (!image->filled || image->fill_amount() > 0.0f) {
            const float turn = screen_turn(rt.object());
            // Taken before painting, so that the turn below moves this image's vertices and leaves
            // earlier widgets alone. The pivot's y counts from the bottom while the rectangle's
            // runs down, hence 1 - pivot.y.
            const int first_vertex = dl.VtxBuffer.Size;
            if (cut)
                dl.PushClipRect(
                    min, {min.x + (max.x - min.x) * image->fill_amount(), max.y + 8.0f * px}, true);
            paint_sprite(dl, font_, paint);
            if (cut) dl.PopClipRect();
            if (std::abs(turn) > kLeastTurn)
                turn_vertices(dl, first_vertex,
                              map(r.x + rt.pivot.x * r.w, r.y + (1.0f - rt.pivot.y) * r.h), turn);
        }
    }
    if (text) {
        ImVec4 color = im(text->color);
        if (pl.grey) color = greyed(color);
        color.w *= pl.alpha;
        const float size = text->font_size * px * pl.scale;
        paint_text(dl, text->text, text->align, min, max, size, color);
    }
}

void ScreenPainter::paint_text(ImDrawList& dl, std::string_view text, engine::Text::Align align,
                               ImVec2 min, ImVec2 max, float size, ImVec4 color) {
    if (size <= 0.5f || color.w <= 0.0f) return;
    const float width = max.x - min.x;
    std::vector<Line> lines = wrap(*font_, size, text, width);
    // A word longer than the box shrinks the text until it fits (never below half).
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, line_width(*font_, size, l));
    if (width > 0.0f && widest > width * 1.02f) {
        // A widest line of 150 pixels in a box of 100 takes a size of 30 to 20; beyond twice the
        // width the size stops at half and the text overhangs. Line breaks depend on the size, so
        // the text is wrapped again.
        size *= std::max(0.5f, width / widest);
        lines = wrap(*font_, size, text, width);
    }
    const float total = size * float(lines.size());
    // Centres the block on the box with lines one font size apart: three lines of 20 in a box from
    // 0 to 100 start at 20. Text taller than the box overhangs equally above and below.
    float y = (min.y + max.y) * 0.5f - total * 0.5f;
    // Every text is outlined in the opposite of its own lightness, so it reads on any
    // background: the sky, the track, a button of its own colour.
    const bool light = luminance(color) > 0.55f;
    const ImU32 ink = u32(color);
    const ImU32 edge = light ? u32({0.08f, 0.06f, 0.16f, 0.8f * color.w})
                             : u32({1.0f, 1.0f, 1.0f, 0.8f * color.w});
    const float o = std::max(1.0f, size * 0.045f);
    const ImVec2 around[] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o, -o}, {o, -o}, {-o, o}, {o, o}};
    for (const Line& l : lines) {
        const float w = line_width(*font_, size, l);
        float x = min.x;
        if (align == engine::Text::Align::Center) x = (min.x + max.x - w) * 0.5f;
        if (align == engine::Text::Align::Right) x = max.x - w;
        if (l.end > l.begin) {
            // Eight offset copies form the outline and the ink goes last, on top. That makes nine
            // quads, or 36 vertices, for each visible glyph, which counts towards the frame's
            // vertex limit. Under light text the dark edge sits slightly lower, like a shadow.
            for (const ImVec2& d : around)
                dl.AddText(font_, size, {x + d.x, y + d.y + (light ? o * 0.5f : 0.0f)}, edge,
                           l.begin, l.end);
            dl.AddText(font_, size, {x, y}, ink, l.begin, l.end);
        }
        y += size;
    }
}

//------------------------------------------------------------------------------------------
// Toasts and the reachability badge
//------------------------------------------------------------------------------------------
void ScreenPainter::paint_toast(engine::Engine& eng, ImDrawList& dl, float px) {
    const auto& toasts = eng.device.toasts();
    if (toasts.empty()) return;
    const engine::Toast& t = toasts.back();
    const double shown_for = t.long_toast ? 3.5 : 2.0;
    const double age = eng.time.real_time - t.shown_at;
    if (age < 0.0 || age >= shown_for || t.message.empty()) return;
    // Fades in over 0.15 s and out over the last 0.3 s. A short toast is at half strength at 0.075
    // s and again at 1.85 s.
    const float alpha = float(std::clamp(std::min(age / 0.15, (shown_for - age) / 0.3), 0.0, 1.0));
    const float size = 26.0f * px, pad = 16.0f * px;
    const float max_width = float(frame_.width) * 0.78f;
    const auto lines = wrap(*font_, size, t.message, max_width);
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, line_width(*font_, size, l));
    // The box fits the wrapped text, and its bottom edge is fixed, so more lines make it grow
    // upwards.
    const float w = widest + 2.0f * pad, h = size * float(lines.size()) + 1.4f * pad;
    const float cx = float(frame_.width) * 0.5f, bottom = float(frame_.height) * 0.88f;
    const ImVec2 min{cx - w * 0.5f, bottom - h}, max{cx + w * 0.5f, bottom};
    dl.AddRectFilled(min, max, u32({0.1f, 0.1f, 0.12f, 0.85f * alpha}), h * 0.5f);
    paint_text(dl, t.message, engine::Text::Align::Center, min, max, size, {1, 1, 1, alpha});
}

// The rectangle is in the units of the size passed in. At a layout scale of 1 and a width of 400
// it is 124 x 30 at x = 138, y = 84.
engine::ScreenRect offline_badge_rect(engine::Vec2 screen) {
    const float k = engine::layout_scale(screen);
    const float w = 124.0f * k, h = 30.0f * k;
    return {(screen.x - w) * 0.5f, 84.0f * k, w, h};
}

void ScreenPainter::paint_offline_badge(ImDrawList& dl, float px) {
    const char* label = "OFFLINE";
    // Passing the target's size in pixels gives a rectangle in pixels, so to_pixels_ isn't applied
    // here.
    const engine::ScreenRect r = offline_badge_rect({float(frame_.width), float(frame_.height)});
    const ImVec2 min{r.x, r.y}, max{r.x + r.w, r.y + r.h};
    dl.AddRectFilled(min, max, u32({0.9f, 0.18f, 0.2f, 0.95f}), r.h * 0.5f);
    paint_text(dl, label, engine::Text::Align::Center, min, max, 20.0f * px, {1, 1, 1, 1});
}

//------------------------------------------------------------------------------------------
// The frame
//------------------------------------------------------------------------------------------
void ScreenPainter::draw(engine::Engine& eng, const Frame& frame) {
    ImGui::SetCurrentContext(context_);
    frame_ = frame;
    // The screen size must not be zero. A screen 540 units wide on a target of 1080 pixels gives 2
    // pixels per unit.
    to_pixels_ = {float(frame.width) / frame.screen.x, float(frame.height) / frame.screen.y};
    const float px = engine::layout_scale(frame.screen) * to_pixels_.y;  // per layout unit
    const double now = eng.time.real_time;
    // The first frame has no predecessor and steps by 0. The upper limit means that after a long
    // stall a panel still moves at most half its slide in one frame, and a clock that went back
    // gives 0.
    const float real_step =
        last_real_time_ < 0.0 ? 0.0f : float(std::clamp(now - last_real_time_, 0.0, 0.1));
    last_real_time_ = now;
    const std::vector<engine::RectTransform*> order = eng.ui.draw_order(eng.world);
    update_slides(order, real_step);

    // The button the finger holds: the topmost hit's button, as the engine's click test sees it.
    pressed_button_ = nullptr;
    if (eng.input.pointer_held()) {
        const auto hits = eng.ui.hit_test(eng.world, eng.input.pointer_position());
        // Only the front hit counts: a label finds the button above it in the hierarchy, while a
        // widget with no button that covers one leaves nothing pressed.
        if (!hits.empty())
            pressed_button_ = hits.front()->object().get_component_in_parent<engine::Button>();
    }

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {float(frame.width), float(frame.height)};
    // ImGui wants a positive step, but nothing here is animated by it; the slides use real_step.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (engine::RectTransform* rt : order) paint_widget(dl, *rt);
    paint_toast(eng, dl, px);
    if (!eng.device.internet_reachable()) paint_offline_badge(dl, px);
    // The renderer draws with 16-bit indices and no vertex offsets (its form that OpenGL ES
    // runs): one frame's list holds 65,536 vertices at most. The busiest screen, the shop,
    // uses under 10,000; more would draw garbage, so it is reported.
    if (dl.VtxBuffer.Size > 0xFFFF && !vertex_limit_reported_) {
        engine::report("front end: the screens need " + std::to_string(dl.VtxBuffer.Size) +
                       " vertices in one frame, over the 65,536 one draw list holds");
        vertex_limit_reported_ = true;
    }
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // Set after Render(), which fills in the draw data. The renderer subtracts this position from
    // vertices and clip rectangles alike, so a shake of 5 shifts everything 5 pixels right without
    // touching the list.
    data->DisplayPos = {-frame.shake.x, -frame.shake.y};  // the whole screen shakes with the view
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace app
