// Animator parameters: by name and by number, counted triggers and their history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "support/test_engine.h"

namespace {

using engine::Animator;

// Checks that an animator's parameters can be reached by name or by the number belonging to that
// name. Values are written in one form and read back in the other, so a mismatch between the two
// lookups shows. Two animators share one world to prove that numbers are common to both while
// values and trigger counts are separate.
class AnimatorTest : public testing_support::EngineTest {
  protected:
    // Initialised after the EngineTest base, so world() is ready by then.
    Animator& a = world().create("a").add_component<Animator>();
    Animator& b = world().create("b").add_component<Animator>();
};

TEST_F(AnimatorTest, NamesAndTheirNumbersReachTheSameParameter) {
    const Animator::Id walk = Animator::id("Walk");
    EXPECT_EQ(Animator::id("Walk"), walk);  // the same number every time, in every animator
    EXPECT_NE(Animator::id("Run"), walk);
    EXPECT_EQ(Animator::name_of(walk), "Walk");

    EXPECT_FALSE(a.has_bool("Walk"));
    a.set_bool(walk, false);
    EXPECT_TRUE(a.has_bool("Walk"));  // set, if to false
    a.set_bool("Walk", true);
    EXPECT_TRUE(a.get_bool(walk));
    EXPECT_FALSE(b.get_bool(walk));  // each animator has its own values
    a.set_int("Hit_Num", 3);
    a.set_float(Animator::id("Speed"), 1.5f);
    EXPECT_EQ(a.get_int(Animator::id("Hit_Num")), 3);
    EXPECT_EQ(a.get_float("Speed"), 1.5f);
    // Reading a parameter that was never set gives 0 and is no error.
    EXPECT_EQ(a.get_int("NeverSet"), 0);
}

TEST_F(AnimatorTest, TriggersAreCountedAndRememberedInOrder) {
    EXPECT_EQ(a.last_trigger(), "");
    a.set_trigger("Attack1");
    a.set_trigger(Animator::id("Attack2"));
    a.set_trigger("Attack1");
    EXPECT_EQ(a.fired_count(Animator::id("Attack1")), 2);
    EXPECT_EQ(a.fired_count("Attack2"), 1);
    EXPECT_EQ(a.fired_count("Attack3"), 0);
    EXPECT_EQ(b.fired_count("Attack1"), 0);
    EXPECT_EQ(a.last_trigger(), "Attack1");
    EXPECT_EQ(a.history(), (std::vector<std::string>{"Attack1", "Attack2", "Attack1"}));
    // Three triggers are already recorded, so the history has room for 253 of these and drops the
    // last 47, while the count still reaches 300.
    for (int i = 0; i < 300; ++i) a.set_trigger("Win");
    EXPECT_EQ(a.history().size(), 256u);  // the first 256 only
    EXPECT_EQ(a.fired_count("Win"), 300);
}

}  // namespace
