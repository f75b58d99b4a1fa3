// Trigger contacts, rigid bodies and ray casts, driven through whole engine frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

using namespace engine;

// Writes "<own object> <- <other object>" for every contact reported to it.
class ContactLog : public Component {
  public:
    // Owned by the fixture and used unchecked, so it must be set before the first contact; listen
    // does that.
    std::vector<std::string>* log = nullptr;
    // Optional reaction, run after the line is written, so the entry stays even when the reaction
    // destroys the other object.
    std::function<void(Collider&)> then;
    void on_trigger_enter(Collider& other) override {
        log->push_back(name() + " <- " + other.name());
        if (then) then(other);
    }
};

class PhysicsTest : public testing_support::EngineTest {
  protected:
    // Shared by all listeners, so its lines show the order of reports across objects, not just
    // within one.
    std::vector<std::string> log;

    // A trigger of edge 1 unless told otherwise. A contact needs at least one trigger, so the
    // default box pairs with the solid sphere below.
    GameObject& box(const std::string& name, Vec3 position, bool trigger = true,
                    Vec3 size = Vec3(1)) {
        GameObject& o = world().create(name);
        o.set_position(position);
        auto& c = o.add_component<BoxCollider>();
        c.is_trigger = trigger;
        c.size = size;
        listen(o);
        return o;
    }
    GameObject& sphere(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject& o = world().create(name);
        o.set_position(position);
        o.add_component<SphereCollider>().radius = radius;
        o.get_component<SphereCollider>()->is_trigger = false;
        listen(o);
        return o;
    }
    // May be called again for an object that already listens; each listener then writes its own
    // line.
    ContactLog& listen(GameObject& o) {
        auto& l = o.add_component<ContactLog>();
        l.log = &log;
        return l;
    }
    // Hands over the lines and leaves the log empty, so each check sees only what came since the
    // last one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, ReportsEachNewContactOnceToBothObjectsAndAgainAfterLeaving) {
    box("gate", {0, 0, 5});
    GameObject& player = sphere("player", {0, 0, 0});
    frames(1);
    EXPECT_EQ(take(), Log{});

    // The gate spans z 4.5 to 5.5 and the player now reaches from 4.3 to 5.3, so they overlap.
    player.set_position({0, 0, 4.8f});
    frames(1);
    EXPECT_EQ(take(), (Log{"gate <- player", "player <- gate"}));  // first-created side first
    EXPECT_EQ(eng().physics.contacts(), 1u);
    // A contact that merely lasts is not reported again.
    frames(3);
    EXPECT_EQ(take(), Log{});

    // Leaving writes no line; it only forgets the contact, so that the return below counts as new.
    player.set_position({0, 0, 10});
    frames(1);
    EXPECT_EQ(eng().physics.contacts(), 0u);
    player.set_position({0, 0, 5});
    frames(1);
    EXPECT_EQ(take(), (Log{"gate <- player", "player <- gate"}));
}

TEST_F(PhysicsTest, SweepFindsEveryVolumeAlongALongTrack) {
    // A long collider first in z order, then many short ones: each touch is found exactly once.
    // The player is the trigger here, so the solid pieces never pair among themselves.
    box("track", {0, 0, 100}, false, {1, 1, 200});
    box("bridge", {20, 0, 100}, false, {1, 1, 200});
    // The coins sit at z = 1, 3, ... 199, each 1 deep, all inside the track's span of 0 to 200.
    for (int i = 0; i < 100; ++i) box("coin" + std::to_string(i), {0, 0, 2.0f * i + 1.0f}, false);
    // These share the z range but stand at x = 5, out of the player's reach, so nearness in z
    // alone must not count.
    for (int i = 0; i < 50; ++i) box("wall" + std::to_string(i), {5, 0, 4.0f * i}, false);
    GameObject& player = sphere("player", {0, 0, -5}, 0.3f);
    player.get_component<Collider>()->is_trigger = true;
    player.get_component<ContactLog>()->set_enabled(false);  // count on the pieces' side only
    // A step of 0.25 is far less than a coin's depth, so the player cannot jump over one.
    for (float z = -5; z < 205; z += 0.25f) {
        player.set_position({0, 0, z});
        frames(1);
    }
    // The track comes first: its face at z = 0 is touched from -0.3 on, the first coin's face at
    // 0.5 only from 0.2.
    Log expected{"track <- player"};
    for (int i = 0; i < 100; ++i) expected.push_back("coin" + std::to_string(i) + " <- player");
    EXPECT_EQ(take(), expected);
    // Onto the bridge half way: many pieces lie between it and the player in z order.
    player.set_position({20, 0, 150});
    frames(1);
    EXPECT_EQ(take(), Log{"bridge <- player"});
}

// Gate and player start in the same place, so they would touch; each case then takes away one
// condition.
TEST_F(PhysicsTest, NoContactWithoutALiveTriggerOnAnotherObject) {
    struct Case {
        const char* what;
        std::function<void(GameObject& gate, GameObject& player)> setup;
    };
    const Case cases[] = {
        {"collider disabled",
         [](GameObject& g, GameObject&) { g.get_component<Collider>()->set_enabled(false); }},
        {"object inactive", [](GameObject& g, GameObject&) { g.set_active(false); }},
        {"parent inactive",
         [](GameObject& g, GameObject&) {
             // The parent stays in the world after its case, but it has no collider and cannot
             // disturb the next one.
             GameObject& parent = g.world().create("parent");
             g.set_parent(&parent);
             parent.set_active(false);
         }},
        {"neither a trigger",
         [](GameObject& g, GameObject&) { g.get_component<Collider>()->is_trigger = false; }},
        {"same object",
         [](GameObject& g, GameObject& p) {
             // The gate now holds a trigger and a solid collider that overlap. The player is moved
             // away so that this pair is the only candidate.
             g.add_component<SphereCollider>().is_trigger = false;
             p.set_position({0, 0, 50});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& gate = box("gate", {0, 0, 0});
        GameObject& player = sphere("player", {0, 0, 0});
        c.setup(gate, player);
        frames(2);
        EXPECT_EQ(take(), Log{});
        EXPECT_EQ(eng().physics.contacts(), 0u);
        // Both go before the next case, whose objects take the same names and places.
        world().destroy_immediate(gate);
        world().destroy_immediate(player);
    }
}

TEST_F(PhysicsTest, DisabledVolumeReportsAgainOnceEnabledWhileTouching) {
    GameObject& gate = box("gate", {0, 0, 0});
    sphere("player", {0, 0, 0});
    frames(1);
    EXPECT_EQ(take().size(), 2u);
    gate.get_component<Collider>()->set_enabled(false);
    EXPECT_EQ(eng().physics.contacts(), 0u);  // forgotten at once
    frames(1);
    gate.get_component<Collider>()->set_enabled(true);
    // Nothing has moved; switching the collider off dropped the contact, so the same overlap
    // counts as new and both sides hear of it.
    frames(1);
    EXPECT_EQ(take(), (Log{"gate <- player", "player <- gate"}));
}

TEST_F(PhysicsTest, VolumeSwitchedOffByItsReportReportsNoOtherPair) {
    GameObject& gate = box("gate", {0, 0, 0});
    // The two spheres also overlap each other, but neither is a trigger, so they add no lines.
    sphere("a", {0, 0, 0.2f});
    sphere("b", {0, 0, -0.2f});
    gate.get_component<ContactLog>()->then = [&](Collider&) {
        gate.get_component<Collider>()->set_enabled(false);
    };
    // The second frame shows that the pair with b is dropped, not merely delayed.
    frames(2);
    // The begun contact still reaches a; the gate is off before its pair with b comes up.
    EXPECT_EQ(take(), (Log{"gate <- a", "a <- gate"}));
    EXPECT_EQ(eng().physics.contacts(), 0u);
}

TEST_F(PhysicsTest, ReportMayDestroyTheOtherObjectOrCreateVolumes) {
    // Created first, so the player hears of each coin before the coin hears of the player.
    GameObject& player = sphere("player", {0, 0, 0});
    // The two coins overlap each other as well, but both are destroyed before that pair could be
    // reported.
    box("coin1", {0, 0, 0.3f});
    box("coin2", {0, 0, -0.3f});
    player.get_component<ContactLog>()->then = [&](Collider& other) {
        // The new box overlaps the player at once, yet its contact is reported only in the next
        // frame.
        if (other.name() == "coin1") box("spawned", {0, 0, 0});
        // Destroys the object whose contact is being reported, so the rest of that report must be
        // dropped.
        if (other.name() != "spawned") world().destroy_immediate(other.object());
    };
    listen(player);  // a second listener, after the one that destroys
    frames(1);
    // Once a coin is gone nobody else hears of it: neither the coin nor the second listener.
    EXPECT_EQ(take(), (Log{"player <- coin1", "player <- coin2"}));
    frames(1);
    // The player has two listeners and so writes two lines; the box survives, so its own side is
    // told too.
    EXPECT_EQ(take(), (Log{"player <- spawned", "player <- spawned", "spawned <- player"}));
}

// Boxes against spheres are exact while the box is unturned; a turned box counts as its
// world-aligned bounds. At (1.2, 0, 1.2) the sphere is about 1.70 from the centre, beyond the 1 +
// 0.5 a true turned box would reach, yet inside the bounds of half-width 1.41. At x = 1.95 it is
// past 1.41 + 0.5 as well.
TEST_F(PhysicsTest, ShapesOverlapAsDocumented) {
    struct Case {
        const char* what;
        Quat box_turn;
        Vec3 sphere_at;
        float sphere_scale;
        // Touching at exactly the reach counts: 1.5 is 1 + 0.5. At (1.4, 1.4) the edge is 0.57
        // away, more than the radius, but at (1.3, 1.3) it is 0.42. At (1.3, 1.3, 1.3) the corner
        // is 0.52 away.
        bool touching;
    };
    // Unit box (half 1) at the origin, sphere of radius 0.5.
    const Case cases[] = {
        {"beside a face", kIdentity, {1.5f, 0, 0}, 1, true},
        {"just off a face", kIdentity, {1.51f, 0, 0}, 1, false},
        {"off an edge, bounds overlap", kIdentity, {1.4f, 1.4f, 0}, 1, false},
        {"at an edge", kIdentity, {1.3f, 1.3f, 0}, 1, true},
        {"off a corner", kIdentity, {1.3f, 1.3f, 1.3f}, 1, false},
        {"scaled sphere", kIdentity, {1.9f, 0, 0}, 2, true},
        {"turned box: its world-aligned bounds", angle_axis(45, kUp), {1.2f, 0, 1.2f}, 1, true},
        {"turned box, beyond its bounds", angle_axis(45, kUp), {1.95f, 0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& b = box("box", {0, 0, 0}, true, Vec3(2));
        b.set_rotation(c.box_turn);
        GameObject& s = sphere("sphere", c.sphere_at);
        // The scale multiplies the radius: 0.5 * 2 = 1, so the sphere at 1.9 reaches the box's
        // face at 1.
        s.set_local_scale(Vec3(c.sphere_scale));
        frames(1);
        EXPECT_EQ(eng().physics.contacts(), c.touching ? 1u : 0u);
        world().destroy_immediate(b);
        world().destroy_immediate(s);
        // Empties the log; this test looks only at the number of contacts.
        take();
    }
    // Spheres against spheres are exact too: diagonal distance 1.0 vs 0.99.
    for (float d : {0.99f, 1.01f}) {
        GameObject& a = sphere("a", {0, 0, 0});
        // The helper makes spheres solid, and two solid ones would never pair.
        a.get_component<Collider>()->is_trigger = true;
        // The same offset on all three axes gives a distance of d. The radii add up to 1, so 0.99
        // touches and 1.01 does not, although the bounds overlap both times.
        GameObject& b = sphere("b", Vec3(d / std::sqrt(3.0f)));
        frames(1);
        EXPECT_EQ(eng().physics.contacts(), d < 1 ? 1u : 0u) << d;
        world().destroy_immediate(a);
        world().destroy_immediate(b);
    }
}

TEST_F(PhysicsTest, ScreenCentreRayHitsTheNearestBoxOnTheMaskedLayer) {
    GameObject& cam = world().create("camera");
    cam.set_position({0, 1, -10});
    cam.set_rotation(angle_axis(90, kUp));  // looks along +x
    auto& camera = cam.add_component<Camera>();
    const Vec2 screen{540, 960};
    const Ray ray = screen_point_to_ray(camera, screen * 0.5f, screen);
    EXPECT_NEAR(glm::distance(ray.direction, kRight), 0.0f, 1e-5f);

    // All three boxes lie on the ray. The far one is made before the near one, so taking the first
    // match instead of the nearest would fail.
    box("other layer", {3, 1, -10}).set_layer(9);
    box("far", {12, 1, -10}).set_layer(8);
    box("near", {6, 1, -10}).set_layer(8);
    const auto hit = eng().physics.raycast(world(), ray, layer_mask(8));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), "near");
    // The near box is centred at x = 6 with half-width 0.5, so its face is at 5.5.
    EXPECT_NEAR(hit->point.x, 5.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(ray.origin + ray.direction * hit->distance, hit->point), 0.0f, 1e-4f);
    EXPECT_FALSE(eng().physics.raycast(world(), ray, layer_mask(3)).has_value());
    // With every layer allowed, the box at x = 3 is the nearest.
    EXPECT_EQ(eng().physics.raycast(world(), ray, ~0)->collider->name(), "other layer");

    // The top-left corner: left and up by half the vertical and horizontal view.
    const Ray corner = screen_point_to_ray(camera, {0, 0}, screen);
    // Half of a 60 degree vertical view. The horizontal half is narrower by the screen's ratio,
    // 540 / 960.
    const float t = std::tan(glm::radians(30.0f));
    // Turned back into the camera's own axes, where forward is +z, so the expected direction does
    // not depend on how the camera is turned.
    const Vec3 seen = glm::inverse(cam.rotation()) * corner.direction;
    EXPECT_NEAR(glm::distance(seen, glm::normalize(Vec3(-t * 540 / 960, t, 1))), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, RayCastsHitShapesExactly) {
    enum Shape { Box, Sphere, Plane };
    struct Case {
        const char* what;
        Shape shape;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Ray ray;
        float distance;  // < 0: no hit
    };
    // Away from the plane's centre, so its size matters: at full scale the point (1, 1) is on the
    // plane, at a tenth of it the plane ends before that.
    const Ray down{{1, 10, 1}, {0, -1, 0}};
    // Starts at the origin, so shapes placed there are cast at from inside and must give no hit.
    const Ray along_z{{0, 0, 0}, {0, 0, 1}};
    const Case cases[] = {
        {"box", Box, {0, 0, 5}, kIdentity, Vec3(1), along_z, 4.5f},
        {"turned box, as turned",
         Box,
         {0, 0, 5},
         angle_axis(45, kUp),
         Vec3(1),
         along_z,
         5 - std::sqrt(0.5f)},
        {"scaled box", Box, {0, 0, 5}, kIdentity, {1, 1, 4}, along_z, 3.0f},
        {"box beside the ray", Box, {0.6f, 0, 5}, kIdentity, Vec3(1), along_z, -1},
        {"box behind", Box, {0, 0, -5}, kIdentity, Vec3(1), along_z, -1},
        {"from inside a box", Box, {0, 0, 0}, kIdentity, Vec3(1), along_z, -1},
        {"sphere", Sphere, {0, 0, 5}, kIdentity, Vec3(2), along_z, 4.0f},
        {"from inside a sphere", Sphere, {0, 0, 0}, kIdentity, Vec3(1), along_z, -1},
        {"plane", Plane, {0, 0, 0}, kIdentity, Vec3(1), down, 10.0f},
        {"scaled plane, off its square", Plane, {0, 0, 0}, kIdentity, Vec3(0.1f), down, -1},
        {"plane behind the ray", Plane, {0, 20, 0}, kIdentity, Vec3(1), down, -1},
        {"plane seen from below",
         Plane,
         {0, 0, 0},
         kIdentity,
         Vec3(1),
         {{1, -10, 1}, {0, 1, 0}},
         10.0f},
        {"standing plane", Plane, {0, 0, 5}, angle_axis(-90, kRight), Vec3(1), along_z, 5.0f},
        {"plane edge on", Plane, {0, 0, 5}, kIdentity, Vec3(1), along_z, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = world().create(c.what);
        o.set_position(c.position);
        o.set_rotation(c.rotation);
        o.set_local_scale(c.scale);
        // The default box has half-width 0.5 and the sphere radius 0.5, both scaled by the object.
        // Scale 4 along z puts the box's face at 5 - 2 = 3, scale 2 puts the sphere's at 5 - 1 =
        // 4, and the box turned by 45 degrees shows its edge at 5 - 0.71.
        if (c.shape == Box) o.add_component<BoxCollider>();
        if (c.shape == Sphere) o.add_component<SphereCollider>();
        if (c.shape == Plane) o.add_component<PlaneCollider>();
        const auto hit = eng().physics.raycast(world(), c.ray, ~0);
        if (c.distance < 0) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
            // Compared with the expected distance rather than the reported one, so point and
            // distance are checked separately.
            EXPECT_NEAR(glm::distance(hit->point, c.ray.origin + c.ray.direction * c.distance), 0,
                        1e-4f);
        }
        // Many cases use the same place, so a shape left behind would be hit by the next ray.
        world().destroy_immediate(o);
    }
}

TEST_F(PhysicsTest, BodiesFallAndForcesPush) {
    auto body = [&](const char* name) -> Rigidbody& {
        return world().create(name).add_component<Rigidbody>();
    };
    Rigidbody& falling = body("falling");
    Rigidbody& pushed = body("pushed");
    pushed.use_gravity = false;
    pushed.mass = 2;
    // A plain force acts over a fixed step of 0.02, whatever the frame length, and changes the
    // velocity at the call itself.
    pushed.add_force({0, 0, 10});  // 10 / 2 * 0.02
    EXPECT_NEAR(pushed.velocity.z, 0.1f, 1e-6f);
    pushed.add_force({0, 0, 10}, ForceMode::Impulse);  // 10 / 2
    EXPECT_NEAR(pushed.velocity.z, 5.1f, 1e-5f);
    Rigidbody& kinematic = body("kinematic");
    // A kinematic body keeps the velocity it is given but is not moved by it, as the position
    // check at the end shows.
    kinematic.is_kinematic = true;
    kinematic.velocity = {1, 1, 1};
    Rigidbody& off = body("off");
    off.set_enabled(false);
    Rigidbody& massless = body("massless");
    massless.mass = 0;
    massless.use_gravity = false;
    massless.add_force({1, 0, 0}, ForceMode::Impulse);  // would be infinite: ignored
    EXPECT_EQ(massless.velocity, Vec3(0));

    // 60 frames of 1/60 make one second, so the pushed body at speed 5.1 ends at z = 5.1. The
    // falling one ends near -4.99 rather than -4.905, because each frame moves it with the already
    // increased speed.
    const int n = 60;
    const float dt = 1.0f / 60;
    frames(n, dt);
    // Velocity steps before position each frame: y = -g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(falling.object().position().y, -9.81f * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(pushed.object().position().z, 5.1f, 1e-3f);
    EXPECT_EQ(kinematic.object().position(), Vec3(0));
    EXPECT_EQ(off.object().position(), Vec3(0));
}

TEST_F(PhysicsTest, Body2DTurnsCounterClockwiseAboutWorldZ) {
    GameObject& o = world().create("wheel");
    // A start turned about another axis tells world z from the object's own z: the expected turn
    // is applied on the left of the start rotation.
    const Quat start = angle_axis(30, kUp);
    o.set_rotation(start);
    o.add_component<Rigidbody2D>().angular_velocity = 90;
    o.add_component<Rigidbody>().use_gravity = false;  // a 3D body beside it moves nothing here
    // 30 frames of 1/30 make one second, a quarter turn at 90 degrees per second.
    frames(30, 1.0f / 30);
    EXPECT_NEAR(angle_between(o.rotation(), angle_axis(90, kForward) * start), 0.0f, 0.05f);
    EXPECT_EQ(o.position(), Vec3(0));

    GameObject& flat = world().create("flat");
    flat.add_component<Rigidbody2D>().angular_velocity = 90;
    frames(30, 1.0f / 30);
    EXPECT_NEAR(glm::distance(flat.right(), kUp), 0.0f, 1e-3f);  // x turns towards y
}

}  // namespace
