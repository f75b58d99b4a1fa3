// Engine checks: on in every build, a clear abort in tests, one report line in release.
#include <gmock/gmock.h>

#include "engine/printable.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// A precondition with a safe way out, the way engine code writes it.
int half_of_even(int n) {
    // For n = 3 the remainder is 1 and the check fails: abort mode ends the process here, report
    // mode writes a line and returns the last argument, 0.
    ENGINE_CHECK_OR_RETURN(n % 2 == 0, "half_of_even: an odd number", 0);
    return n / 2;
}

class CheckModeScope {
  public:
    // The old mode is saved in the initialiser, before the body changes it; the other way round
    // the destructor would restore the new mode.
    explicit CheckModeScope(engine::CheckMode m) : before_(engine::check_mode()) {
        engine::set_check_mode(m);
    }
    // The mode is shared by the whole process, so it is put back even when a failed ASSERT leaves
    // the test early.
    ~CheckModeScope() { engine::set_check_mode(before_); }

  private:
    engine::CheckMode before_;
};

TEST(EngineCheck, AbortModeNamesFileLineAndMessage) {
    GTEST_FLAG_SET(death_test_style, testing_support::kDeathTestStyle);
    CheckModeScope scope(engine::CheckMode::Abort);
    // The statement dies in a child process, so this test carries on to the even case below. The
    // pattern accepts any line number, so edits above don't break it.
    EXPECT_DEATH(
        half_of_even(3),
        "tummytrek: tests/engine/check_test.cpp:[0-9]+: check failed: half_of_even: an odd "
        "number");
    EXPECT_EQ(half_of_even(4), 2);
}

TEST(EngineCheck, ReportModeTellsOncePerPlaceAndReturnsSafely) {
    CheckModeScope scope(engine::CheckMode::Report);
    engine::clear_log_lines();
    EXPECT_EQ(half_of_even(3), 0);
    // The second odd number fails at the same place in the code, so it returns 0 again but adds no
    // second line.
    EXPECT_EQ(half_of_even(5), 0);
    const auto lines = engine::reported_lines();
    // ASSERT, because lines[0] below must not be read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex(
                              "tests/engine/check_test.cpp:[0-9]+: check failed: half_of_even: an "
                              "odd number"));
}

TEST(EngineReport, AReportIsOneLineWhateverItQuotes) {
    engine::clear_log_lines();
    // A newline, a carriage return and an escape byte would split or disturb the log line, so each
    // is expected as visible text.
    engine::report("cannot load \"Levels/a\nb\r\x1b[2J\"");
    ASSERT_EQ(engine::reported_lines().size(), 1u);
    EXPECT_EQ(engine::reported_lines()[0], "cannot load \"Levels/a\\nb\\r\\x1b[2J\"");
    EXPECT_EQ(engine::printable("tab\there, caf\xc3\xa9"), "tab\\there, caf\xc3\xa9")
        << "bytes beyond ASCII are left as they are";
}

class EngineCheckDeathTest : public EngineTest {};

TEST_F(EngineCheckDeathTest, DeadHandlesAbortInEveryMode) {
    GTEST_FLAG_SET(death_test_style, testing_support::kDeathTestStyle);
    CheckModeScope scope(engine::CheckMode::Report);  // nothing safe to return: still aborts
    engine::GameObject& o = world().create("gone");
    // Both handles are taken while the object is alive; destroying it must leave them able to
    // notice that it is gone.
    engine::ObjectRef ref = o;
    auto& c = o.add_component<engine::Component>();
    engine::Ref<engine::Component> comp = c;
    world().destroy_immediate(o);
    EXPECT_DEATH((void)ref->name(), "check failed: ObjectRef: the object was destroyed");
    EXPECT_DEATH((void)comp->enabled(), "check failed: Ref: the component's object was destroyed");
}

TEST(EngineCheck, ASecondEngineIsToldAndLeavesTheFirstCurrent) {
    CheckModeScope scope(engine::CheckMode::Report);
    const auto dir = testing_support::unique_temp_dir("check");
    engine::Engine first({dir / "a", 1});
    // Cleared after the first engine exists, so the single line counted below comes from the
    // second.
    engine::clear_log_lines();
    {
        engine::Engine second({dir / "b", 1});
        EXPECT_EQ(&engine::Engine::current(), &first);
        EXPECT_EQ(engine::reported_lines().size(), 1u);
    }
    EXPECT_EQ(&engine::Engine::current(), &first);  // the second one did not clear it
}

}  // namespace
