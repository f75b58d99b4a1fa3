/*
 * Owns the game objects and drives their components' hooks, from awake through on_enable, start
 * and the updates to on_disable and on_destroy. A new component enters the creation-order lists,
 * then passes through wake, which calls awake once, and set_live, which queues its start. While a
 * build is open, first wakes collect in pending_wake_ until the outermost build ends. Destruction
 * has two stages: destroy_now runs the hooks and nulls list slots, and run_destroys later closes
 * the gaps and frees the memory. Hooks may re-enter the world, so the loops that call them work on
 * snapshots, indexes or fixed counts and recheck state as they go.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render.h"

namespace engine {

World::World() = default;
World::~World() = default;

//------------------------------------------------------------------------------------------
// Objects
//------------------------------------------------------------------------------------------
GameObject& World::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    // Serials only grow, so appending here keeps the name's list sorted by serial, which renamed
    // relies on for its binary search.
    object.serial_ = next_serial_++;
    by_name_[object.name_].push_back(&object);
    if (parent) object.set_parent(parent, false);
    return object;
}

GameObject& World::instantiate(const Prefab& prefab, GameObject* parent) {
    GameObject* root = nullptr;
    {
        // The hooks run when this scope closes, so the parent is already set by then. Inside an
        // outer build they wait for that one instead.
        BuildScope build(*this);
        root = &prefab.build(*this);
        if (parent) root->set_parent(parent, false);
    }
    return *root;
}

GameObject& World::instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                               GameObject* parent) {
    GameObject* root = nullptr;
    {
        BuildScope build(*this);
        root = &prefab.build(*this);
        if (parent) root->set_parent(parent, false);
        // Set after parenting and before the scope closes, so that awake and on_enable already see
        // the final pose.
        root->set_position(position);
        root->set_rotation(rotation);
    }
    return *root;
}

void World::destroy(GameObject& object, float delay) {
    // With the clock at 12.0 and a delay of 1.5 the object is due at 13.5 and goes in the first
    // run_destroys at or after that time. Without a clock the count starts from 0.
    const double now = clock ? clock->time : 0.0;
    delayed_.push_back({ObjectRef(object), now + delay, delay <= 0.0f});
}

void World::destroy_immediate(GameObject& object) {
    destroy_now(object);
}

void World::dont_destroy_on_load(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // Only the root is marked, because unload_scene_objects looks at roots alone and destroys or
    // spares whole trees.
    root->scene_ = -1;
}

std::vector<GameObject*> World::take_list() {
    std::vector<GameObject*> list;
    if (!subtree_spares_.empty()) {
        // Moving a spare out hands over its capacity, and a nested call made from a hook finds the
        // next spare or starts with a new list.
        list = std::move(subtree_spares_.back());
        subtree_spares_.pop_back();
    }
    return list;
}

void World::give_back(std::vector<GameObject*>&& list) {
    list.clear();
    subtree_spares_.push_back(std::move(list));
}

void World::destroy_now(GameObject& object) {
    if (object.destroyed_) return;
    std::vector<GameObject*> subtree = take_list();
    object.collect_subtree(subtree, true);
    // Mark first so that hooks running below cannot destroy the same objects twice, and so
    // that every handle reads as empty from here on.
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->release_slot();
    }
    // The whole subtree goes through on_disable before the first on_destroy, so on_destroy hooks
    // find their relatives already switched off.
    for (GameObject* o : subtree) {
        routines().stop_owned_by(*o);
        for (auto& c : o->components_)
            if (c->live_) set_live(*c, false);
    }
    // A component that never reached awake gets no on_destroy.
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->awoken_) c->on_destroy();
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    object.update_chain_active();
    object.pose_changed();
    // Out of every list at once: each component knows its place in each. (A component in
    // a build's wake list stays there; the build skips destroyed objects.)
    const auto drop = [](std::vector<Component*>& list, std::size_t at, Component* c) {
        // The slot is nulled, not erased, so the places stored in other components stay right and
        // a pass now walking the list is not shifted. The identity check matters because a stored
        // place may be out of date, as start_slot_ is once run_starts has swapped the queue away.
        if (at < list.size() && list[at] == c) list[at] = nullptr;
    };
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            drop(components_, c->slot_, c.get());
            drop(updaters_, c->update_slot_, c.get());
            drop(late_updaters_, c->late_update_slot_, c.get());
            if (c->start_queued_) drop(start_queue_, c->start_slot_, c.get());
        }
    }
    // The objects stay in objects_ (reading as destroyed) until the end of the frame, when
    // run_destroys frees them all at once: destroying a whole level stays linear.
    components_dirty_ = true;
    objects_dirty_ = true;
    give_back(std::move(subtree));
}

void World::free_destroyed() {
    if (!objects_dirty_) return;
    // A build still open keeps its wake list; it must not point at freed components.
    std::erase_if(pending_wake_, [](Component* c) { return c->object_->destroyed_; });
    // Each list that holds a destroyed object is swept once.
    std::vector<std::vector<GameObject*>*> lists;
    // Serial 0 marks an object whose name list is noted for sweeping; live serials start at 1. The
    // noted pointers hold because map nodes do not move, and empty entries are erased only after
    // the sweeps.
    for (auto& o : objects_) {
        if (!o->destroyed_ || o->serial_ == 0) continue;
        auto it = by_name_.find(o->name_);
        if (it == by_name_.end()) continue;
        if (lists.empty() || lists.back() != &it->second) lists.push_back(&it->second);
        o->serial_ = 0;
    }
    for (auto* list : lists) std::erase_if(*list, [](GameObject* o) { return o->serial_ == 0; });
    std::erase_if(by_name_, [](const auto& entry) { return entry.second.empty(); });
    // Comes last, since the sweeps above still read the objects' serials through the raw pointers.
    std::erase_if(objects_, [](auto& o) { return o->destroyed_; });
    objects_dirty_ = false;
}

void World::renamed(GameObject& object, const std::string& old_name) {
    if (auto it = by_name_.find(old_name); it != by_name_.end()) {
        std::erase(it->second, &object);
        if (it->second.empty()) by_name_.erase(it);
    }
    auto& list = by_name_[object.name_];
    // Puts the object back in creation order under its new name: with serials 3 and 8 in the list,
    // serial 5 goes between them. A plain append would change which object find returns first.
    auto at = std::lower_bound(list.begin(), list.end(), object.serial_,
                               [](const GameObject* o, std::uint64_t s) { return o->serial_ < s; });
    list.insert(at, &object);
}

void World::unload_scene_objects() {
    // roots() returns a copy, so hooks may create or destroy roots during the loop. Its pointers
    // stay good because destroy_now frees no memory, and a root already destroyed by a hook is
    // ignored there.
    for (GameObject* root : roots())
        if (root->scene_ != -1) destroy_now(*root);
    delayed_.clear();
}

void World::destroy_all() {
    for (GameObject* root : roots()) destroy_now(*root);
    delayed_.clear();
    free_destroyed();
}

//------------------------------------------------------------------------------------------
// Finding
//------------------------------------------------------------------------------------------
GameObject* World::find(std::string_view name) const {
    if (auto it = by_name_.find(name); it != by_name_.end())
        for (GameObject* o : it->second)
            if (o->active_in_hierarchy()) return o;
    return nullptr;
}

GameObject* World::find_including_inactive(std::string_view name) const {
    // Destroyed objects stay in the name list until free_destroyed, hence the check.
    if (auto it = by_name_.find(name); it != by_name_.end())
        for (GameObject* o : it->second)
            if (!o->destroyed()) return o;
    return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag() == tag && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag() == tag && o->active_in_hierarchy()) out.push_back(o.get());
    return out;
}

Camera* World::main_camera() const {
    // A tagged object without an enabled camera does not end the search; the next tagged one is
    // tried.
    for (auto& o : objects_)
        if (o->tag() == "MainCamera" && o->active_in_hierarchy())
            if (Camera* c = o->get_component<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

std::size_t World::object_count() const {
    // Destroyed objects still count until free_destroyed drops them.
    return objects_.size();
}

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void World::begin_build() {
    ++build_depth_;
}

void World::end_build() {
    if (--build_depth_ > 0) return;
    // The list is taken out first, so a build opened by a hook collects into a fresh one. The
    // flags are cleared before the first wake so that such a build can queue these components
    // again.
    auto pending = std::exchange(pending_wake_, {});
    for (Component* c : pending) c->wake_queued_ = false;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        // A hook of an earlier component may have destroyed this one's object.
        if (c->object_->destroyed_) continue;
        wake(*c);
    }
}

void World::register_component(Component& c) {
    c.order_ = next_order_++;
    c.slot_ = components_.size();
    components_.push_back(&c);
    if (c.has_update_) {
        // The place is recorded before the push, so it is the index the component is about to get;
        // destroy_now uses it to find the slot without a search.
        c.update_slot_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (c.has_late_update_) {
        c.late_update_slot_ = late_updaters_.size();
        late_updaters_.push_back(&c);
    }
    if (build_depth_ > 0) {
        c.wake_queued_ = true;
        pending_wake_.push_back(&c);
    } else {
        wake(c);
    }
}

// Can be called repeatedly: awoken_ and live_ keep a second call from running a hook twice. During
// a build only the first awake is put off; a component already awake goes live at once.
void World::wake(Component& c) {
    GameObject& o = *c.object_;
    if (o.destroyed_ || !o.active_in_hierarchy()) return;  // wakes when activated
    if (build_depth_ > 0 && !c.awoken_) {
        if (!c.wake_queued_) {
            c.wake_queued_ = true;
            pending_wake_.push_back(&c);
        }
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // awake may have destroyed or deactivated its own object, and then on_enable must not
        // follow.
        if (o.destroyed_ || !o.active_in_hierarchy()) return;
    }
    if (c.enabled_ && !c.live_) set_live(c, true);
}

void World::set_live(Component& c, bool live) {
    if (live == c.live_) return;
    // Set before the hook runs, so a hook that comes back here with the same state returns at
    // once.
    c.live_ = live;
    if (live) {
        // A component switched off and on again before its start step still has its queue entry,
        // so it is not queued twice.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            c.start_slot_ = start_queue_.size();
            start_queue_.push_back(&c);
        }
        c.on_enable();
    } else {
        c.on_disable();
    }
}

void World::refresh_subtree(GameObject& root) {
    std::vector<GameObject*> subtree = take_list();
    refresh_subtree(root, subtree);
    give_back(std::move(subtree));
}

void World::refresh_subtree(GameObject& root, std::vector<GameObject*>& subtree) {
    root.collect_subtree(subtree, true);
    for (GameObject* o : subtree) {
        if (o->destroyed_) continue;
        // Read for each object at its turn, since a hook of an earlier one may have changed the
        // hierarchy's active state.
        const bool active = o->active_in_hierarchy();
        if (!active) routines().stop_owned_by(*o);
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (active && c.enabled_)
                wake(c);
            else if (c.live_)
                set_live(c, false);
        }
    }
}

void World::run_starts() {
    std::vector<Component*> queue = std::move(start_spare_);
    queue.clear();
    // Starts now run from the local queue while start_queue_ takes over the spare storage.
    // Components that go live during this pass are queued there and start in the next start step.
    queue.swap(start_queue_);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Component* c = queue[i];
        // A start may destroy components later in this queue (their memory stays until the
        // end of the frame): those are skipped.
        if (!c || c->object_->destroyed_) continue;
        c->start_queued_ = false;
        if (c->started_ || !c->live_) continue;  // re-queued when it goes live again
        c->started_ = true;
        c->start();
    }
    start_spare_ = std::move(queue);
}

// Both passes see the components with the hook that exist when the pass begins, in
// creation order; one destroyed or switched off on the way is skipped.
void World::run_updates() {
    // Updates may add components, which can reallocate the list, so it is read by index, and the
    // fixed count leaves newcomers out. It cannot shrink below n meanwhile, because destroying
    // only nulls slots.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = updaters_[i]; c && c->live_ && c->started_) c->update();
}

void World::run_late_updates() {
    const std::size_t n = late_updaters_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = late_updaters_[i]; c && c->live_ && c->started_) c->late_update();
}

void World::run_destroys(const Time& time) {
    // Index loop: destroying may schedule more destroys (they wait for the next frame).
    const std::size_t n = delayed_.size();
    // Due objects are gathered before any is destroyed, because on_disable and on_destroy may
    // append to delayed_ and invalidate the reference d.
    std::vector<GameObject*> due = std::move(due_spare_);  // kept for its storage
    due.clear();
    for (std::size_t i = 0; i < n; ++i) {
        auto& d = delayed_[i];
        if (d.end_of_frame || time.time >= d.at) {
            if (GameObject* o = d.object.get()) due.push_back(o);
            // An emptied handle marks the entry as handled. The erase below drops it, along with
            // entries whose object was destroyed some other way.
            d.object.reset();
        }
    }
    for (GameObject* o : due)
        if (!o->destroyed_) destroy_now(*o);
    due_spare_ = std::move(due);
    std::erase_if(delayed_, [](auto& d) { return !d.object; });

    // Closing the gaps moves later components forward, so their stored places are rewritten: after
    // A, null, C, component C goes from place 2 to 1. Order is kept, and with it the update order.
    if (components_dirty_) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
        std::erase(updaters_, nullptr);
        for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->update_slot_ = i;
        std::erase(late_updaters_, nullptr);
        for (std::size_t i = 0; i < late_updaters_.size(); ++i)
            late_updaters_[i]->late_update_slot_ = i;
        components_dirty_ = false;
    }
    free_destroyed();
}

}  // namespace engine
