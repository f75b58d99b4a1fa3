// Update and late-update passes over only the components that have the hook, and first
// frames that start or destroy many components.
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Components append their hook and object name to this log, and the tests compare it after each
// frame to see which hooks ran and in what order. A second group of components checks the
// first-frame starts when one start destroys objects still waiting for theirs. The log is global,
// so it has to be cleared before each test.
std::vector<std::string> g_calls;

struct Updater : engine::Component {
    void update() override { g_calls.push_back("update " + name()); }
};
struct InheritsUpdate : Updater {};  // the hook comes from a base between it and Component
struct LateOnly : engine::Component {
    void late_update() override { g_calls.push_back("late " + name()); }
};
struct NoHooks : engine::Component {};

class UpdateListTest : public EngineTest {
  protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(UpdateListTest, HooksRunInCreationOrderWhereverTheyAreDeclared) {
    world().create("a").add_component<Updater>();
    world().create("b").add_component<NoHooks>();
    world().create("c").add_component<LateOnly>();
    world().create("d").add_component<InheritsUpdate>();
    // Adding the component wakes it, but its start and update wait for a frame. Disabling it now
    // means the first frame passes it by.
    auto& off = world().create("e").add_component<Updater>();
    off.set_enabled(false);
    frames(1);
    // "late c" comes last although c was created before d, because all updates finish before the
    // late pass begins.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update a", "update d", "late c"}));
    g_calls.clear();
    off.set_enabled(true);  // starts and updates from the next frame on
    world().destroy_immediate(*world().find("a"));
    frames(1);
    // Being enabled late doesn't change the order rule: e runs after d, its place by creation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update d", "update e", "late c"}));
}

struct Culler : engine::Component {
    // Must be set before the first frame, because start() follows it without a null check.
    std::vector<engine::GameObject*>* victims = nullptr;
    void start() override {
        for (engine::GameObject* v : *victims) world().destroy_immediate(*v);
    }
};
struct Starter : engine::Component {
    int starts = 0;
    void start() override { ++starts; }
};

TEST_F(UpdateListTest, AStartThatDestroysLaterComponentsSkipsTheirStarts) {
    std::vector<engine::GameObject*> victims;
    // Created first so that it starts first, while all 2000 starters are still waiting.
    auto& culler = world().create("culler").add_component<Culler>();
    culler.victims = &victims;
    std::vector<engine::Ref<Starter>> survivors;
    for (int i = 0; i < 2000; ++i) {
        auto& s = world().create("starter").add_component<Starter>();
        // Odd numbers are destroyed and even ones kept, 1000 of each, so gaps run through the
        // whole list of waiting starts. A pass that lost its place would miss a survivor or start
        // it twice.
        if (i % 2)
            victims.push_back(&s.object());
        else
            survivors.emplace_back(&s);
    }
    frames(1);
    for (auto& s : survivors) ASSERT_EQ(s->starts, 1);
    EXPECT_EQ(world().object_count(), 1u + 1000u);
}

}  // namespace
