/*
 * Keeps animation parameters by name and records fired triggers; reading a name that was never set
 * gives false or zero and adds no entry.
 */
#include "engine/animator.h"

namespace engine {

namespace {
template <class Map, class V>
V lookup(const Map& map, std::string_view name, V fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

bool Animator::get_bool(std::string_view name) const {
    return lookup(bools_, name, false);
}
int Animator::get_int(std::string_view name) const {
    return lookup(ints_, name, 0);
}
float Animator::get_float(std::string_view name) const {
    return lookup(floats_, name, 0.0f);
}
int Animator::fired_count(std::string_view name) const {
    return lookup(fired_, name, 0);
}

void Animator::set_trigger(std::string_view name) {
    ++fired_[std::string(name)];
    last_trigger_ = name;
    // History holds only the first 256 firings; later ones still raise their count and replace
    // last_trigger_.
    if (history_.size() < 256) history_.emplace_back(name);
}

void Animator::reset_trigger(std::string_view) {}

}  // namespace engine
