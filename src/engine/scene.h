// scene.h - the build list and scene loading.
//
// Every scene of the build has an index and a name and is laid out by a builder function
// (src/content). Loading replaces the current scene: every object that does not survive
// loads is destroyed, then the builder runs inside one build. A direct load happens at the
// start of the next frame (step 2). A background load makes progress over a few frames;
// while its activation is held its progress stops at 0.9, and once allowed it replaces
// the scene in the next frame's step 2, after which it reads as done.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct SceneInfo {
    int index = -1;
    std::string name;
};

class AsyncLoad {
  public:
    bool allow_scene_activation = true;
    float progress() const { return progress_; }
    bool is_done() const { return done_; }

  private:
    friend class SceneManager;
    int index_ = -1;
    int frames_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
  public:
    using Builder = std::function<void(World&)>;
    using Listener = std::function<void(const SceneInfo& from, const SceneInfo& to)>;

    // Build list
    void add(int index, std::string name, Builder builder);
    int index_of(std::string_view name) const;  // -1 when not in the build list
    bool contains(int index) const { return find(index) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    const SceneInfo& active() const { return active_; }

    // Loading
    bool load(int index);  // false (and a report) when unknown
    bool load(std::string_view name);
    std::shared_ptr<AsyncLoad> load_async(int index);  // nullptr (and a report) when unknown
    std::shared_ptr<AsyncLoad> load_async(std::string_view name);
    int frames_per_load = 6;  // frames a background load takes

    // Notification
    std::uint64_t on_active_scene_changed(Listener listener);  // a token for removal
    void remove_active_scene_listener(std::uint64_t token);

    // Frame step 2
    void apply_pending(World& world);
    void load_now(World& world, int index);  // used by the driver for the first scene

  private:
    struct Entry {
        SceneInfo info;
        Builder builder;
    };
    const Entry* find(int index) const;
    std::vector<Entry> entries_;
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t next_listener_ = 1;
    SceneInfo active_;
    int pending_ = -1;
    std::vector<std::shared_ptr<AsyncLoad>> loads_;
};

}  // namespace engine
