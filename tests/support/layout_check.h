// layout_check.h - named screen elements at a screen size: each shown, whole on the screen,
// and clear of the others (a label inside its own button is part of that element).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

// One line per fault: an element missing or hidden, cut off by the screen's edge, or
// overlapping another of the list. Empty when the layout holds.
inline std::vector<std::string> layout_faults(engine::World& world, engine::Vec2 screen,
                                              const std::vector<std::string>& names) {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, engine::ScreenRect>> rects;
    auto text = [](const engine::ScreenRect& r) {
        return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
               std::to_string(int(r.w)) + " x " + std::to_string(int(r.h)) + ")";
    };
    for (const std::string& name : names) {
        engine::GameObject* o = world.find(name);
        const auto* rt = o ? o->get_component<engine::RectTransform>() : nullptr;
        if (!o || !rt || !o->active_in_hierarchy()) {
            faults.push_back(name + " is not shown");
            continue;
        }
        const engine::ScreenRect r = rt->screen_rect(screen);
        constexpr float kSlack = 0.5f;  // pixels of rounding
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > screen.x + kSlack ||
            r.y + r.h > screen.y + kSlack)
            faults.push_back(name + " " + text(r) + " is cut off by the screen's edge");
        for (const auto& [other, q] : rects) {
            const float w = std::min(r.x + r.w, q.x + q.w) - std::max(r.x, q.x);
            const float h = std::min(r.y + r.h, q.y + q.h) - std::max(r.y, q.y);
            if (w > kSlack && h > kSlack)
                faults.push_back(name + " " + text(r) + " overlaps " + other + " " + text(q));
        }
        rects.emplace_back(name, r);
    }
    return faults;
}

}  // namespace testing_support
