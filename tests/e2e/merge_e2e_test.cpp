// The merge fight from the player's side, on the real build list: a runner level whose merge
// finish leads onto the board, played by a script and by the bot, and back to the runner.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/script.h"
#include "content/build_list.h"
#include "content/level_loader.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"
#include "runner/game_manager.h"
#include "support/data_tuning.h"
#include "support/script_test.h"

namespace {

using testing_support::ScriptTest;

// Plays a runner level that ends in a merge finish through to the board, the fight and the runner
// again. Saved keys are set first, then the build list is registered, the runner scene loaded and
// frames stepped until the awaited state appears. One test follows a timed script on a shortened
// level, the other leaves the play to the bot. Both start with Level at 5 and expect Level 6 and
// LevelMerge 2 afterwards.
class MergeEndToEnd : public ScriptTest {
  protected:
    MergeEndToEnd() : ScriptTest("merge.script") {}
    void start(int scene) {
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
    }
    // Level 6 made short and straight: a little ground, then the merge finish.
    void short_merge_level() {
        // Swaps in the short text for this one path; other paths are still looked up in the data
        // directory, and one without a file gives a null prefab.
        eng().resources.set_loader([](std::string_view path, std::string& error) {
            if (path == "Levels/Level 6")
                return content::LevelFromText(
                    R"({"name": "Level 6", "pieces": [{"piece": "ground", "length": 3},
                        {"piece": "finish", "line": "Finish_3"}]})",
                    "Level 6", error);
            const auto file = content::LevelFile(TT_DATA_DIR, path, error);
            return file.empty() ? engine::PrefabPtr{} : content::LoadLevelFile(file, error);
        });
    }
    // Looked up afresh on each call, so no pointer is kept across a scene change; null while no
    // board exists.
    LevelControl* board() { return world().find_component<LevelControl>(); }
};

TEST_F(MergeEndToEnd, AScriptRunsIntoTheMergeFightMergesFightsAndComesBack) {
    keys::Level.set(5);  // level 6 ends at a merge finish
    keys::Stage.set(5);
    for (auto key : {keys::Tut1, keys::Tut2, keys::Tut3}) key.set(1);
    keys::ArmyCell(0, 0).set(0);  // two power-2 heroes saved from an earlier visit
    keys::ArmyCell(0, 1).set(0);
    content::RegisterBuildList(eng(), TT_DATA_DIR);
    short_merge_level();
    eng().scenes.load_now(world(), content::kRunnerScene);
    play(R"(at 0.5 tap TapToPlay
            after 0.2 down 270 800          # run to the finish
            when-shown GenerateBasicCube    # the board
            after 0.1 up
            after 1 drag Cell_0_0 Cell_0_1  # the two 2s make a 4
            after 0.5 tap ClosePopup        # the new character's pop-up
            after 0.3 tap StartFighting
            when-shown NothanksBtn
            after 0.2 tap MoThanks)");
    ASSERT_TRUE(run_until([&] { return board() != nullptr; }, 30.0f)) << "onto the board";
    ASSERT_TRUE(run_until([&] { return board()->isFight; }, 10.0f));
    EXPECT_EQ(keys::Tumbo(4, 1).get(), 1);
    // The cell holds a step, not the power: the two 2s were saved as 0, and the 4 they make is 1.
    EXPECT_EQ(keys::ArmyCell(0, 1).get(), 1) << "the merge is saved";
    ASSERT_TRUE(run_until([&] { return board() && board()->isWin; }, 30.0f));
    ASSERT_TRUE(
        run_until([&] { return eng().scenes.active().index == content::kRunnerScene; }, 10.0f));
    EXPECT_EQ(keys::LevelMerge.get(), 2);
    EXPECT_EQ(keys::Level.get(), 6);
    EXPECT_EQ(keys::Stage.get(), 6);
    EXPECT_EQ(keys::Cash.get(), 300);
    frames(2);
    ASSERT_TRUE(GameManager::Instance().level);
    // The key counts from 0 and the names from 1, so key 6 builds "Level 7".
    EXPECT_EQ(GameManager::Instance().level->name(), "Level 7");
}

TEST_F(MergeEndToEnd, TheBotPlaysAMergeFinishIntoTheFightAndBack) {
    keys::Level.set(5);
    keys::Stage.set(5);
    start(content::kRunnerScene);
    app::Autoplay bot(eng());
    bool merged = false;
    // At 60 frames a second this allows 200 seconds of play, so a stuck bot fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 * 200 && bot.finished().empty(); ++i) {
        bot.before_frame();
        frames(1);
        // Remembered once seen, because the bot is back in the runner scene when the loop ends.
        merged = merged || eng().scenes.active().index == content::kMergeScene;
    }
    EXPECT_TRUE(merged);
    ASSERT_EQ(bot.finished().size(), 1u);
    const auto& f = bot.finished()[0];
    EXPECT_EQ(f.level, 6);
    EXPECT_EQ(f.ending, "merge won") << "the tutorial's fight";
    EXPECT_EQ(keys::Tut3.get(), 1);
    EXPECT_EQ(keys::LevelMerge.get(), 2);
    EXPECT_EQ(keys::Level.get(), 6);
    EXPECT_EQ(eng().scenes.active().index, content::kRunnerScene);
}

}  // namespace
