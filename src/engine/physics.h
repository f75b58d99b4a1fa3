// physics.h - trigger volumes, rigid bodies and ray casts: just what the game needs.
//
// Colliders are components. Each frame (step 4) the physics step moves rigid bodies, turns
// 2D bodies about z, then finds pairs of enabled colliders on active objects that began to
// touch since the last frame, where at least one is a trigger, and reports the contact once
// to the components of both objects (on_trigger_enter with the other collider). A pair
// that stays in contact is not reported again; a disabled collider touches nothing.
// Boxes are tested as world-aligned boxes around their turned shape (our track pieces
// are upright); spheres exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera;
struct Time;

//------------------------------------------------------------------------------------------
// Colliders
//------------------------------------------------------------------------------------------
class Collider : public Component {
  public:
    bool is_trigger = true;
    Vec3 center{0.0f};  // local offset
    struct Bounds {
        Vec3 min, max;
    };
    virtual Bounds world_bounds() const = 0;
    void on_enable() override;   // joins the physics step
    void on_disable() override;  // leaves it and forgets its contacts

  protected:
    // Bounds of a box shape (center ± half along the object's axes), kept until the
    // object's pose or the shape changes.
    Bounds cached_box_bounds(Vec3 half) const;
    // Which of the shapes below (or a subclass of it) this is, so the step needs no casts.
    enum class Shape : std::uint8_t { Other, Box, Sphere, Plane } shape_ = Shape::Other;

  private:
    friend class Physics;
    mutable Bounds bounds_{};
    mutable Vec3 bounds_center_{0.0f}, bounds_half_{0.0f};
    mutable std::uint64_t bounds_version_ = ~std::uint64_t(0);
};

class BoxCollider : public Collider {
  public:
    BoxCollider() { shape_ = Shape::Box; }
    Vec3 size{1.0f};  // local size
    Bounds world_bounds() const override;
};

class SphereCollider : public Collider {
  public:
    SphereCollider() { shape_ = Shape::Sphere; }
    float radius = 0.5f;
    Bounds world_bounds() const override;
    Vec3 world_center() const;
    float world_radius() const;
};

class PlaneCollider : public Collider {  // a 10 x 10 plane in its local x-z, for ray casts
  public:
    PlaneCollider() {
        is_trigger = false;
        shape_ = Shape::Plane;
    }
    Bounds world_bounds() const override;
};

//------------------------------------------------------------------------------------------
// Bodies
//------------------------------------------------------------------------------------------
enum class ForceMode { Force, Impulse };  // Force acts over one 0.02 s physics step

class Rigidbody : public Component {
  public:
    void on_enable() override;
    void on_disable() override;
    float mass = 1.0f;
    bool use_gravity = true;
    bool is_kinematic = false;
    Vec3 velocity{0.0f};
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
};

class Rigidbody2D : public Component {
  public:
    void on_enable() override;
    void on_disable() override;
    float angular_velocity = 0.0f;  // degrees per second about z, counter-clockwise
};

//------------------------------------------------------------------------------------------
// Ray casts
//------------------------------------------------------------------------------------------
struct Ray {
    Vec3 origin, direction;  // direction is unit length
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

Ray screen_point_to_ray(const Camera& camera, Vec2 screen_point, Vec2 screen_size);
// Where a world point shows on the screen (pixels, y down); nullopt behind the camera.
std::optional<Vec2> world_to_screen_point(const Camera& camera, Vec3 world_point, Vec2 screen_size);

//------------------------------------------------------------------------------------------
// The system (owned by the Engine)
//------------------------------------------------------------------------------------------
class Physics {
  public:
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    static constexpr float kForceStep = 0.02f;

    void step(World& world, const Time& time);  // frame step 4
    std::optional<RaycastHit> raycast(World& world, const Ray& ray,
                                      int layer_mask) const;  // no length limit
    void forget(const Collider& collider);                    // drop its contacts
    // Live colliders and bodies, kept in creation order by their enable / disable hooks, so
    // the step never has to look through every component.
    void add(Component& c);
    void remove(Component& c);
    std::size_t contacts() const { return touching_.size(); }

    // A live collider and its shape this frame; index = creation order.
    struct Volume {
        Collider* collider;
        Collider::Bounds bounds;
        bool sphere;
        Vec3 center;
        float radius;
    };

  private:
    void collect_volumes();
    void find_touching_pairs();

    // Live components in creation order, with that order beside each, so that leaving is a
    // binary search; it leaves a hole (null) until the next step or join closes the gaps.
    template <class T>
    struct InOrder {
        std::vector<std::pair<std::uint64_t, T*>> items;
        std::size_t holes = 0;
        void add(T* c);
        void remove(const Component& c);
        void close_gaps();
    };

    using Contact = std::pair<const Collider*, const Collider*>;
    std::vector<Contact> touching_;  // sorted, for a binary search
    InOrder<Collider> colliders_;
    bool colliders_changed_ = true;  // the sweep order of the last frame no longer fits
    InOrder<Component> bodies_;      // Rigidbody and Rigidbody2D
    // Scratch of the step, kept so that a frame allocates nothing for it.
    std::vector<std::pair<std::uint64_t, Component*>> moving_;
    std::vector<Volume> volumes_;
    std::vector<std::size_t> by_z_;  // kept from frame to frame: nearly sorted already
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
    std::vector<Contact> now_touching_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> fresh_;
    std::vector<Ref<Component>> listeners_;
};

inline constexpr int layer_mask(int layer) {
    return 1 << layer;
}

}  // namespace engine
