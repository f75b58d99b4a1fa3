/*
 * Keeps the build list as a flat vector searched by index or name, and swaps scenes at one point
 * of the frame. Requests only record work: load sets pending_, load_async adds to loads_, and
 * nothing is destroyed until apply_pending runs. That method ages the background loads, settles on
 * at most one index and hands it to load_now, which unloads, builds and notifies. Since pending_
 * holds a single index, the last of several direct loads wins.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void SceneManager::add(int index, std::string name, Builder builder) {
    // An index already in the list is replaced, so find can stop at its first match. Names may
    // repeat; index_of then returns the earliest entry.
    std::erase_if(entries_, [&](const Entry& e) { return e.info.index == index; });
    entries_.push_back({{index, std::move(name)}, std::move(builder)});
}

const SceneManager::Entry* SceneManager::find(int index) const {
    for (auto& e : entries_)
        if (e.info.index == index) return &e;
    return nullptr;
}

int SceneManager::index_of(std::string_view name) const {
    for (auto& e : entries_)
        if (e.info.name == name) return e.info.index;
    return -1;
}

bool SceneManager::load(int index) {
    if (!find(index)) {
        report("no scene with build index " + std::to_string(index));
        return false;
    }
    pending_ = index;
    return true;
}

bool SceneManager::load(std::string_view name) {
    const int index = index_of(name);
    if (index < 0) {
        report("no scene named \"" + std::string(name) + "\" in the build");
        return false;
    }
    return load(index);
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(int index) {
    if (!find(index)) {
        report("no scene with build index " + std::to_string(index));
        return nullptr;
    }
    auto load = std::make_shared<AsyncLoad>();
    load->index_ = index;
    loads_.push_back(load);
    return load;
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
    const int index = index_of(name);
    if (index < 0) {
        report("no scene named \"" + std::string(name) + "\" in the build");
        return nullptr;
    }
    return load_async(index);
}

void SceneManager::apply_pending(World& world) {
    std::vector<std::shared_ptr<AsyncLoad>> activating;
    for (auto& l : loads_) {
        // With 6 frames per load the first frame gives 0.9 * 1 / 6 = 0.15, and the sixth reaches
        // 0.9 and may activate at once.
        if (l->frames_ < frames_per_load) ++l->frames_;
        const bool loaded = l->frames_ >= frames_per_load;
        l->progress_ =
            loaded ? 0.9f : 0.9f * float(l->frames_) / float(std::max(frames_per_load, 1));
        if (loaded && l->allow_scene_activation && activating.empty()) {
            activating.push_back(l);
            // An activating load overrides a direct load requested for the same frame.
            pending_ = l->index_;
        }
    }
    if (pending_ < 0) return;
    // Reset before load_now, so a load requested by the builder or a listener is kept for the next
    // call.
    const int index = std::exchange(pending_, -1);
    // Loads still running belong to the scene that is going away, except the one activating.
    loads_.clear();
    load_now(world, index);
    for (auto& l : activating) {
        l->progress_ = 1.0f;
        l->done_ = true;
    }
}

void SceneManager::load_now(World& world, int index) {
    const Entry* entry = find(index);
    if (!entry) {
        report("no scene with build index " + std::to_string(index));
        return;
    }
    // Copied because active_ is overwritten below and listeners need both.
    const SceneInfo from = active_;
    world.unload_scene_objects();
    world.current_scene = index;
    active_ = entry->info;
    Builder builder = entry->builder;  // the builder may change the build list
    {
        World::BuildScope build(world);
        builder(world);
    }
    log_info("scene loaded: " + active_.name);
    // A copy, so that a listener can add or remove listeners while it is being called.
    auto listeners = listeners_;
    for (auto& l : listeners) l.second(from, active_);
}

std::uint64_t SceneManager::on_active_scene_changed(Listener listener) {
    listeners_.emplace_back(next_listener_, std::move(listener));
    return next_listener_++;
}

void SceneManager::remove_active_scene_listener(std::uint64_t token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

}  // namespace engine
