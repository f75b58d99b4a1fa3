// The script action "fingers N": parsed with its checks, played into the touch count.
#include "app/script.h"
#include "support/test_engine.h"

namespace {

TEST(FingersScriptTest, SetsTheTouchCountAndRefusesWhatIsNotACount) {
    std::string error;
    auto s = app::parse_script("at 0.1 fingers 3\nafter 0.2 fingers 0\n", "f", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->steps[0].action, app::ScriptStep::Action::Fingers);
    EXPECT_EQ(s->steps[0].fingers, 3);
    // The bad counts are a missing one, a negative one, a fraction, one above the limit, two at
    // once and a word. Each error names the script and its line.
    for (const char* bad : {"at 1 fingers\n", "at 1 fingers -1\n", "at 1 fingers 2.5\n",
                            "at 1 fingers 11\n", "at 1 fingers 2 3\n", "at 1 fingers x\n"}) {
        EXPECT_FALSE(app::parse_script(bad, "f", error)) << bad;
        EXPECT_NE(error.find("f:1: expected \"fingers N\""), std::string::npos) << error;
    }
}

class FingersPlayTest : public testing_support::EngineTest {};

TEST_F(FingersPlayTest, TheCountHoldsUntilTheNextStep) {
    std::string error;
    auto s = app::parse_script("at 0.1 fingers 3\nafter 0.2 fingers 0\n", "f", error);
    ASSERT_TRUE(s);
    app::ScriptPlayer player(std::move(*s));
    int frames_with_three = 0;
    for (int i = 0; i < 30; ++i) {
        // The player sets the input before the engine's frame, so a step takes effect in the frame
        // that follows.
        player.before_frame(eng());
        eng().frame(kStep);
        if (eng().input.touch_count() == 3) ++frames_with_three;
    }
    // "after 0.2" counts from the step before it: 0.2 s at 60 frames a second is 12 frames. One
    // frame either way allows for rounding at the edges.
    EXPECT_NEAR(frames_with_three, 12, 1);
    EXPECT_EQ(eng().input.touch_count(), 0);
}

}  // namespace
