// component.h - the base of every behaviour attached to a scene object.
//
// Lifecycle, dispatched in one place (World):
//   awake      once, when the object is first active (after a whole prefab or scene is built)
//   on_enable  each time the component becomes active and enabled
//   start      once, before its first update, at the start of the next frame
//   update     every frame, in creation order
//   late_update every frame, after routines and tweens
//   on_disable each time it stops being active and enabled (also before destruction)
//   on_destroy once, when its object is destroyed
// on_application_focus / on_application_pause tell every live component that the app left
// for the background or came back (see Engine::set_background): leaving, focus(false) then
// pause(true); coming back, pause(false) then focus(true).
// on_trigger_enter reports a new contact of a trigger volume (see physics.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Collider;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Owner
    GameObject& object() const { return *object_; }
    World& world() const;
    const std::string& name() const { return object_->name(); }

    // Enabled flag
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);  // runs on_enable / on_disable
    bool active_and_enabled() const;
    std::uint64_t creation_order() const {
        return order_;
    }  // earlier components are smaller  // enabled and object active

    // Lifecycle hooks
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_application_focus(bool /*focused*/) {}
    virtual void on_application_pause(bool /*paused*/) {}

    // Routines owned by this component: stopped when its object is destroyed or deactivated.
    RoutineHandle start_routine(Routine routine);  // runs it up to its first wait now
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Shortcuts to the owner's components
    template <class T>
    T* get_component() const {
        return object_->get_component<T>();
    }

  private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* object_ = nullptr;
    std::uint32_t routines_ = ~std::uint32_t(0);  // first slot of its routines, none = ~0
    std::uint64_t order_ = 0;                     // creation order, for update order
    std::size_t slot_ = 0;                        // index in the world's component list
    std::size_t update_slot_ = 0, late_update_slot_ = 0, start_slot_ = 0;  // in its lists
    bool has_update_ = true;       // overrides update (known for add_component's type)
    bool has_late_update_ = true;  // overrides late_update
    bool wake_queued_ = false;     // in the world's list of components waiting for a build
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool live_ = false;  // on_enable ran and on_disable has not
};

}  // namespace engine
