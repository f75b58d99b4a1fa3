// Pointer state and drag gestures.
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Feeds pointer events between frames and checks what the following frames make of them, as
// pointer state and as drag callbacks. Events wait for a frame to be seen, so each check comes
// after one.
class InputTest : public EngineTest {};

TEST_F(InputTest, DragReportsEveryFrameWhileDownAndOnceWhenLifted) {
    std::vector<float> drags;
    int ends = 0;
    eng().gestures.on_drag([&](const engine::Gesture& g) { drags.push_back(g.delta.x); });
    eng().gestures.on_drag_end([&](const engine::Gesture&) { ++ends; });

    eng().input.feed_down({100, 500});
    frames(1);
    EXPECT_TRUE(eng().input.pointer_pressed());
    eng().input.feed_move({130, 500});
    frames(1);
    EXPECT_FALSE(eng().input.pointer_pressed());
    EXPECT_TRUE(eng().input.pointer_held());
    frames(1);  // held without moving: still reported, with no movement
    eng().input.feed_up();
    frames(1);
    EXPECT_TRUE(eng().input.pointer_released());
    frames(1);
    // The frame of the press reports 0, the move from 100 to 130 reports 30, and the frame of the
    // lift goes to the end callback instead.
    EXPECT_EQ(drags, (std::vector<float>{0, 30, 0}));
    EXPECT_EQ(ends, 1);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesIsNotLost) {
    eng().input.feed_down({10, 10});
    eng().input.feed_up();
    frames(1);
    EXPECT_TRUE(eng().input.pointer_pressed());
    frames(1);
    // The release is held back for the second frame, so press and release are each seen in a frame
    // of their own.
    EXPECT_TRUE(eng().input.pointer_released());
    EXPECT_EQ(eng().input.touch_count(), 1);
    frames(1);
    EXPECT_EQ(eng().input.touch_count(), 0);
}

TEST_F(InputTest, UnsubscribingInsideACallbackIsSafe) {
    int calls = 0;
    std::uint64_t token = 0;
    // The token is captured by reference because it gets its value only after on_drag returns,
    // before the first call.
    token = eng().gestures.on_drag([&](const engine::Gesture&) {
        ++calls;
        eng().gestures.unsubscribe(token);
    });
    eng().input.feed_down({0, 0});
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(eng().gestures.subscribers(), 0u);
}

}  // namespace
