// dump.h - the --dump-scene and --dump-prefs views, as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"

namespace engine {
class Engine;
}

namespace app {

// {"scenes": [{"index": 1, "name": "GamePlay", "roots": [node…]}, …]}; each node has name,
// active (its own flag) and children, and where they apply text, fill, sprite,
// interactable and its world position.
nlohmann::ordered_json dump_scene(engine::Engine& engine);

// One flat object: ints as integers, floats as numbers, strings as strings.
nlohmann::ordered_json dump_prefs(const engine::PreferencesStore& prefs);

}  // namespace app
