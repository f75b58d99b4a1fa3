// object.h - scene objects, their poses and the weak handles that refer to them.
//
// A GameObject has a name, a tag, a physics layer, an active flag, a pose relative to its
// parent (local position, rotation, scale) and a list of components. The World owns every
// object; everybody else refers to objects through ObjectRef (and to components through
// Ref<T>), which read as empty once the object is destroyed. Raw pointers handed out by
// the API are valid until the end of the current frame at least.
//
// Handles are an index and a generation into the table of live objects (one table for the
// process, used from the main thread only): checking one is two loads, no reference count.
// Destroying an object bumps its slot's generation, so every handle to it reads as empty at
// once, and the slot is free for the next object.
//
// World poses are cached: changing a local pose (or the parent) marks the object and its
// subtree stale, and reading a world pose recomputes only the stale objects on the way up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Component;
class GameObject;
class World;

//------------------------------------------------------------------------------------------
// Weak handles
//------------------------------------------------------------------------------------------
namespace detail {
struct ObjectSlot {
    GameObject* object = nullptr;
    std::uint32_t generation = 1;  // 0 never names a live object
};
extern ObjectSlot* g_object_slots;  // the table's storage (it moves as the table grows)
}  // namespace detail

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT: implicit from a live object
    ObjectRef(GameObject& object) : ObjectRef(&object) {}
    GameObject* get() const {  // nullptr once destroyed
        const detail::ObjectSlot& slot = detail::g_object_slots[index_];
        return slot.generation == generation_ ? slot.object : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const;  // checks that the object is alive (check.h)
    GameObject& operator*() const { return *operator->(); }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    void reset() {
        index_ = 0;
        generation_ = 0;
    }

  private:
    std::uint32_t index_ = 0;  // slot 0 is never used: its generation never matches 0
    std::uint32_t generation_ = 0;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit from a live component
    Ref(T& component) : Ref(&component) {}
    T* get() const;  // nullptr once its object is destroyed
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const;  // checks that the component is alive (check.h)
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset() {
        owner_.reset();
        component_ = nullptr;
    }

  private:
    ObjectRef owner_;
    T* component_ = nullptr;
};

// A callback that runs `operation` on `target` while it lives and does nothing once it is
// gone: for buttons, events and replies (an ad's reward) that may outlive their receiver.
template <class T>
std::function<void()> bind_weak(Ref<T> target, void (T::*operation)()) {
    return [target, operation] {
        if (T* t = target.get()) (t->*operation)();
    };
}

//------------------------------------------------------------------------------------------
// GameObject
//------------------------------------------------------------------------------------------
class GameObject {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Identity
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }  // "" = untagged
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  // physics layer 0 … 31
    void set_layer(int layer) { layer_ = layer; }
    World& world() const { return world_; }
    int scene() const { return scene_; }  // build index, -1 = survives loads
    bool destroyed() const { return destroyed_; }

    // Active flags
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;  // self and every parent active
    void set_active(bool active);      // runs enable/disable hooks

    // Hierarchy
    GameObject* parent() const { return parent_; }
    void set_parent(GameObject* parent, bool keep_world_pose = true);
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;  // nullptr when out of range
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* find_child(std::string_view name) const;       // direct children only
    GameObject* find_descendant(std::string_view name) const;  // depth first
    std::size_t sibling_index() const;
    bool is_descendant_of(const GameObject& other) const;  // true for itself too

    // Local pose
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        if (p == local_position_) return;
        local_position_ = p;
        pose_changed();
    }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) {
        local_rotation_ = glm::normalize(q);
        pose_changed();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        if (s == local_scale_) return;
        local_scale_ = s;
        pose_changed();
    }

    // World pose (cached, see the top of this file)
    Vec3 position() const;
    void set_position(Vec3 world_position);
    Quat rotation() const;
    void set_rotation(Quat world_rotation);
    Vec3 lossy_scale() const;  // product of the scales
    Mat4 local_to_world() const { return world_matrix(); }
    const Mat4& world_matrix() const {  // the same, by reference
        if (!(fresh_ & kMatrixFresh)) refresh_matrix();
        return pose_.matrix;
    }
    std::uint64_t pose_version() const {  // changes whenever the world pose may have
        (void)world_matrix();
        return pose_.version;
    }
    Vec3 transform_point(Vec3 local) const;          // local point -> world
    Vec3 inverse_transform_point(Vec3 world) const;  // world point -> local
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void translate(Vec3 world_offset) { set_position(position() + world_offset); }
    void rotate_local(Vec3 euler_deg);  // turn about its own axes

    // Components
    template <class T, class... Args>
    T& add_component(Args&&... args);  // see World for hook timing
    template <class T>
    T* get_component() const;  // first of type T, or nullptr
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_parent() const;  // itself first, then upwards
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;  // itself first
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class ObjectRef;
    void release_slot();  // handles read as empty from here on
    Component& attach(std::unique_ptr<Component> component);
    void collect_subtree(std::vector<GameObject*>& out, bool include_inactive);

    // The cached world pose, each part computed when first read. An object whose parts are
    // all stale has a wholly stale subtree (a fresh part needs the same part, or the
    // matrix, of every parent), so marking stops there.
    enum : std::uint8_t {
        kMatrixFresh = 1,
        kPositionFresh = 2,
        kRotationFresh = 4,
        kScaleFresh = 8
    };
    struct WorldPose {
        Mat4 matrix{1.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0.0f};
        Vec3 scale{1.0f};
        std::uint64_t version = 0;
    };
    void pose_changed() {
        if (fresh_) mark_pose_stale();
    }
    void mark_pose_stale();
    void refresh_matrix() const;
    const Mat4& world_inverse() const;

    World& world_;
    std::uint32_t slot_ = 0;  // in the handle table, 0 once released
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    int scene_ = 0;
    bool active_self_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1.0f};
    mutable WorldPose pose_;
    mutable Mat4 inverse_{1.0f};
    mutable std::uint64_t inverse_version_ = ~std::uint64_t(0);
    mutable std::uint8_t fresh_ = 0;  // k…Fresh bits
};

// Shows or hides an object that may be gone (then it does nothing).
inline void set_active(const ObjectRef& o, bool on) {
    if (o) o->set_active(on);
}

}  // namespace engine

#include "engine/object_impl.h"
