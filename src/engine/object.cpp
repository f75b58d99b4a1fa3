/*
 * Implements scene objects: the handles that refer to them, their parent and child tree, and their
 * world poses. Handles name a slot and a generation in a shared table, so a reused slot can be
 * told from its former object. Changes to a pose or an active switch travel down the tree, while
 * pose reads pull values up from the parents and cache them behind freshness bits. Changes of name
 * or effective active state are passed on to the world once the object's own fields are updated.
 */
#include "engine/object.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/check.h"
#include "engine/engine.h"
#include "engine/world.h"

namespace engine {

//------------------------------------------------------------------------------------------
// The handle table
//------------------------------------------------------------------------------------------
namespace {

// Never destroyed: handles in static objects may still be read while the program exits.
struct ObjectTable {
    std::vector<detail::ObjectSlot> slots{1};  // slot 0: the empty handle's
    std::vector<std::uint32_t> free;

    ObjectTable() { detail::g_object_slots = slots.data(); }

    std::uint32_t take(GameObject* object) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = std::uint32_t(slots.size());
            slots.emplace_back();
            // emplace_back may move the slots, and handles read them through this raw pointer, so
            // it must be set again after each growth.
            detail::g_object_slots = slots.data();
        }
        slots[index].object = object;
        return index;
    }
    void give_back(std::uint32_t index) {
        detail::ObjectSlot& slot = slots[index];
        slot.object = nullptr;
        // Generation 5 becomes 6, so a handle that copied 5 can be told from one to the slot's
        // next object. A count that wraps skips 0.
        slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        free.push_back(index);
    }
};

ObjectTable& table() {
    static ObjectTable* t = new ObjectTable;
    return *t;
}

}  // namespace

namespace detail {
// Until the first object exists, every handle is the empty one and reads this slot.
constinit ObjectSlot g_no_objects{};
constinit ObjectSlot* g_object_slots = &g_no_objects;
}  // namespace detail

ObjectRef::ObjectRef(GameObject* object) {
    if (object && !object->destroyed() && object->slot_ != 0) {
        index_ = object->slot_;
        generation_ = detail::g_object_slots[index_].generation;
    }
}

GameObject* ObjectRef::operator->() const {
    GameObject* o = get();
    ENGINE_REQUIRE(o, "ObjectRef: the object was destroyed (or never set)");
    return o;
}

//------------------------------------------------------------------------------------------
// GameObject
//------------------------------------------------------------------------------------------
GameObject::GameObject(World& world, std::string name)
    : world_(world),
      slot_(table().take(this)),
      name_(std::move(name)),
      scene_(world.current_scene) {}

GameObject::~GameObject() {
    // Freed without being destroyed (a world going away with its objects): its routines
    // must not outlive it.
    if (!destroyed_ && Engine::exists()) routines().stop_owned_by(*this);
    release_slot();
}

void GameObject::set_name(std::string name) {
    if (name == name_) return;
    std::string old = std::exchange(name_, std::move(name));
    if (serial_ != 0) world_.renamed(*this, old);
}

void GameObject::release_slot() {
    // Slot 0 means the slot was already given back. Without this test a second call would put the
    // empty handle's slot on the free list and later hand it to an object.
    if (slot_ == 0) return;
    table().give_back(slot_);
    slot_ = 0;
}

// Recomputes the cached combination of this object's own switch and its parent's chain. The
// parent's value must be current first, so the walk goes from the top down.
void GameObject::update_chain_active() {
    const bool now = active_self_ && (!parent_ || parent_->chain_active_);
    if (now == chain_active_) return;  // then nothing below changes either
    chain_active_ = now;
    for (GameObject* c : children_) c->update_chain_active();
}

void GameObject::set_active(bool active) {
    if (active_self_ == active || destroyed_) return;
    const bool before = active_in_hierarchy();
    active_self_ = active;
    update_chain_active();
    // Turning on a child of an inactive parent only records the switch; the world is told when the
    // combined state flips.
    if (before != active_in_hierarchy()) world_.refresh_subtree(*this);
}

void GameObject::set_parent(GameObject* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this || destroyed_) return;
    if (parent && parent->is_descendant_of(*this)) return;  // would make a loop
    const bool was_active = active_in_hierarchy();
    // The world pose is read before the links change, since afterwards it would be worked out from
    // the new parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scl = lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    update_chain_active();
    pose_changed();
    if (keep_world_pose) {
        set_position(pos);
        set_rotation(rot);
        const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 needs a local 3. On an axis where the parent's
        // scale is 0 the division is skipped and the world value is stored as it is.
        local_scale_ = Vec3(ps.x != 0 ? scl.x / ps.x : scl.x, ps.y != 0 ? scl.y / ps.y : scl.y,
                            ps.z != 0 ? scl.z / ps.z : scl.z);
        pose_changed();
    }
    if (was_active != active_in_hierarchy()) world_.refresh_subtree(*this);
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

GameObject* GameObject::find_descendant(std::string_view name) const {
    for (GameObject* c : children_) {
        // Depth first: a match below the first child wins over a second child of the same name.
        if (c->name_ == name) return c;
        if (GameObject* d = c->find_descendant(name)) return d;
    }
    return nullptr;
}

std::size_t GameObject::sibling_index() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return std::size_t(it - parent_->children_.begin());
}

bool GameObject::is_descendant_of(const GameObject& other) const {
    // The walk starts at the object itself, so it counts as its own descendant.
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

//------------------------------------------------------------------------------------------
// World pose
//------------------------------------------------------------------------------------------
void GameObject::mark_pose_stale() {
    // Only the bits are cleared; each part is worked out again when it is next read. Children
    // follow because their world poses build on this one.
    fresh_ = 0;
    for (GameObject* c : children_) c->pose_changed();
}

// Each part is the same arithmetic, in the same order, as composing the chain from the root
// on every read: cached and uncached poses agree to the bit.
void GameObject::refresh_matrix() const {
    const Mat4 m = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                   glm::scale(Mat4(1.0f), local_scale_);
    pose_.matrix = parent_ ? parent_->world_matrix() * m : m;
    // world_inverse() compares this count to see whether its cached inverse is out of date.
    ++pose_.version;
    fresh_ |= kMatrixFresh;
}

Vec3 GameObject::position() const {
    if (!(fresh_ & kPositionFresh)) {
        pose_.position = parent_ ? parent_->transform_point(local_position_) : local_position_;
        fresh_ |= kPositionFresh;
    }
    return pose_.position;
}

Quat GameObject::rotation() const {
    if (!(fresh_ & kRotationFresh)) {
        pose_.rotation =
            parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
        fresh_ |= kRotationFresh;
    }
    return pose_.rotation;
}

Vec3 GameObject::lossy_scale() const {
    if (!(fresh_ & kScaleFresh)) {
        // Multiplied axis by axis without regard to rotation, so a turned child of an unevenly
        // scaled parent gets an approximation.
        pose_.scale = parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
        fresh_ |= kScaleFresh;
    }
    return pose_.scale;
}

const Mat4& GameObject::world_inverse() const {
    // Must come before the comparison: bringing the matrix up to date may raise the version.
    const Mat4& m = world_matrix();
    if (inverse_version_ != pose_.version) {
        inverse_ = glm::inverse(m);
        inverse_version_ = pose_.version;
    }
    return inverse_;
}

void GameObject::set_position(Vec3 p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

void GameObject::set_rotation(Quat q) {
    q = glm::normalize(q);
    const Quat local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    // The same bits (a rotation fixer's usual frame): nothing moves, the cached pose stays.
    if (std::memcmp(&local, &local_rotation_, sizeof(Quat)) == 0) return;
    local_rotation_ = local;
    pose_changed();
}

Vec3 GameObject::transform_point(Vec3 local) const {
    return Vec3(world_matrix() * Vec4(local, 1.0f));
}

Vec3 GameObject::inverse_transform_point(Vec3 world) const {
    return Vec3(world_inverse() * Vec4(world, 1.0f));
}

void GameObject::rotate_local(Vec3 euler_deg) {
    // Multiplying on the right turns about the object's own axes; normalizing stops many small
    // turns from drifting off unit length.
    local_rotation_ = glm::normalize(local_rotation_ * euler(euler_deg));
    pose_changed();
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and storage are set before registration, so the world receives a component that
    // already has its object. The returned reference survives growth of the list, which moves only
    // the pointers.
    c.object_ = this;
    components_.push_back(std::move(component));
    world_.register_component(c);
    return c;
}

void GameObject::collect_subtree(std::vector<GameObject*>& out, bool include_inactive) {
    // Tests only the object's own switch: an inactive object hides its whole subtree, but a start
    // below an inactive parent still collects. Parents come before their children, appended to
    // what out already holds.
    if (!include_inactive && !active_self_) return;
    out.push_back(this);
    for (GameObject* c : children_) c->collect_subtree(out, include_inactive);
}

}  // namespace engine
