// The frame's order is a contract the game relies on (see engine.h).
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Writes down each engine hook as it runs and compares the list with the expected order, from
// building an object to destroying it. Recorder notes its own hooks and also the routine, tween
// and drag callback it sets up in start. All of them go through note to this pointer, which the
// fixture aims at its own vector and resets when it is destroyed. The first test empties the list
// between stages, so each comparison covers one stage alone.
std::vector<std::string>* g_events = nullptr;
void note(std::string what) {
    if (g_events) g_events->push_back(std::move(what));  // none while the fixture goes
}

class Recorder : public engine::Component {
  public:
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override {
        note("start");
        start_routine(Loop());
        // The long duration keeps the tween running through the whole test, so it adds one entry
        // in each frame.
        engine::tween::value(&object(), 0, 1, 100.0f, [](float) { note("tween"); });
        engine::gestures().on_drag([](const engine::Gesture&) { note("gesture"); });
    }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void on_trigger_enter(engine::Collider&) override { note("trigger"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

  private:
    engine::Routine Loop() {
        for (;;) {
            // Waiting comes before noting, so starting the routine adds no entry in that frame.
            co_await engine::next_frame();
            note("routine");
        }
    }
};

class FrameOrderTest : public EngineTest {
  protected:
    // Members are built before the constructor's body runs, so the vector exists when its address
    // is taken.
    FrameOrderTest() { g_events = &events; }
    ~FrameOrderTest() override { g_events = nullptr; }  // the engine goes after `events`
    std::vector<std::string> events;
};

TEST_F(FrameOrderTest, HooksRunInTheDocumentedOrder) {
    engine::GameObject* a = nullptr;
    {
        engine::World::BuildScope build(world());
        a = &world().create("a");
        a->add_component<Recorder>();
        a->add_component<engine::BoxCollider>();
        EXPECT_TRUE(events.empty()) << "hooks wait until the build is complete";
    }
    EXPECT_EQ(events, (std::vector<std::string>{"awake", "enable"}));
    events.clear();

    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "tween", "late"}))
        << "start comes before the first update; a tween made before step 8 advances in it; "
           "the routine waits for the next frame";
    events.clear();

    world().create("b").add_component<engine::BoxCollider>();  // overlaps a: a contact
    // A held pointer reports a drag even without movement, which is what brings "gesture" into the
    // next frame.
    eng().input.feed_down({10, 10});
    frames(1);
    // No second "start" appears: it ran once, in the frame before.
    EXPECT_EQ(events, (std::vector<std::string>{"trigger", "gesture", "update", "routine", "tween",
                                                "late"}));
    events.clear();

    // Destruction is put off to the end of the frame, so other hooks may still run first and only
    // the last two entries are compared.
    world().destroy(*a);
    frames(1);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "disable");
    EXPECT_EQ(events.back(), "destroy") << "end-of-frame destruction runs last";
}

// Builds, in its start, an object that overlaps a volume already there (the way a level
// director builds the level with the character standing on its first trigger).
class Director : public engine::Component {
  public:
    void start() override {
        engine::GameObject& o = world().create("built");
        o.add_component<Recorder>();
        o.add_component<engine::BoxCollider>();
    }
};

TEST_F(FrameOrderTest, WhatAStartBuildsStartsBeforeItsFirstContact) {
    world().create("volume").add_component<engine::BoxCollider>();
    world().create("director").add_component<Director>();
    frames(1);
    // Stops the test before the range below could reach past the end of a shorter list.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{"awake", "enable", "start", "trigger"}))
        << "the built component starts in the same step 3, before physics reports to it";
}

}  // namespace
