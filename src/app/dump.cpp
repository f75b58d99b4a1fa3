/*
 * Turns the live scene tree and the stored preferences into ordered JSON documents and prints a
 * document as one line. The scene path descends recursively from the world's roots, while the
 * preferences path walks a snapshot of the store. Both send floats through the same
 * shortest-decimal conversion. Keys come out in the order they are assigned, so moving an
 * assignment changes the output.
 */
#include "app/dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/number_text.h"
#include "engine/engine.h"
#include "services/outside_json.h"

namespace app {

namespace {

// A float printed as its shortest decimal form (0.1f as 0.1, not 0.10000000149011612).
nlohmann::ordered_json float_number(float f) {
    // The JSON library prints a non-finite number as null, so infinities must be replaced before
    // this point if they are to survive.
    if (!std::isfinite(f)) return double(f);
    return std::strtod(shortest_text(f).c_str(), nullptr);
}

// A stored float as a number every JSON reader takes: ±Inf as ±1e39, beyond the float range,
// which reads back as ±Inf into a float. NaN has no number and stays null.
nlohmann::ordered_json stored_float(float f) {
    if (std::isinf(f)) return f > 0 ? kInfinityInDumps : -kInfinityInDumps;
    return float_number(f);
}

nlohmann::ordered_json vec(engine::Vec3 v) {
    return {float_number(v.x), float_number(v.y), float_number(v.z)};
}

// A screen widget's rectangle in window pixels, y downwards: [x, y, w, h].
nlohmann::ordered_json rect(const engine::RectTransform& rt, engine::Vec2 screen) {
    const engine::ScreenRect r = rt.screen_rect(screen);
    return {float_number(r.x), float_number(r.y), float_number(r.w), float_number(r.h)};
}

// Builds an object's entry before descending into its children. Inactive objects are kept, and a
// leaf still gets an empty children array.
nlohmann::ordered_json node(const engine::GameObject& o, engine::Vec2 screen) {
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
    if (const auto* rt = o.get_component<engine::RectTransform>())
        n["rect"] = rect(*rt, screen);
    else
        n["position"] = vec(o.position());
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const engine::GameObject* c : o.children()) children.push_back(node(*c, screen));
    n["children"] = std::move(children);
    return n;
}

}  // namespace

std::string utf8_or_escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        // A nonzero n is the length of the valid sequence at the front, copied whole. Zero means
        // that just one byte is escaped before trying again, so valid text after a bad byte is
        // kept.
        if (const std::size_t n = services::utf8_sequence(bytes)) {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        // Unsigned, because a negative char would index outside kHex. Byte 0xE9 gives indices 14
        // and 9, written as \xe9.
        const auto b = static_cast<unsigned char>(bytes[0]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
        bytes.remove_prefix(1);
    }
    return out;
}

std::string dump_line(const nlohmann::ordered_json& document) {
    // The documents hold only valid UTF-8 (utf8_or_escaped()); anything else is replaced, not
    // fatal.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json dump_scene(engine::Engine& engine) {
    nlohmann::ordered_json scene_roots = nlohmann::ordered_json::array();
    nlohmann::ordered_json surviving = nlohmann::ordered_json::array();
    // Scene -1 marks roots that belong to no loaded scene; all others are listed under the active
    // scene.
    for (const engine::GameObject* root : engine.world.roots())
        (root->scene() == -1 ? surviving : scene_roots)
            .push_back(node(*root, engine.ui.screen_size));
    const auto& active = engine.scenes.active();
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    scenes.push_back(
        {{"index", active.index}, {"name", active.name}, {"roots", std::move(scene_roots)}});
    // This entry appears only when such roots exist, so readers can't count on a second scene.
    if (!surviving.empty())
        scenes.push_back(
            {{"index", -1}, {"name", "DontDestroyOnLoad"}, {"roots", std::move(surviving)}});
    return {{"scenes", std::move(scenes)}};
}

nlohmann::ordered_json dump_prefs(const engine::PreferencesStore& prefs) {
    // Starts as an object so that an empty store prints {} and not null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [stored_key, value] : prefs.snapshot()) {
        const std::string key = utf8_or_escaped(stored_key);
        // The final branch takes the value as a string, and std::get would throw on any other
        // type, so a new value type needs its own branch.
        if (auto* i = std::get_if<std::int32_t>(&value))
            out[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            out[key] = stored_float(*f);
        else
            out[key] = utf8_or_escaped(std::get<std::string>(value));
    }
    return out;
}

}  // namespace app
