/*
 * Draws the simulated ad networks' banners and full-screen ads as engine UI objects. build() makes
 * every object once, hidden, and sync() then reads both networks' screens and shows, places and
 * labels the objects to match. Taps go the other way: a button only asks a network's core to
 * collapse or close, and the picture changes when a later sync() reads the new state. Labels are
 * composed in one shared buffer, scratch_, so each must be handed to set_text() before the next is
 * begun.
 */
#include "app/sandbox_ad_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/widgets.h"
#include "services/sandbox_admob.h"
#include "services/sandbox_max.h"
#include "services/services.h"

namespace app {

namespace {

using namespace content::widgets;
using engine::Vec2;
using engine::Vec4;

// The screen is thus 360 dp wide, and a 320 by 50 dp banner takes 480 by 75 units.
constexpr float kDp = 1.5f;  // layout units per dp on the 540-wide reference screen
constexpr Vec4 kAdGrey{0.93f, 0.93f, 0.95f, 1.0f};
constexpr Vec4 kAdInk{0.15f, 0.15f, 0.2f, 1.0f};
constexpr Vec4 kShade{0.05f, 0.05f, 0.08f, 0.97f};
constexpr Vec4 kBadge{0.95f, 0.55f, 0.1f, 0.95f};
constexpr Vec4 kAdMobBlue{0.26f, 0.52f, 0.96f, 1.0f};
constexpr Vec4 kMaxGreen{0.2f, 0.68f, 0.45f, 1.0f};

// Where a banner position puts a banner: the anchor (and pivot) in the screen.
Vec2 admob_anchor(int p) {
    // y runs upwards, so 1 is the top edge. Position 1 and unknown numbers share the default.
    switch (p) {
        case 0:
            return {0.5f, 1.0f};  // Top
        case 2:
            return {0.0f, 1.0f};  // TopLeft
        case 3:
            return {1.0f, 1.0f};  // TopRight
        case 4:
            return {0.0f, 0.0f};  // BottomLeft
        case 5:
            return {1.0f, 0.0f};  // BottomRight
        case 6:
            return {0.5f, 0.5f};  // Center
        default:
            return {0.5f, 0.0f};  // Bottom
    }
}

Vec2 max_anchor(int p) {
    // Indexed by MAX's own numbering, which differs from AdMob's above: 0 is the top left here and
    // the top centre there. In the middle row the centre comes before the left and right.
    static const Vec2 anchors[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0.5f, 0.5f}, {0, 0.5f},
                                   {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    return p >= 0 && p < 9 ? anchors[p] : Vec2{0.5f, 0.0f};
}

const char* fill_name(services::FillMode m) {
    switch (m) {
        case services::FillMode::None:
            return "FILL: NONE";
        case services::FillMode::Random:
            return "FILL: RANDOM";
        case services::FillMode::All:
            return "FILL: ALL";
        default:
            return "";
    }
}

}  // namespace

// One full turn is Settings, None, Random, All and back to Settings, so repeated presses always
// return to the configured behaviour.
services::FillMode SandboxAdPanel::NextFill(services::FillMode mode) {
    switch (mode) {
        case services::FillMode::Settings:
            return services::FillMode::None;
        case services::FillMode::None:
            return services::FillMode::Random;
        case services::FillMode::Random:
            return services::FillMode::All;
        default:
            return services::FillMode::Settings;
    }
}

// Call this before the first sync(). The button callbacks test services_ because it is set only
// there.
void SandboxAdPanel::build(engine::World& world, engine::GameObject& overlay) {
    auto banner = [&](const char* name) {
        // The size and anchor are placeholders: show_banner() sets both whenever the slot is
        // shown.
        engine::Image& image =
            make_image(world, overlay, name, kBottom, {0, 0}, {540, 90}, "", kAdGrey, true);
        BannerSlot slot;
        slot.object = image.object();
        slot.label =
            make_text(world, image.object(), "adLabel", kCentre, {0, 0}, {520, 40}, "", 22, kAdInk);
        image.object().set_active(false);
        return slot;
    };
    admobBanner_ = banner("sandboxBanner");
    maxBanner_ = banner("sandboxMaxBanner");
    mrec_ = banner("sandboxMrec");
    collapsible_ = banner("sandboxCollapsible");
    make_button(world, *collapsible_.object, "CollapseAd", kTopRight, {-30, -30}, {56, 56}, "",
                {0.2f, 0.2f, 0.25f, 0.9f}, "v", 30, [this] {
                    // An id of 0 means no collapsible banner was on the screen at the last sync().
                    if (services_ && collapsibleId_)
                        services_->admob().core().collapse(collapsibleId_);
                });

    engine::Image& full =
        make_image(world, overlay, "sandboxFullScreen", kCentre, {0, 0}, {0, 0}, "", kShade, true);
    // The zero size given above does not matter: the shade is stretched over the overlay, and the
    // ad's other objects are its children, so toggling this one object shows or hides them all.
    full.object().get_component<engine::RectTransform>()->stretch();
    fullScreen_ = full.object();
    // The "creative": a plain card in the network's colour, the countdown on it.
    creative_ = make_image(world, full.object(), "adCreative", kCentre, {0, -30}, {440, 440},
                           "RoundedPanel", kAdMobBlue);
    title_ = make_text(world, full.object(), "adTitle", kCentre, {0, 260}, {520, 60}, "", 34);
    countdown_ =
        make_text(world, creative_->object(), "adCountdown", kCentre, {0, 0}, {420, 120}, "", 56);
    engine::Button& close = make_button(world, full.object(), "CloseAd", kTopRight, {-70, -60},
                                        {120, 60}, "", {1, 1, 1, 0.25f}, "Skip", 28, [this] {
                                            if (!services_) return;
                                            // AdMob is asked first, in the same order in which
                                            // sync() picks the ad to draw; MAX gets the request
                                            // only when AdMob did not take it.
                                            if (!services_->admob().core().request_close())
                                                services_->max().core().request_close();
                                        });
    closeAd_ = close.object();
    // The label is looked for among the button's children first, then on the button itself, so
    // either layout of the widget works.
    for (engine::GameObject* child : close.object().children())
        if (auto* t = child->get_component<engine::Text>()) closeLabel_ = t;
    if (!closeLabel_)
        if (auto* t = close.object().get_component<engine::Text>()) closeLabel_ = t;
    full.object().set_active(false);

    engine::Text& badge =
        make_text(world, overlay, "sandboxFillBadge", kTop, {0, -60}, {220, 36}, "", 20, kBadge);
    fillText_ = badge;
    fillBadge_ = badge.object();
    badge.object().set_active(false);
}

// A null b hides the slot and leaves its last layout in place; reserve_edges() skips hidden slots,
// so that stale size counts for nothing.
void SandboxAdPanel::show_banner(BannerSlot& slot, const services::BannerOnScreen* b, bool max) {
    if (!slot.object) return;
    slot.object->set_active(b != nullptr);
    if (!b) return;
    auto* rect = slot.object->get_component<engine::RectTransform>();
    const Vec2 anchor = max ? max_anchor(b->position) : admob_anchor(b->position);
    rect->set_anchor(anchor);
    // With the pivot equal to the anchor, the banner's own corner or edge sits on the screen's, so
    // offset 0 keeps it fully inside whatever its height.
    rect->pivot = anchor;
    rect->anchored_position = {0, 0};
    // A negative width asks for the full screen width. Wider banners are cut to it: 728 dp would
    // be 1092 units and becomes 540.
    float w = b->width < 0 ? 540.0f : float(b->width) * kDp;
    float h = float(b->height) * kDp;
    // This height is in layout units already, so it is not scaled by kDp.
    if (b->kind == "Collapsible" && !b->collapsed) h = 300.0f;  // open until collapsed
    rect->size = {std::min(w, 540.0f), h};
    if (!slot.label) return;
    scratch_.assign("Test ad · ").append(b->network).append(" · ").append(b->kind);
    set_text(slot.label);
}

void SandboxAdPanel::set_text(const engine::Ref<engine::Text>& text) {
    // The text is assigned only when it differs, so an unchanged label is not written again at
    // each sync.
    if (text && text->text != scratch_) text->text = scratch_;
}

void SandboxAdPanel::reserve_edges(engine::Ui& ui) const {
    // Every banner view along the top or bottom edge holds that edge: the game's screens are
    // laid out clear of the tallest one. Centred views hold nothing.
    float top = 0.0f, bottom = 0.0f;
    // Reads the rects show_banner() has just set, so it must run after all four slots are updated.
    // Both edges are written even when no banner holds them, which gives the space back once a
    // banner goes. A 75-unit and a 300-unit banner at the bottom reserve 300, not 375.
    for (const BannerSlot* slot : {&admobBanner_, &maxBanner_, &mrec_, &collapsible_}) {
        if (!slot->object || !slot->object->active_self()) continue;
        const auto* rect = slot->object->get_component<engine::RectTransform>();
        if (rect->anchor_min.y <= 0.0f) bottom = std::max(bottom, rect->size.y);
        if (rect->anchor_min.y >= 1.0f) top = std::max(top, rect->size.y);
    }
    ui.reserved_top = top;
    ui.reserved_bottom = bottom;
}

void SandboxAdPanel::sync(engine::Engine& engine, services::Services& services) {
    services_ = &services;
    // The banner pointers below point into these two members, so they must not be refilled before
    // the function is done with them.
    services.admob().core().screen(admobScreen_);
    services.max().core().screen(maxScreen_);
    const services::AdScreen& admob = admobScreen_;
    const services::AdScreen& max = maxScreen_;
    const services::BannerOnScreen *banner = nullptr, *mrec = nullptr, *coll = nullptr,
                                   *maxBanner = nullptr;
    // There is one slot for each kind, so if a network lists several of a kind the last one is
    // shown.
    for (const auto& b : admob.banners) {
        if (b.kind == "Banner") banner = &b;
        if (b.kind == "MREC") mrec = &b;
        if (b.kind == "Collapsible") coll = &b;
    }
    for (const auto& b : max.banners) maxBanner = &b;
    show_banner(admobBanner_, banner, false);
    show_banner(mrec_, mrec, false);
    show_banner(collapsible_, coll, false);
    show_banner(maxBanner_, maxBanner, true);
    reserve_edges(engine.ui);
    // Reset to 0 when the banner goes, so a late tap on the button cannot collapse an old id.
    collapsibleId_ = coll ? coll->id : 0;
    if (coll && collapsible_.object)
        if (engine::GameObject* button = collapsible_.object->find_descendant("CollapseAd"))
            button->set_active(!coll->collapsed);

    // If both networks have a full-screen ad, AdMob's is drawn; MAX's shows once AdMob's is gone.
    const auto& full = admob.fullScreen ? admob.fullScreen : max.fullScreen;
    holds_ = full.has_value();
    if (fullScreen_) fullScreen_->set_active(holds_);
    if (full) {
        const double now = services.clock().now();
        const double left = full->remaining(now);
        scratch_.assign("Test ad · ").append(full->network).append(" · ").append(full->format);
        set_text(title_);
        if (creative_) creative_->color = full->network == "MAX" ? kMaxGreen : kAdMobBlue;
        // Rounded up, so 4.2 s left reads 5 and the number does not reach 0 early; the 1e-9 keeps
        // a rounding error just above 3 from showing as 4.
        if (left > 0.0)
            scratch_.assign(full->rewarded ? "Reward in " : "")
                .append(std::to_string(int(std::ceil(left - 1e-9))));
        else
            scratch_.assign(full->rewarded ? "Reward earned" : "");
        set_text(countdown_);
        // The ad decides when it may be closed, while the label depends on the time left: an ad
        // closable with 2 s to go offers "Skip", and at 0 it offers "Close".
        const bool can = full->can_close(now);
        if (closeAd_) closeAd_->set_active(can);
        scratch_.assign(left > 0.0 ? "Skip" : "Close");
        set_text(closeLabel_);
    }
    // The badge shows AdMob's mode for both networks, and only while it overrides the settings.
    const services::FillMode fill = services.admob().core().fill_mode();
    if (fillBadge_) fillBadge_->set_active(fill != services::FillMode::Settings);
    scratch_.assign(fill_name(fill));
    set_text(fillText_);
}

}  // namespace app
