#include "app/dump.h"

#include <charconv>
#include <cstdlib>

#include "engine/engine.h"

namespace app {

namespace {

// A float printed as its shortest decimal form (0.1f as 0.1, not 0.10000000149011612).
nlohmann::ordered_json float_number(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return double(f);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

nlohmann::ordered_json vec(engine::Vec3 v) {
    return {float_number(v.x), float_number(v.y), float_number(v.z)};
}

nlohmann::ordered_json node(const engine::GameObject& o) {
    nlohmann::ordered_json n;
    n["name"] = o.name();
    n["active"] = o.active_self();
    if (!o.tag().empty()) n["tag"] = o.tag();
    if (auto* t = o.get_component<engine::Text>()) n["text"] = t->text;
    if (auto* img = o.get_component<engine::Image>()) {
        n["sprite"] = img->sprite;
        if (img->filled) n["fill"] = float_number(img->fill_amount());
    }
    if (auto* b = o.get_component<engine::Button>()) n["interactable"] = b->interactable;
    if (!o.get_component<engine::RectTransform>()) n["position"] = vec(o.position());
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const engine::GameObject* c : o.children()) children.push_back(node(*c));
    n["children"] = std::move(children);
    return n;
}

}  // namespace

nlohmann::ordered_json dump_scene(engine::Engine& engine) {
    nlohmann::ordered_json scene_roots = nlohmann::ordered_json::array();
    nlohmann::ordered_json surviving = nlohmann::ordered_json::array();
    for (const engine::GameObject* root : engine.world.roots())
        (root->scene() == -1 ? surviving : scene_roots).push_back(node(*root));
    const auto& active = engine.scenes.active();
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    scenes.push_back(
        {{"index", active.index}, {"name", active.name}, {"roots", std::move(scene_roots)}});
    if (!surviving.empty())
        scenes.push_back(
            {{"index", -1}, {"name", "DontDestroyOnLoad"}, {"roots", std::move(surviving)}});
    return {{"scenes", std::move(scenes)}};
}

nlohmann::ordered_json dump_prefs(const engine::PreferencesStore& prefs) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : prefs.snapshot()) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            out[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            out[key] = float_number(*f);
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace app
