// Scene loading: direct and in the background with activation held back.
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Registers two small scenes that can be told apart by the one object each creates, then loads
// Boot at once, so every test starts with "boot object" in the world.
class SceneTest : public EngineTest {
  protected:
    SceneTest() {
        eng().scenes.add(0, "Boot", [](engine::World& w) { w.create("boot object"); });
        eng().scenes.add(1, "GamePlay", [](engine::World& w) { w.create("runner object"); });
        // Registered before the first load so that this change is recorded too. No scene was
        // active before it, which gives the entry ">Boot" with an empty name in front.
        eng().scenes.on_active_scene_changed(
            [this](const engine::SceneInfo& from, const engine::SceneInfo& to) {
                changes.push_back(from.name + ">" + to.name);
            });
        eng().scenes.load_now(world(), 0);
    }
    std::vector<std::string> changes;
};

// While activation is held the old scene stays in the world, however many frames pass. Once it is
// allowed, a single frame swaps the objects, marks the load done and reports the change.
TEST_F(SceneTest, HeldBackgroundLoadStopsAtNinetyPercentUntilAllowed) {
    auto load = eng().scenes.load_async("GamePlay");
    ASSERT_TRUE(load);
    load->allow_scene_activation = false;
    frames(30);
    EXPECT_EQ(load->progress(), 0.9f) << "exactly 0.9, so that callers can compare with >=";
    EXPECT_FALSE(load->is_done());
    EXPECT_NE(world().find("boot object"), nullptr);

    load->allow_scene_activation = true;
    frames(1);
    EXPECT_TRUE(load->is_done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world().find("boot object"), nullptr);
    EXPECT_NE(world().find("runner object"), nullptr);
    EXPECT_EQ(eng().scenes.active().index, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{">Boot", "Boot>GamePlay"}));
}

TEST_F(SceneTest, ProgressRisesFrameByFrame) {
    auto load = eng().scenes.load_async(1);
    // Held back so that the load cannot complete and swap scenes between the two samples.
    load->allow_scene_activation = false;
    frames(1);
    const float first = load->progress();
    frames(1);
    EXPECT_GT(first, 0.0f);
    EXPECT_GT(load->progress(), first);
}

// Covers a bad index on the direct path and a bad name on the background path; each must fail and
// report one line. The frame afterwards shows that no scene change was left pending.
TEST_F(SceneTest, UnknownScenesAreReportedAndIgnored) {
    engine::clear_log_lines();
    EXPECT_FALSE(eng().scenes.load(7));
    EXPECT_EQ(eng().scenes.load_async("Nowhere"), nullptr);
    EXPECT_EQ(engine::reported_lines().size(), 2u);
    frames(1);
    EXPECT_NE(world().find("boot object"), nullptr);
}

}  // namespace
