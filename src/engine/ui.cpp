/*
 * Lays out UI rectangles on the screen, orders them for drawing and turns pointer presses into
 * button clicks. Rectangles resolve recursively from their parents up to a canvas root, in pixels
 * with y upwards, and are flipped to a top-left origin on the way out. Enabled canvases register
 * in a list that draw_order filters, sorts and flattens into widgets; hits walks that result
 * backwards, so the topmost graphic comes first, and button_under and handle_pointer build on it.
 * The queries share scratch vectors held by Ui, so each call overwrites the previous result.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/world.h"

namespace engine {

//------------------------------------------------------------------------------------------
// Layout
//------------------------------------------------------------------------------------------
namespace {

struct Area {  // screen pixels, y upwards, and pixels per layout unit inside
    Vec2 min, size;
    float scale;
};

// Looks at the direct parent only: if that object has no RectTransform, the result is null and
// layout starts afresh there.
const RectTransform* parent_rect(const GameObject& o) {
    return o.parent() ? o.parent()->get_component<RectTransform>() : nullptr;
}

Area whole_screen(Vec2 screen) {
    return {Vec2(0.0f), screen, layout_scale(screen)};
}

// The game's canvases: the screen less the reserved edges, laid out as a screen of its own.
Area game_area(Vec2 screen) {
    if (!Engine::exists()) return whole_screen(screen);
    const Ui& ui = Engine::current().ui;
    const float k = layout_scale(screen);
    float top = std::max(0.0f, ui.reserved_top) * k,
          bottom = std::max(0.0f, ui.reserved_bottom) * k;
    // However much is reserved, the game keeps at least half of the screen's height.
    const float most = screen.y * 0.5f;
    // With a height of 1000 and 400 reserved at each edge, 800 exceeds 500, so cut is 0.625 and
    // each edge keeps 250.
    if (top + bottom > most) {
        const float cut = most / (top + bottom);
        top *= cut;
        bottom *= cut;
    }
    if (top <= 0.0f && bottom <= 0.0f) return whole_screen(screen);
    const Vec2 size{screen.x, screen.y - top - bottom};
    // The scale is worked out again from the reduced size, so it can be smaller than k.
    return {Vec2(0.0f, bottom), size, layout_scale(size)};
}

Area area_of(const RectTransform& rt, Vec2 screen) {
    const RectTransform* parent = parent_rect(rt.object());
    if (!parent) {
        // A canvas root takes its whole area, ignoring its own anchors, size and position. A
        // canvas under a parent rectangle is laid out like any other widget.
        if (const auto* canvas = rt.object().get_component<Canvas>())  // a canvas root
            return canvas->system_overlay ? whole_screen(screen) : game_area(screen);
    }
    const Area p = parent ? area_of(*parent, screen) : whole_screen(screen);
    // Anchors are fractions of the parent, size is in layout units. With a parent 800 wide at
    // scale 2, anchors 0.25 to 0.75 and size 20 give 400 + 40 = 440 pixels.
    const Vec2 size = (rt.anchor_max - rt.anchor_min) * p.size + rt.size * p.scale;
    // The pivot sits at the same fraction between the anchors as inside the rectangle. Continuing
    // that example with pivot 0.5, parent min 0 and position 10: 400 + 20 = 420, so the left edge
    // is 420 - 220 = 200.
    const Vec2 pivot_at = p.min + glm::mix(rt.anchor_min, rt.anchor_max, rt.pivot) * p.size +
                          rt.anchored_position * p.scale;
    return {pivot_at - rt.pivot * size, size, p.scale};
}

}  // namespace

float layout_scale(Vec2 screen_size) {
    // The tighter axis decides: ratios of 2 and 1.5 give 1.5.
    const float s =
        std::min(screen_size.x / kReferenceScreen.x, screen_size.y / kReferenceScreen.y);
    // An empty screen would give 0, and layout_size divides by this.
    return s > 0.0f ? s : 1.0f;
}

Vec2 layout_size(Vec2 screen_size) {
    return screen_size / layout_scale(screen_size);
}

ScreenRect canvas_area(Vec2 screen_size) {
    const Area a = game_area(screen_size);
    // Turns the bottom edge, y upwards, into a top edge, y downwards: on a height of 1000, min.y
    // 100 and size.y 700 give 200.
    return {a.min.x, screen_size.y - (a.min.y + a.size.y), a.size.x, a.size.y};
}

float canvas_scale(Vec2 screen_size) {
    return game_area(screen_size).scale;
}

float RectTransform::layout_scale_on(Vec2 screen_size) const {
    return area_of(*this, screen_size).scale;
}

ScreenRect RectTransform::screen_rect(Vec2 screen_size) const {
    const Area a = area_of(*this, screen_size);
    return {a.min.x, screen_size.y - (a.min.y + a.size.y), a.size.x, a.size.y};
}

//------------------------------------------------------------------------------------------
// Widgets
//------------------------------------------------------------------------------------------
void Image::set_fill_amount(float f) {
    // NaN is caught first because clamp would pass it through.
    fill_amount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

void Button::click() {
    if (!interactable) return;
    ++clicks_;
    // A listener may destroy this button or load a scene: run copies, touch nothing after.
    const auto listeners = on_click;
    for (const auto& listener : listeners)
        if (listener) listener();
}

//------------------------------------------------------------------------------------------
// Live canvases
//------------------------------------------------------------------------------------------
void Canvas::on_enable() {
    if (!Engine::exists()) return;
    auto& list = ui().live_canvases_;
    // The list stays sorted by creation order, so enabling a canvas again puts it back in its old
    // place.
    const auto at =
        std::lower_bound(list.begin(), list.end(), creation_order(),
                         [](const auto& item, std::uint64_t v) { return item.first < v; });
    if (at == list.end() || at->second != this) list.insert(at, {creation_order(), this});
}

void Canvas::on_disable() {
    if (!Engine::exists()) return;
    std::erase_if(ui().live_canvases_, [this](const auto& item) { return item.second == this; });
}

//------------------------------------------------------------------------------------------
// Queries and pointer handling
//------------------------------------------------------------------------------------------
namespace {

// Only enabled canvases above count, so one below a disabled canvas is a root of its own.
bool nested(const Canvas& canvas) {
    for (const GameObject* o = canvas.object().parent(); o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<const Canvas*>(component.get());
                c && c->active_and_enabled())
                return true;
    return false;
}

// Parents come before their children, so children draw on top; an inactive object drops its whole
// subtree.
void collect_widgets(const GameObject& o, std::vector<RectTransform*>& out) {
    if (o.destroyed() || !o.active_self()) return;
    if (auto* rt = o.get_component<RectTransform>()) out.push_back(rt);
    for (const GameObject* child : o.children()) collect_widgets(*child, out);
}

}  // namespace

std::vector<RectTransform*> Ui::draw_order(World& world, bool overlays_only) const {
    std::vector<RectTransform*> out;
    draw_order(world, overlays_only, out);
    return out;
}

void Ui::draw_order(World& /*world*/, bool overlays_only, std::vector<RectTransform*>& out) const {
    // Canvases inside another canvas are drawn with it, in its hierarchy order.
    canvases_.clear();
    // A nested canvas is skipped here even if it is an overlay, and its sort_order has no effect.
    for (auto [order, canvas] : live_canvases_)
        if (!nested(*canvas) && (!overlays_only || canvas->system_overlay))
            canvases_.push_back(canvas);
    // A stable insertion sort by sort order (a handful of canvases; no scratch buffer).
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        // The strict comparison leaves equal sort orders in creation order.
        for (; j > 0 && c->sort_order < canvases_[j - 1]->sort_order; --j)
            canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    out.clear();
    for (const Canvas* canvas : canvases_) collect_widgets(canvas->object(), out);
}

// The reference points at hits_, so it holds only until the next query.
const std::vector<Graphic*>& Ui::hits(World& world, Vec2 point, bool overlays_only) const {
    hits_.clear();
    draw_order(world, overlays_only, order_);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const auto& components = (*it)->object().components();
        bool any = false;
        for (const auto& c : components) any = any || dynamic_cast<Graphic*>(c.get());
        // Objects without a graphic are passed over before the rectangle is computed, which walks
        // up the parents.
        if (!any || !(*it)->screen_rect(screen_size).contains(point)) continue;
        for (auto c = components.rbegin(); c != components.rend(); ++c)
            if (auto* g = dynamic_cast<Graphic*>(c->get());
                g && g->raycast_target && g->active_and_enabled())
                hits_.push_back(g);
    }
    return hits_;
}

std::vector<Graphic*> Ui::hit_test(World& world, Vec2 point, bool overlays_only) const {
    return hits(world, point, overlays_only);
}

bool Ui::is_pointer_over_ui(World& world, Vec2 point) const {
    return !hits(world, point, false).empty();
}

Button* Ui::button_under(World& world, Vec2 point, bool overlays_only) const {
    const auto& found = hits(world, point, overlays_only);
    // Only the topmost graphic counts: if no button is found from it, it blocks any button
    // underneath.
    return found.empty() ? nullptr : found.front()->object().get_component_in_parent<Button>();
}

void Ui::handle_pointer(World& world, const Input& input, bool overlays_only) {
    if (input.pointer_pressed())
        pressed_ = button_under(world, input.pointer_position(), overlays_only);
    if (!input.pointer_released()) return;
    Button* pressed = pressed_.get();
    pressed_.reset();  // before the listeners run: one of them may press again or load a scene
    // The release must land on the button that was pressed, so dragging off it cancels the click.
    if (pressed && pressed == button_under(world, input.pointer_position(), overlays_only) &&
        pressed->active_and_enabled() && pressed->interactable)
        pressed->click();
}

}  // namespace engine
