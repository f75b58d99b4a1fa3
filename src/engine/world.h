// world.h - the objects of the loaded scenes and the one place their lifecycle is dispatched.
//
// Creating objects and components: inside a build (a scene builder or World::instantiate),
// hooks wait until the build is complete, so every field a builder sets is in place before
// awake; outside a build, add_component runs awake and on_enable at once.
// Destroying: destroy() at the end of the frame (or after a delay in game seconds),
// destroy_immediate() at once. A destroyed object reads as empty through every handle
// straight away; its memory is released at the end of the frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace engine {

class Camera;
struct Time;

class World {
  public:
    World();
    ~World();

    //--------------------------------------------------------------------------------------
    // Objects
    //--------------------------------------------------------------------------------------
    GameObject& create(std::string name, GameObject* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, GameObject* parent = nullptr);  // local pose kept
    GameObject& instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    void destroy(GameObject& object, float delay = 0.0f);  // end of frame, or after delay
    void destroy_immediate(GameObject& object);
    void dont_destroy_on_load(GameObject& object);  // its root survives scene loads

    //--------------------------------------------------------------------------------------
    // Finding (active objects of the loaded scenes)
    //--------------------------------------------------------------------------------------
    GameObject* find(std::string_view name) const;
    GameObject* find_including_inactive(std::string_view name) const;  // first by creation
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    template <class T>
    T* find_component() const;  // on an active object
    template <class T>
    std::vector<T*> find_components() const;
    Camera* main_camera() const;             // enabled camera tagged "MainCamera"
    std::vector<GameObject*> roots() const;  // live root objects, creation order
    std::size_t object_count() const;

    //--------------------------------------------------------------------------------------
    // Builds
    //--------------------------------------------------------------------------------------
    void begin_build();
    void end_build();  // wakes what the build created
    class BuildScope {
      public:
        explicit BuildScope(World& w) : w_(w) { w_.begin_build(); }
        ~BuildScope() { w_.end_build(); }

      private:
        World& w_;
    };
    int current_scene = 0;        // scene new objects belong to
    const Time* clock = nullptr;  // game clock for delayed destroys
    void unload_scene_objects();  // everything not surviving loads
    void destroy_all();           // every object, also survivors

    //--------------------------------------------------------------------------------------
    // Frame steps (called by Engine::frame)
    //--------------------------------------------------------------------------------------
    void run_starts();                    // step 3
    void run_updates();                   // step 6
    void run_late_updates();              // step 9
    void run_destroys(const Time& time);  // step 10
    template <class F>
    void for_each_live_component(F&& f) const;  // active, enabled, creation order

    // Components enabled since the last start step and not started yet.
    bool starts_pending() const { return !start_queue_.empty(); }

  private:
    friend class GameObject;
    friend class Component;
    void register_component(Component& c);
    void wake(Component& c);                 // awake (once) and enable
    void set_live(Component& c, bool live);  // on_enable / on_disable
    void refresh_subtree(GameObject& root);  // after an active flag changed
    void refresh_subtree(GameObject& root, std::vector<GameObject*>& subtree);  // subtree: scratch
    std::vector<GameObject*> take_list();             // an empty list with kept storage
    void give_back(std::vector<GameObject*>&& list);  // for a later take_list
    void destroy_now(GameObject& object);
    void renamed(GameObject& object, const std::string& old_name);  // keeps by_name_

    void free_destroyed();  // drops destroyed objects, end of frame

    // Objects by name, each list in creation order, so finding by name looks only at the
    // objects of that name (destroyed ones leave at the end of the frame, with objects_).
    std::map<std::string, std::vector<GameObject*>, std::less<>> by_name_;
    std::uint64_t next_serial_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; destroyed ones
                                                        // stay until the end of the frame
    std::vector<Component*> components_;                // creation order; null = gone
    std::vector<Component*> updaters_;                  // those with update, the same way
    std::vector<Component*> late_updaters_;             // those with late_update
    std::vector<Component*> pending_wake_;
    std::vector<Component*> start_queue_;  // null = destroyed meanwhile
    std::vector<Component*> start_spare_;
    std::vector<GameObject*>
        due_spare_;  // run_destroys' list, likewise  // the last pass's queue, kept for its storage
    // Lists for refresh_subtree and destroy_now, kept for their storage; one is taken per call, so
    // that a hook that switches objects inside a refresh gets its own.
    std::vector<std::vector<GameObject*>> subtree_spares_;
    struct DelayedDestroy {
        ObjectRef object;
        double at;
        bool end_of_frame;
    };
    std::vector<DelayedDestroy> delayed_;
    int build_depth_ = 0;
    std::uint64_t next_order_ = 1;
    bool components_dirty_ = false;
    bool objects_dirty_ = false;
};

template <class T>
T* World::find_component() const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->active_in_hierarchy())
            if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::find_components() const {
    std::vector<T*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->active_in_hierarchy())
            for (T* t : o->get_components<T>()) out.push_back(t);
    return out;
}

template <class F>
void World::for_each_live_component(F&& f) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->live_) f(*c);
}

}  // namespace engine
