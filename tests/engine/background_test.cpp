// The background state: no game frame runs, game time stands still, real time goes on,
// frame hooks keep running, components hear of it, and only system overlays take taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Puts the engine in the background and back, and compares what stops with what goes on. Listener
// counts updates and writes focus and pause calls to a log owned by the test, which must be set
// before the first such call because the handlers use the pointer unchecked. A frame hook collects
// real time beside it, so updates, game time and real time can be compared over the same frames.
// The second test taps one point covered by a game button and an overlay button to see which of
// them answers.
struct Listener : engine::Component {
    std::vector<std::string>* log = nullptr;
    int updates = 0;
    void update() override { ++updates; }
    void on_application_focus(bool f) override { log->push_back(f ? "focus" : "unfocus"); }
    void on_application_pause(bool p) override { log->push_back(p ? "pause" : "resume"); }
};

class BackgroundTest : public EngineTest {};

TEST_F(BackgroundTest, GameStandsStillRealTimeGoesOnHooksRunAndComponentsHearOfIt) {
    std::vector<std::string> log;
    auto& l = world().create("l").add_component<Listener>();
    l.log = &log;
    std::vector<double> hook_times;
    eng().add_frame_hook([&](double t) { hook_times.push_back(t); });
    frames(3);
    const double game = eng().time.time;
    const int updates = l.updates;
    const auto frame_no = eng().time.frame;

    eng().set_background(true);
    eng().set_background(true);  // no second notification
    frames(60);
    EXPECT_DOUBLE_EQ(eng().time.time, game);
    EXPECT_EQ(l.updates, updates);
    EXPECT_EQ(eng().time.frame, frame_no);
    // 3 frames before and 60 in the background make 63 steps of real time, and the hook ran once
    // in each.
    EXPECT_NEAR(eng().time.real_time, 63 * kStep, 1e-4);
    EXPECT_EQ(hook_times.size(), 63u);
    EXPECT_NEAR(hook_times.back(), eng().time.real_time, 1e-9) << "hooks see the frame's real time";

    eng().set_background(false);
    frames(1);
    EXPECT_EQ(l.updates, updates + 1);
    // Game time goes on from where it stopped by a single step; the 60 background frames are not
    // made up for.
    EXPECT_NEAR(eng().time.time, game + kStep, 1e-6);
    // Leaving reports focus before pause and returning reports them in reverse, once each.
    EXPECT_EQ(log, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));
}

TEST_F(BackgroundTest, InTheBackgroundOnlySystemOverlayButtonsTakeTheTap) {
    // The listener keeps a reference to the caller's counter, so the counter must live as long as
    // the button can be tapped.
    auto make_button = [&](const char* name, bool overlay, int& clicks) {
        engine::GameObject& root = world().create(name);
        auto& canvas = root.add_component<engine::Canvas>();
        canvas.system_overlay = overlay;
        canvas.sort_order = overlay ? 10 : 0;
        root.add_component<engine::RectTransform>().stretch();
        engine::GameObject& b = world().create(std::string(name) + "Button", &root);
        b.add_component<engine::RectTransform>().size = {100, 100};
        b.add_component<engine::Image>();
        b.add_component<engine::Button>().add_listener([&clicks] { ++clicks; });
        return &b;
    };
    int game = 0, overlay = 0;
    make_button("game", false, game);
    engine::GameObject* over = make_button("overlay", true, overlay);
    frames(1);
    // Both buttons lie under this point, so only the sort order and the background state decide
    // who gets the tap.
    const engine::Vec2 centre = {270, 480};
    auto tap = [&] { tap_at(centre); };
    eng().set_background(true);
    tap();
    EXPECT_EQ(overlay, 1);
    over->set_active(false);
    tap();
    EXPECT_EQ(game, 0) << "the game's button lies under no overlay now, but the game stands still";
    eng().set_background(false);
    // The same tap now gets through, which shows that the background state, not the layout, held
    // it back before.
    tap();
    EXPECT_EQ(game, 1);
}

}  // namespace
