// layout_check.h - named screen elements at a screen size: each shown and whole on the
// screen. (Which of them overlap: screen_layout.h.)
#pragma once

#include <string>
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

}  // namespace testing_support
