// Objects, lifecycle, finding and destroying.
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Most tests here attach this component, drive the world through activation, destruction or
// frames, and read its counters to see which hooks ran and how often. The others check handles,
// lookups, poses and scene loads directly. Many checks sit between two frames on purpose, because
// some effects are immediate and others wait for the frame to end or the next one to begin.
struct Counter : engine::Component {
    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, destroys = 0;
    // Stays -1 until awake() runs, then holds what `value` was at that moment. This tells a field
    // set before waking from one set after.
    int seen_value = -1;
    int value = 0;
    void awake() override {
        ++awakes;
        seen_value = value;
    }
    void on_enable() override { ++enables; }
    void on_disable() override { ++disables; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void on_destroy() override { ++destroys; }
};

class WorldTest : public EngineTest {};

TEST_F(WorldTest, BuildersSetFieldsBeforeAwakeButRuntimeAddsWakeAtOnce) {
    engine::Prefab prefab{"thing", [](engine::World& w) -> engine::GameObject& {
                              auto& o = w.create("thing");
                              // Inside a builder, waking is held back until the build is done, so
                              // awake() sees 7. Outside one, add_component wakes the component
                              // before it returns, and a field set on the result comes too late
                              // for awake().
                              o.add_component<Counter>().value = 7;
                              return o;
                          }};
    auto& copy = world().instantiate(prefab);
    EXPECT_EQ(copy.get_component<Counter>()->seen_value, 7);

    auto& loose = world().create("loose").add_component<Counter>();
    EXPECT_EQ(loose.awakes, 1);
    EXPECT_EQ(loose.seen_value, 0);
}

TEST_F(WorldTest, ActivationRunsHooksAndInactiveObjectsDoNotUpdate) {
    auto& parent = world().create("parent");
    auto& child = world().create("child", &parent);
    auto& c = child.add_component<Counter>();
    frames(2);
    EXPECT_EQ(c.starts, 1);
    // The first frame runs both start and update, so two frames give two updates.
    EXPECT_EQ(c.updates, 2);

    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    // The child's own flag is untouched; only the combined state changes. That is how it comes
    // back when the parent does.
    EXPECT_TRUE(child.active_self());
    EXPECT_EQ(c.disables, 1);
    frames(3);
    EXPECT_EQ(c.updates, 2);

    parent.set_active(true);
    // The first enable came when the component was added, the second comes from the parent's
    // return. awake() isn't repeated.
    EXPECT_EQ(c.enables, 2);
    EXPECT_EQ(c.awakes, 1);
    frames(1);
    EXPECT_EQ(c.starts, 1) << "start runs once in a component's life";
    EXPECT_EQ(c.updates, 3);

    c.set_enabled(false);
    frames(1);
    EXPECT_EQ(c.updates, 3);
}

TEST_F(WorldTest, ComponentOnAnInactiveObjectWakesWhenActivated) {
    auto& o = world().create("sleeper");
    // Has to come before the component is added, or it would wake at once.
    o.set_active(false);
    auto& c = o.add_component<Counter>();
    EXPECT_EQ(c.awakes, 0);
    o.set_active(true);
    EXPECT_EQ(c.awakes, 1);
    EXPECT_EQ(c.enables, 1);
}

TEST_F(WorldTest, FindByNameTagAndTypeSeesOnlyActiveObjects) {
    auto& a = world().create("holder");
    a.set_tag("Player");
    a.add_component<Counter>();
    EXPECT_EQ(world().find("holder"), &a);
    EXPECT_EQ(world().find_with_tag("Player"), &a);
    EXPECT_NE(world().find_component<Counter>(), nullptr);
    a.set_active(false);
    EXPECT_EQ(world().find("holder"), nullptr);
    EXPECT_EQ(world().find_component<Counter>(), nullptr);
}

TEST_F(WorldTest, DestroyedObjectsReadAsEmptyThroughEveryHandle) {
    auto& parent = world().create("parent");
    auto& child = world().create("child", &parent);
    auto& counter = child.add_component<Counter>();
    engine::ObjectRef parent_ref = parent;
    engine::ObjectRef child_ref = child;
    engine::Ref<Counter> counter_ref = counter;

    world().destroy_immediate(parent);
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref) << "children go with their parent";
    EXPECT_FALSE(counter_ref);
    // `counter` is a plain reference to a destroyed component. It may be read here only because
    // the memory is kept until the end of the frame, so these checks must come before the next
    // frames() call.
    EXPECT_EQ(counter.disables, 1);
    EXPECT_EQ(counter.destroys, 1);
    EXPECT_EQ(world().find("child"), nullptr);
    frames(2);  // memory freed at the end of the frame; handles stay empty
    EXPECT_FALSE(child_ref);
}

TEST_F(WorldTest, EndOfFrameAndDelayedDestroyHappenOnTime) {
    auto& soon = world().create("soon");
    auto& later = world().create("later");
    engine::ObjectRef soon_ref = soon, later_ref = later;
    world().destroy(soon);
    world().destroy(later, 0.5f);
    EXPECT_TRUE(soon_ref) << "destroy() waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(soon_ref);
    EXPECT_TRUE(later_ref);
    // With the frame already run, this brings the time to one step short of 0.5 s, so the object
    // must still be there. The two frames after it pass the mark with a step to spare for
    // rounding.
    run_for(0.5f - 2 * kStep);
    EXPECT_TRUE(later_ref);
    frames(2);
    EXPECT_FALSE(later_ref);
}

TEST_F(WorldTest, DestroyDuringUpdateIsSafeForLaterComponents) {
    struct Killer : engine::Component {
        engine::ObjectRef victim;
        void update() override {
            if (auto* v = victim.get()) world().destroy_immediate(*v);
        }
    };
    struct Witness : engine::Component {
        // Points to a counter owned by the test, which can still be read after the component has
        // been freed.
        int* updates = nullptr;
        void update() override { ++*updates; }
    };
    int victim_updates = 0;
    // Created before the victim so that its update runs first. From the second frame on, its
    // handle is empty and it does nothing.
    auto& killer = world().create("killer").add_component<Killer>();
    auto& victim = world().create("victim");
    victim.add_component<Witness>().updates = &victim_updates;
    killer.victim = victim;
    frames(3);  // the victim's update comes after the killer's: it must never run
    EXPECT_EQ(victim_updates, 0);
    EXPECT_EQ(world().find("victim"), nullptr);
}

TEST_F(WorldTest, WorldPoseFollowsParentsAndSetParentKeepsIt) {
    auto& parent = world().create("parent");
    parent.set_local_position({10, 0, 0});
    parent.set_local_rotation(engine::euler(0, 90, 0));
    auto& child = world().create("child", &parent);
    child.set_local_position({0, 0, 1});
    const engine::Vec3 p = child.position();
    // The parent's quarter turn about y carries the child's local +z onto world +x, so the child
    // lands at 10 + 1 = 11.
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    // The `true` keeps the world pose, so the local position has to change from (0, 0, 1) to about
    // (11, 0, 0). Without it the child would jump to its old local values.
    child.set_parent(nullptr, true);
    EXPECT_NEAR(child.position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(engine::angle_between(child.rotation(), engine::euler(0, 90, 0)), 0.0f, 1e-3f);
}

TEST_F(WorldTest, SurvivorsOutliveSceneLoads) {
    eng().scenes.add(0, "A", [](engine::World& w) { w.create("in A"); });
    eng().scenes.add(1, "B", [](engine::World& w) { w.create("in B"); });
    eng().scenes.load_now(world(), 0);
    // Created while scene A is loaded, so it would go with A if it weren't marked to stay.
    auto& keeper = world().create("keeper");
    world().dont_destroy_on_load(keeper);
    eng().scenes.load(1);
    EXPECT_NE(world().find("in A"), nullptr) << "a direct load waits for the next frame";
    frames(1);
    EXPECT_EQ(world().find("in A"), nullptr);
    EXPECT_NE(world().find("in B"), nullptr);
    EXPECT_NE(world().find("keeper"), nullptr);
}

}  // namespace
