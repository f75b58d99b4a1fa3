// dump.h - the --dump-scene and --dump-prefs views, as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/prefs_store.h"

namespace engine {
class Engine;
}

namespace app {

// {"scenes": [{"index": 1, "name": "GamePlay", "roots": [node…]}, …]}; each node has name,
// active (its own flag) and children, and where they apply text, fill, sprite,
// interactable, and either its screen rectangle ("rect": [x, y, w, h], window pixels, y
// downwards, for the run's window size: 540 x 960 headless) for a screen widget or an ad
// view, or its world position for any other object.
nlohmann::ordered_json dump_scene(engine::Engine& engine);

// One flat object: ints as integers, floats as numbers, strings as strings. Keys and strings
// go through utf8_or_escaped(); ±Inf floats are written as ±kInfinityInDumps, NaN as null.
nlohmann::ordered_json dump_prefs(const engine::PreferencesStore& prefs);

// What a dump writes for ±Inf: a number every JSON reader takes (a double), beyond the float
// range, so it reads back as ±Inf into a float.
inline constexpr double kInfinityInDumps = 1e39;

// Stored bytes as text: valid UTF-8 as it is, every other byte as the four characters \xHH.
std::string utf8_or_escaped(std::string_view bytes);

// A document as one line of JSON; never throws on what it holds.
std::string dump_line(const nlohmann::ordered_json& document);

}  // namespace app
