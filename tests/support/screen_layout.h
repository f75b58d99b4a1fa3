// screen_layout.h - which of a screen's named elements overlap, at a given screen size.
//
// For layout tests at any screen size: the elements that must stay readable are named (a
// name, or "parent/child" for a child of a named object), laid out as the engine lays them
// out on a screen of that many pixels, and every pair of them that overlaps is reported.
// An element and one of its own parts (its descendant) may overlap; names that are not
// shown at the moment are left out, so one list serves a whole screen in every state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

struct LaidOutElement {
    std::string name;
    engine::ScreenRect rect;       // pixels, y downwards
    engine::GameObject* object{};  // nullptr for an element the front end paints itself
};

// The first active object called `name` ("a/b": the first active b under an a).
inline engine::GameObject* find_shown(engine::World& world, std::string_view name) {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    std::vector<engine::GameObject*> todo = world.roots();
    for (std::size_t i = 0; i < todo.size(); ++i) {
        engine::GameObject* o = todo[i];
        if (!o->active_in_hierarchy()) continue;
        if (o->name() == head) {
            if (slash == std::string_view::npos) return o;
            if (engine::GameObject* c = o->find_descendant(std::string(name.substr(slash + 1))))
                if (c->active_in_hierarchy()) return c;
        }
        for (engine::GameObject* c : o->children()) todo.push_back(c);
    }
    return nullptr;
}

// The named elements that are shown, laid out on a screen of `screen` pixels.
inline std::vector<LaidOutElement> lay_out(engine::World& world,
                                           const std::vector<std::string>& names,
                                           engine::Vec2 screen) {
    std::vector<LaidOutElement> out;
    for (const std::string& n : names) {
        engine::GameObject* o = find_shown(world, n);
        if (!o) continue;
        if (auto* rt = o->get_component<engine::RectTransform>())
            out.push_back({n, rt->screen_rect(screen), o});
    }
    return out;
}

inline bool is_part_of(const engine::GameObject* part, const engine::GameObject* whole) {
    for (const engine::GameObject* o = part; o; o = o->parent())
        if (o == whole) return true;
    return false;
}

// "a / b" for every two elements whose rectangles overlap by more than `slack` pixels both
// across and down (rectangles that only touch do not overlap).
inline std::vector<std::string> overlaps(const std::vector<LaidOutElement>& elements,
                                         float slack = 0.5f) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const auto& a = elements[i];
            const auto& b = elements[j];
            if (a.object && b.object &&
                (is_part_of(a.object, b.object) || is_part_of(b.object, a.object)))
                continue;
            const float w =
                std::min(a.rect.x + a.rect.w, b.rect.x + b.rect.w) - std::max(a.rect.x, b.rect.x);
            const float h =
                std::min(a.rect.y + a.rect.h, b.rect.y + b.rect.h) - std::max(a.rect.y, b.rect.y);
            if (w > slack && h > slack) out.push_back(a.name + " / " + b.name);
        }
    return out;
}

}  // namespace testing_support
