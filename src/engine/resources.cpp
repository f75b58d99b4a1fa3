/*
 * Loads prefabs by path through the registered loader and caches successes only, so a failed path
 * asks the loader again each time.
 */
#include "engine/resources.h"

#include "engine/log.h"

namespace engine {

void Resources::set_loader(Loader loader) {
    loader_ = std::move(loader);
    cache_.clear();
}

PrefabPtr Resources::load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::string error;
    PrefabPtr prefab = loader_ ? loader_(path, error) : nullptr;
    if (!prefab) {
        if (error.empty()) error = "no resource loader";
        // clear_cache and set_loader leave reported_ alone, so a path that fails again afterwards
        // stays silent.
        if (reported_.insert(std::string(path)).second)
            report("cannot load resource \"" + std::string(path) + "\": " + error);
        return nullptr;
    }
    cache_.emplace(std::string(path), prefab);
    return prefab;
}

void Resources::clear_cache() {
    cache_.clear();
}

}  // namespace engine
