// layout_check.h - named screen elements at a screen size: each shown and whole on the
// screen; and every control, hint and label of the game's screens clear of the ad views.
// (Which named elements overlap each other: screen_layout.h.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/screen_layout.h"

namespace testing_support {

// One line per element of `names` ("a" or "a/b", as screen_layout.h finds them) that is not
// shown, or that the screen's edge cuts off. Empty when every one is shown whole.
inline std::vector<std::string> missing_or_cut_off(engine::World& world, engine::Vec2 screen,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> faults;
    for (const std::string& name : names) {
        engine::GameObject* o = find_shown(world, name);
        const auto* rt = o ? o->get_component<engine::RectTransform>() : nullptr;
        if (!rt) {
            faults.push_back(name + " is not shown");
            continue;
        }
        const engine::ScreenRect r = rt->screen_rect(screen);
        constexpr float kSlack = 0.5f;  // pixels of rounding
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > screen.x + kSlack ||
            r.y + r.h > screen.y + kSlack)
            faults.push_back(name + " (" + std::to_string(int(r.x)) + ", " +
                             std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + " x " +
                             std::to_string(int(r.h)) + ") is cut off by the screen's edge");
    }
    return faults;
}

// The ad views the sandbox presenter shows now (banners, MREC, collapsible banner), at the
// size they are drawn.
inline std::vector<LaidOutElement> shown_ad_views(engine::World& world, engine::Vec2 screen) {
    return lay_out(
        world, {"sandboxBanner", "sandboxMaxBanner", "sandboxMrec", "sandboxCollapsible"}, screen);
}

// What a player must see or touch on the game's screens, each shown element once: every
// button, every text with words, and every hint or tutorial hand (named "...Hint" or
// "hand"), under any canvas that is not a system overlay. Invisible (fully transparent) and
// empty rectangles are left out.
inline std::vector<LaidOutElement> controls_hints_and_labels(engine::World& world,
                                                             engine::Vec2 screen) {
    std::vector<LaidOutElement> out;
    auto is_hint = [](const std::string& name) {
        constexpr std::string_view kHint = "Hint";
        return name == "hand" || name == "Hand" ||
               (name.size() >= kHint.size() &&
                name.compare(name.size() - kHint.size(), kHint.size(), kHint) == 0);
    };
    auto visit = [&](auto& self, engine::GameObject& o) -> void {
        if (!o.active_self()) return;
        if (const auto* canvas = o.get_component<engine::Canvas>();
            canvas && canvas->system_overlay)
            return;
        if (const auto* rt = o.get_component<engine::RectTransform>()) {
            const auto* text = o.get_component<engine::Text>();
            const bool button = o.get_component<engine::Button>() != nullptr;
            const bool wanted = button || (text && !text->text.empty()) || is_hint(o.name());
            const bool visible = button || !text || text->color.w > 0.01f;
            const engine::ScreenRect r = rt->screen_rect(screen);
            if (wanted && visible && r.w > 0.5f && r.h > 0.5f) out.push_back({o.name(), r, &o});
        }
        for (engine::GameObject* c : o.children()) self(self, *c);
    };
    for (engine::GameObject* root : world.roots()) visit(visit, *root);
    return out;
}

// "<element> (x, y, w x h) under <ad view>" for every control, hint or label that an ad view
// overlaps by more than half a pixel both ways. Empty when the ads keep clear of the game.
inline std::vector<std::string> covered_by_ads(engine::World& world, engine::Vec2 screen) {
    std::vector<std::string> faults;
    const auto ads = shown_ad_views(world, screen);
    for (const LaidOutElement& e : controls_hints_and_labels(world, screen))
        for (const LaidOutElement& ad : ads) {
            std::vector<LaidOutElement> pair{e, ad};
            if (overlaps(pair).empty()) continue;
            faults.push_back(e.name + " (" + std::to_string(int(e.rect.x)) + ", " +
                             std::to_string(int(e.rect.y)) + ", " + std::to_string(int(e.rect.w)) +
                             " x " + std::to_string(int(e.rect.h)) + ") under " + ad.name);
        }
    return faults;
}

}  // namespace testing_support
