/*
 * Keeps enabled colliders and bodies in two lists ordered by creation, and turns them once per
 * step into reports of new contacts. The enable and disable hooks maintain the lists. The step
 * moves the bodies, takes a snapshot of every collider's volume, sweeps it along z for touching
 * pairs, and reports those that were not in the previous step's contact list. Ray casts walk the
 * same collider list but read the current poses instead of the snapshot. The stages must run in
 * that order, because the sweep order and the pairs are indices into the snapshot.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/det_math.h"
#include "engine/engine.h"
#include "engine/physics_shapes.h"

namespace engine {

//------------------------------------------------------------------------------------------
// Colliders
//------------------------------------------------------------------------------------------
// While the engine shuts down its world may outlive the shortcut, hence the checks.
void Collider::on_enable() {
    if (Engine::exists()) physics().add(*this);
}

void Collider::on_disable() {
    if (!Engine::exists()) return;
    physics().remove(*this);
    // Contacts are remembered by raw address, so a collider that leaves must be dropped from them
    // too. If it is enabled again while still overlapping, the contact counts as new and is
    // reported again.
    physics().forget(*this);
}

void Rigidbody::on_enable() {
    if (Engine::exists()) physics().add(*this);
}

void Rigidbody::on_disable() {
    if (Engine::exists()) physics().remove(*this);
}

void Rigidbody2D::on_enable() {
    if (Engine::exists()) physics().add(*this);
}

void Rigidbody2D::on_disable() {
    if (Engine::exists()) physics().remove(*this);
}

namespace {
// Finds the first entry whose order is not below `order`, or end. Holes keep their order number,
// so the search works with gaps present.
template <class T>
auto place_of(std::vector<std::pair<std::uint64_t, T*>>& items, std::uint64_t order) {
    return std::lower_bound(items.begin(), items.end(), order,
                            [](const auto& item, std::uint64_t v) { return item.first < v; });
}
}  // namespace

template <class T>
void Physics::InOrder<T>::add(T* c) {
    // Drops old holes first, so a component switched off and on again does not end up beside its
    // own hole.
    close_gaps();
    auto at = place_of(items, c->creation_order());
    // Adding a component that is already listed does nothing.
    if (at == items.end() || at->second != c) items.insert(at, {c->creation_order(), c});
}

template <class T>
void Physics::InOrder<T>::remove(const Component& c) {
    auto at = place_of(items, c.creation_order());
    // The address is compared as well, so a component that is not in this list is left alone.
    if (at != items.end() && at->second == &c) {
        // Nulling the entry instead of erasing it shifts nothing, but every loop over `items` must
        // then skip nulls or close the gaps first.
        at->second = nullptr;
        ++holes;
    }
}

template <class T>
void Physics::InOrder<T>::close_gaps() {
    if (holes == 0) return;
    std::erase_if(items, [](const auto& item) { return item.second == nullptr; });
    holes = 0;
}

void Physics::add(Component& c) {
    if (auto* collider = dynamic_cast<Collider*>(&c)) {
        colliders_.add(collider);
        // The sweep order holds indices into the volumes, and these shift when a collider joins or
        // leaves. Comparing sizes would miss one leaving and another joining between two steps.
        colliders_changed_ = true;
    } else {
        bodies_.add(&c);
    }
}

void Physics::remove(Component& c) {
    // Tries both lists without a cast, as the one that lacks the component ignores the call. For a
    // body this costs one needless full sort in the next step.
    colliders_.remove(c);
    bodies_.remove(c);
    colliders_changed_ = true;
}

Collider::Bounds Collider::cached_box_bounds(Vec3 half) const {
    const GameObject& o = object();
    const std::uint64_t version = o.pose_version();
    // `center` and the size are plain public fields that announce no change, so their values are
    // compared along with the pose version. The stored version starts at the largest 64-bit value,
    // which makes the first call compute the bounds.
    if (version != bounds_version_ || center != bounds_center_ || half != bounds_half_) {
        bounds_ = shapes::box_bounds(o.world_matrix(), center, half);
        bounds_version_ = version;
        bounds_center_ = center;
        bounds_half_ = half;
    }
    return bounds_;
}

Collider::Bounds BoxCollider::world_bounds() const {
    return cached_box_bounds(size * 0.5f);
}

Vec3 SphereCollider::world_center() const {
    return object().transform_point(center);
}

float SphereCollider::world_radius() const {
    // A sphere stays a sphere under uneven scale by taking the largest axis, sign ignored: radius
    // 0.5 with scale (2, 1, -3) gives 1.5.
    const Vec3 s = glm::abs(object().lossy_scale());
    return radius * std::max({s.x, s.y, s.z});
}

Collider::Bounds SphereCollider::world_bounds() const {
    return shapes::sphere_bounds(world_center(), world_radius());
}

namespace {
constexpr float kPlaneHalf = 5.0f;  // the plane is 10 x 10 in its local x-z
}

Collider::Bounds PlaneCollider::world_bounds() const {
    return cached_box_bounds(Vec3(kPlaneHalf, 0, kPlaneHalf));
}

//------------------------------------------------------------------------------------------
// Bodies
//------------------------------------------------------------------------------------------
void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    if (!(mass > 0.0f)) return;  // a massless body would fly off to infinity
    // A force of 10 on mass 2 adds 10 / 2 * 0.02 = 0.1 to the velocity, whatever the frame time;
    // as an impulse it adds 5.
    const float scale = mode == ForceMode::Force ? Physics::kForceStep : 1.0f;
    velocity += force / mass * scale;
}

//------------------------------------------------------------------------------------------
// Ray casts
//------------------------------------------------------------------------------------------
Ray screen_point_to_ray(const Camera& camera, Vec2 point, Vec2 screen_size) {
    const GameObject& eye = camera.object();
    // Without a usable screen size the ray goes through the middle of the view, with a ratio of 1,
    // which avoids a division by zero.
    const bool sized = screen_size.x > 0.0f && screen_size.y > 0.0f;
    const float width_per_height = sized ? screen_size.x / screen_size.y : 1.0f;
    const float half_height = det::tan(glm::radians(camera.vertical_fov(width_per_height)) * 0.5f);
    // Screen pixels (y down) to -1 … 1 on the view, y up.
    const Vec2 ndc =
        sized ? Vec2(2.0f * point.x / screen_size.x - 1.0f, 1.0f - 2.0f * point.y / screen_size.y)
              : Vec2(0.0f);
    // A point on the view at depth 1, so scaling it by the near distance lands exactly on the near
    // plane; only the direction is normalized. On an 800 x 600 screen, pixel (800, 300) is (1, 0)
    // on the view, its right edge at mid height.
    const Vec3 on_view{ndc.x * half_height * width_per_height, ndc.y * half_height, 1.0f};
    const Quat turn = eye.rotation();
    // Like a camera's pick ray, it starts on the near plane.
    return {eye.position() + turn * (on_view * camera.near_plane), glm::normalize(turn * on_view)};
}

std::optional<Vec2> world_to_screen_point(const Camera& camera, Vec3 point, Vec2 screen_size) {
    if (!(screen_size.x > 0.0f && screen_size.y > 0.0f)) return std::nullopt;
    const Vec4 clip = camera.projection_matrix(screen_size.x / screen_size.y) *
                      camera.view_matrix() * Vec4(point, 1.0f);
    // At or behind the eye the division by w would fail or mirror the point. Points in front but
    // outside the view still return a position, off the screen.
    if (clip.w <= 0.0f) return std::nullopt;
    const Vec2 ndc = Vec2(clip) / clip.w;
    // On an 800 x 600 screen, (0.5, 0.5) on the view becomes pixel (600, 150).
    return Vec2((ndc.x + 1.0f) * 0.5f * screen_size.x, (1.0f - ndc.y) * 0.5f * screen_size.y);
}

namespace {

std::optional<float> ray_distance(const Collider& collider, Vec3 origin, Vec3 dir) {
    const GameObject& o = collider.object();
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
        return shapes::ray_sphere(origin, dir, sphere->world_center(), sphere->world_radius());
    if (dynamic_cast<const PlaneCollider*>(&collider)) {
        const Mat4 m = o.local_to_world();
        const Vec3 c = Vec3(m * Vec4(collider.center, 1.0f));
        // With w = 0 the matrix turns and scales the half edges but leaves out the translation,
        // which is already in `c`.
        const Vec3 u = Vec3(m * Vec4(kPlaneHalf, 0, 0, 0));
        const Vec3 v = Vec3(m * Vec4(0, 0, kPlaneHalf, 0));
        return shapes::ray_parallelogram(origin, dir, c, u, v);
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Slab test in the box's own space; the distance along the ray carries over as is.
        const Mat4 m = o.local_to_world();
        // A box flattened by its scale has no inverse matrix and is never hit. The limit also
        // covers a uniform scale below about 0.0001, whose cube is under 1e-12.
        if (std::fabs(glm::determinant(glm::mat3(m))) < 1e-12f) return std::nullopt;
        const Mat4 inv = glm::inverse(m);
        const Vec3 half = glm::abs(box->size) * 0.5f;
        // The local direction is deliberately not normalized. At scale 2 it is 0.5 long, so t = 6
        // covers 3 local units, which are 6 in the world.
        return shapes::ray_box(Vec3(inv * Vec4(origin, 1.0f)), Vec3(inv * Vec4(dir, 0.0f)),
                               box->center - half, box->center + half);
    }
    const Collider::Bounds b = collider.world_bounds();  // any other shape: its bounds
    return shapes::ray_box(origin, dir, b.min, b.max);
}

bool in_mask(int layer, int mask) {
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. Mask 5 (binary 101) lets layers 0 and 2 through.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(World& /*world*/, const Ray& ray, int mask) const {
    const float length = glm::length(ray.direction);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return std::nullopt;
    const Vec3 dir = ray.direction / length;
    std::optional<RaycastHit> nearest;
    for (auto [order, collider] : colliders_.items) {
        if (!collider || !in_mask(collider->object().layer(), mask)) continue;
        const auto t = ray_distance(*collider, ray.origin, dir);
        // The strict comparison lets the collider created first win when distances are equal.
        // Triggers are hit like solid colliders.
        if (t && (!nearest || *t < nearest->distance))
            nearest = RaycastHit{collider, ray.origin + dir * *t, *t};
    }
    return nearest;
}

//------------------------------------------------------------------------------------------
// The step
//------------------------------------------------------------------------------------------
namespace {

void move_bodies(const std::vector<std::pair<std::uint64_t, Component*>>& bodies, Vec3 gravity,
                 float dt) {
    for (auto [order, c] : bodies) {
        if (auto* body = dynamic_cast<Rigidbody*>(c)) {
            if (body->is_kinematic) continue;
            // Velocity changes before the move, so gravity acts within the same step: from rest
            // with dt 0.02, y velocity becomes -0.1962 and the body drops 0.003924.
            if (body->use_gravity) body->velocity += gravity * dt;
            body->object().translate(body->velocity * dt);
        } else if (auto* body2d = dynamic_cast<Rigidbody2D*>(c)) {
            GameObject& o = body2d->object();
            // Multiplying from the left turns the object about the world's z axis, not its own.
            o.set_rotation(angle_axis(body2d->angular_velocity * dt, kForward) * o.rotation());
        }
    }
}

using Volume = Physics::Volume;

bool touch(const Volume& a, const Volume& b) {
    if (!shapes::boxes_overlap(a.bounds, b.bounds)) return false;
    if (a.sphere && b.sphere)
        return shapes::spheres_overlap(a.center, a.radius, b.center, b.radius);
    // A sphere meets the other shape's world-aligned bounds, so it can touch a corner of them that
    // a turned box does not fill.
    if (a.sphere) return shapes::sphere_overlaps_box(a.center, a.radius, b.bounds);
    if (b.sphere) return shapes::sphere_overlaps_box(b.center, b.radius, a.bounds);
    return true;
}

bool live(const Ref<Collider>& c) {
    return c && c->active_and_enabled();
}

// Reports `other` to every live component of `self`'s object; stops once either is gone.
// `listeners` is scratch storage.
void report(const Ref<Collider>& self, const Ref<Collider>& other,
            std::vector<Ref<Component>>& listeners) {
    if (!self || !other) return;
    listeners.clear();
    // The handles are collected first because a callback may add components or destroy the object,
    // which would upset a loop over its own list. Components added meanwhile are not told of this
    // contact.
    for (const auto& c : self->object().components()) listeners.emplace_back(c.get());
    for (const auto& listener : listeners) {
        Component* c = listener.get();
        Collider* o = other.get();
        if (!c || !o) return;
        if (c->active_and_enabled()) c->on_trigger_enter(*o);
    }
}

}  // namespace

void Physics::collect_volumes() {
    volumes_.clear();
    for (auto [order, collider] : colliders_.items) {
        if (!collider) continue;
        // The shape tag makes the static_cast valid, and the centre and radius computed here serve
        // both the bounds and the later sphere tests.
        if (collider->shape_ == Collider::Shape::Sphere) {
            auto* s = static_cast<SphereCollider*>(collider);
            const Vec3 center = s->world_center();
            const float radius = s->world_radius();
            volumes_.push_back({s, shapes::sphere_bounds(center, radius), true, center, radius});
        } else {
            volumes_.push_back({collider, collider->world_bounds(), false, Vec3(0.0f), 0.0f});
        }
    }
}

// Pairs (i < j) of volumes that touch, at least one a trigger, on different objects,
// ordered by creation. Sort and sweep along z, the track direction.
void Physics::find_touching_pairs() {
    const std::vector<Volume>& v = volumes_;
    // Ordered by the start along z, ties by creation: what a stable sort gives.
    const auto before = [&](std::size_t a, std::size_t b) {
        const float za = v[a].bounds.min.z, zb = v[b].bounds.min.z;
        // The index breaks ties, so no two volumes compare equal and both sorts below give the
        // same order.
        return za < zb || (za == zb && a < b);
    };
    if (colliders_changed_ || by_z_.size() != v.size()) {
        by_z_.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) by_z_[i] = i;
        std::sort(by_z_.begin(), by_z_.end(), before);
        colliders_changed_ = false;
    } else {
        // Last frame's order: things move little between frames, so an insertion sort
        // has little to do.
        for (std::size_t i = 1; i < by_z_.size(); ++i) {
            const std::size_t x = by_z_[i];
            std::size_t j = i;
            for (; j > 0 && before(x, by_z_[j - 1]); --j) by_z_[j] = by_z_[j - 1];
            by_z_[j] = x;
        }
    }
    pairs_.clear();
    for (std::size_t p = 0; p < by_z_.size(); ++p) {
        const Volume& a = v[by_z_[p]];
        // Starts are ascending, so the first volume that begins past a's end rules out all later
        // ones. If a spans z 0 to 2 and the others start at 1 and 3, only the first is tested.
        for (std::size_t q = p + 1; q < by_z_.size() && v[by_z_[q]].bounds.min.z <= a.bounds.max.z;
             ++q) {
            const Volume& b = v[by_z_[q]];
            if (!a.collider->is_trigger && !b.collider->is_trigger) continue;
            if (&a.collider->object() == &b.collider->object()) continue;
            // The smaller index goes first, so a pair has the same form whichever volume comes
            // first along z.
            if (touch(a, b)) pairs_.emplace_back(std::minmax(by_z_[p], by_z_[q]));
        }
    }
    // Brings the pairs from sweep order back to creation order, which is the order in which
    // contacts are reported.
    std::sort(pairs_.begin(), pairs_.end());
}

void Physics::step(World& /*world*/, const Time& time) {
    // A copy: a body's move or a report may enable or disable components.
    colliders_.close_gaps();
    bodies_.close_gaps();
    moving_ = bodies_.items;
    move_bodies(moving_, gravity, time.delta);

    collect_volumes();
    find_touching_pairs();
    const std::vector<Volume>& volumes = volumes_;
    now_touching_.clear();
    fresh_.clear();
    for (auto [i, j] : pairs_) {
        const Contact key{volumes[i].collider, volumes[j].collider};
        now_touching_.push_back(key);
        // `touching_` still holds the previous step's contacts here. If A-B was in it and now A-B
        // and A-C touch, only A-C is fresh.
        if (!std::binary_search(touching_.begin(), touching_.end(), key))
            fresh_.emplace_back(volumes[i].collider, volumes[j].collider);
    }
    // The pairs came in creation order, but the binary search compares addresses.
    std::sort(now_touching_.begin(), now_touching_.end());
    // Must precede the callbacks: a collider disabled by one calls `forget`, which has to edit the
    // new list.
    touching_.swap(now_touching_);

    // Callbacks may switch off, destroy or create colliders: a pair is reported only while
    // both of its colliders are still live, so a volume switched off by an earlier report
    // touches nothing more this frame. A contact that has begun reaches both objects.
    for (const auto& [a, b] : fresh_) {
        if (!live(a) || !live(b)) continue;
        report(a, b, listeners_);
        report(b, a, listeners_);
    }
}

void Physics::forget(const Collider& collider) {
    // Erasing keeps the remaining contacts sorted, as the binary search in the step requires.
    std::erase_if(touching_, [&](const auto& pair) {
        return pair.first == &collider || pair.second == &collider;
    });
}

}  // namespace engine
