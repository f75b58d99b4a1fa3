// Scene builders check their wiring: every scene of the build is complete, and a field left
// empty stops the test with its name (one report line in release).
#include "content/wiring.h"

#include <gtest/gtest.h>

#include "content/build_list.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// The suite needs its own name because GoogleTest doesn't allow TEST_F and TEST in one suite. The
// tests under Wiring call CheckWiring directly and need no engine fixture.
class WiringTest : public EngineTest {};

TEST_F(WiringTest, EverySceneOfTheBuildIsFullyWired) {
    content::RegisterBuildList(eng(), TT_DATA_DIR);
    // The loop below never looks at the wiring itself. It relies on a missing field aborting the
    // run, so in Report mode an incomplete scene could pass.
    ASSERT_EQ(engine::check_mode(), engine::CheckMode::Abort) << "run by ctest, checks abort";
    int scenes = 0;
    for (int index = 0; index < 32; ++index) {
        if (!eng().scenes.contains(index)) continue;
        ++scenes;
        SCOPED_TRACE(index);
        eng().scenes.load_now(world(), index);
        frames(2);
    }
    // Catches a scene registered at index 32 or above, which the loop would never visit.
    EXPECT_EQ(scenes, int(eng().scenes.size()));
}

TEST(Wiring, AFieldLeftEmptyStopsWithItsName) {
    GTEST_FLAG_SET(death_test_style, testing_support::kDeathTestStyle);
    engine::set_check_mode(engine::CheckMode::Abort);
    const engine::ObjectRef unset;
    const std::vector<float> table{1, 2};
    // EXPECT_DEATH runs the call in a child process, so the abort doesn't end this test. The
    // filled table comes first to show that the message names the field at fault, not just the
    // first one.
    EXPECT_DEATH(content::CheckWiring("UIManager", {{"levelText", table}, {"startScreen", unset}}),
                 "check failed: UIManager.startScreen is not wired");
    EXPECT_DEATH(content::CheckWiring("TwerkController", {{"Powers", std::vector<float>{}}}),
                 "TwerkController.Powers is not wired");
    EXPECT_DEATH(content::CheckWiring("ShopManager", {{"GrayFrame", std::string()}}),
                 "ShopManager.GrayFrame is not wired");
}

TEST(Wiring, InReleaseEachMissingFieldIsReportedOnce) {
    // The mode is shared by the whole process. It is put back before the first assertion, so a
    // failure can't leave later tests in Report mode.
    const engine::CheckMode before = engine::check_mode();
    engine::set_check_mode(engine::CheckMode::Report);
    engine::clear_log_lines();
    const engine::ObjectRef unset;
    // Three visits with two empty fields make six misses, of which only two lines may remain, one
    // for each field.
    for (int visit = 0; visit < 3; ++visit)
        content::CheckWiring("Meter", {{"mainMeter", unset}, {"tapMsg", unset}});
    engine::set_check_mode(before);
    const auto lines = engine::reported_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Meter.mainMeter is not wired"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Meter.tapMsg is not wired"), std::string::npos) << lines[1];
}

}  // namespace
