// The runner's screens: cash label, the result panels' routines, the shop panel.
#include "runner/ui_manager.h"

#include <gtest/gtest.h>

#include "economy/speed_meter.h"
#include "foundation/saved_keys.h"
#include "foundation/sound_manager.h"
#include "runner/game_manager.h"
#include "runner/runner_scene_fixture.h"

namespace {

using testing_support::RunnerSceneTest;

// Checks which screens are active, what the reward meter holds and what cash is saved as the
// player moves between the start screen, the result panels and the shop. Tests load the scene
// first, start a result routine on the level, let game time pass its delay and then tap buttons by
// their object names. Saved level, stage and cash feed the scene and outlive a reload, so tests
// that depend on them set them before loading.
class UIManagerTest : public RunnerSceneTest {
  protected:
    UIManager& ui() { return UIManager::Instance(); }
    const std::vector<std::string>& one_shots() {
        return SoundManager::Instance().audiosource->plays();
    }
    // Starts a result routine the way the character does: owned by a component of the level.
    void start_on_level(engine::Routine routine) {
        // The added component exists only to own the routine. Rebuilding the level destroys it and
        // the routine with it, which the test of an abandoned result depends on.
        GameManager::Instance().level->add_component<engine::Animator>().start_routine(
            std::move(routine));
    }
};

TEST_F(UIManagerTest, CashLabelFollowsEveryWriteWithinOneFrame) {
    load_runner();
    EXPECT_EQ(text_of("mainCashText"), "0");
    keys::Cash.set(1234);
    // The label catches up during a frame, not inside the write, so it is read only after one has
    // run.
    frames(1);
    EXPECT_EQ(text_of("mainCashText"), "1234");
    keys::Cash.add(-1234);
    frames(1);
    EXPECT_EQ(text_of("mainCashText"), "0");
}

TEST_F(UIManagerTest, WinPanelOpensAfterItsDelayWithTheRewardMeter) {
    load_runner();
    tap("TapToPlay");
    // Counted before the routine starts, so that a vibration from the tap or the loading is not
    // taken for the panel's own.
    const auto vibrations = eng().device.vibrations().size();
    start_on_level(ui().ShowGameWinScreenPanel(0.1f));
    frames(3);  // 0.05 s: not yet
    EXPECT_FALSE(shown("winScreen"));
    EXPECT_FALSE(shown("mainScreen"));
    // Brings the total to 0.15 s, past the 0.1 s delay.
    run_for(0.1f);
    EXPECT_TRUE(shown("winScreen"));
    EXPECT_TRUE(shown("mainScreen"));
    for (const char* hidden : {"levelText", "inGameScreen", "loseScreen", "startScreen"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(SpeedMeter::Instance().isWin);
    EXPECT_EQ(SpeedMeter::Instance().cashValue, 500);
    // Stops the test here if no sound was played, because back() on an empty list is undefined.
    ASSERT_FALSE(one_shots().empty());
    EXPECT_EQ(one_shots().back(), "win");
    ASSERT_EQ(eng().device.vibrations().size(), vibrations + 1);
    EXPECT_EQ(eng().device.vibrations().back(), 50);
}

TEST_F(UIManagerTest, LosePanelOpensAfterOneSecondWithTheConsolation) {
    load_runner();
    tap("TapToPlay");
    start_on_level(ui().ShowGameOverScreenPanel(1.0f));
    run_for(0.9f);
    EXPECT_FALSE(shown("loseScreen"));
    // 0.9 s was still short of the delay; this makes 1.05 s.
    run_for(0.15f);
    EXPECT_TRUE(shown("loseScreen"));
    EXPECT_TRUE(shown("mainScreen"));
    for (const char* hidden : {"levelText", "inGameScreen", "winScreen", "startScreen"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(SpeedMeter::Instance().isWin);
    EXPECT_EQ(SpeedMeter::Instance().cashValue, 300);
    EXPECT_EQ(one_shots().back(), "lose");
}

TEST_F(UIManagerTest, ResultPanelDiesWithTheLevelThatStartedIt) {
    load_runner();
    start_on_level(ui().ShowGameOverScreenPanel(1.0f));
    GameManager::Instance().SkipLevel();  // the character and its routines are gone
    // Longer than the routine's 1 s delay, so a surviving routine would have opened the panel by
    // now.
    run_for(1.5f);
    EXPECT_FALSE(shown("loseScreen"));
    EXPECT_TRUE(shown("startScreen"));
}

TEST_F(UIManagerTest, RetryWaitsForTheRewardChoiceAndLeavesTheRewardUnpaid) {
    keys::Level.set(3);
    keys::Stage.set(3);
    load_runner();
    // Moves the saved level on to 4 before the panel opens, while the level being played is still
    // Level 4. A retry therefore cannot simply build the one after the saved number.
    GameManager::Instance().AddProgressValue();
    start_on_level(ui().ShowGameWinScreenPanel(0.1f));
    run_for(0.2f);
    ASSERT_TRUE(shown("winScreen"));
    ASSERT_TRUE(shown("mainScreen"));
    EXPECT_FALSE(shown("RestartGameAfterWin")) << "not beside the reward's choice";
    tap("Claim2X");  // no ad network: the meter stays open, its pointer stopped
    frames(2);
    EXPECT_FALSE(shown("RestartGameAfterWin"));

    // Once the meter is gone without a choice, the panel's own way on is there.
    world().find("mainScreen")->set_active(false);
    // The button's visibility is brought up to date in a frame, so closing the meter shows its
    // effect only after one.
    frames(1);
    ASSERT_TRUE(shown("RestartGameAfterWin"));
    tap("RestartGameAfterWin");
    // The level just won is built again, not Level 5, and the label agrees.
    EXPECT_EQ(built_level(), "Levels/Level 4");
    EXPECT_EQ(level_label(), "LEVEL 4");
    EXPECT_TRUE(shown("startScreen"));
    // The choice was never made, so the 500 on the meter must not reach the saved cash.
    EXPECT_EQ(keys::Cash.get(), 0);
}

// Once the reward is taken the panel offers its way on; each button rebuilds the level it
// names, and nothing of the reward is paid again. Level 4 won ("Level" already 4 after the
// rocket ending) or lost ("Level" still 3).
TEST_F(UIManagerTest, AfterTheRewardTheResultPanelsOfferTheirWaysOn) {
    struct Case {
        bool win;
        const char* button;
        const char* other;
        const char* built;
        const char* label;
    };
    for (const Case& c :
         {Case{true, "NextLevel", "RestartGameAfterWin", "Levels/Level 5", "LEVEL 5"},
          Case{true, "RestartGameAfterWin", "NextLevel", "Levels/Level 4", "LEVEL 4"},
          Case{false, "RestartGameAfterLose", "SkipLevel", "Levels/Level 4", "LEVEL 4"},
          Case{false, "SkipLevel", "RestartGameAfterLose", "Levels/Level 5", "LEVEL 5"}}) {
        SCOPED_TRACE(c.button);
        // The previous pass moved the saved progress and was paid, so all three values are put
        // back before the scene loads. Stage 3 is shown as level 4.
        keys::Level.set(3);
        keys::Stage.set(3);
        keys::Cash.set(0);
        load_runner();
        if (c.win) {
            GameManager::Instance().AddProgressValue();  // the rocket ending
            start_on_level(ui().ShowGameWinScreenPanel(0.1f));
        } else {
            start_on_level(ui().ShowGameOverScreenPanel(1.0f));
        }
        // Covers both delays, 0.1 s for a win and 1 s for a loss.
        run_for(1.1f);
        ASSERT_TRUE(shown(c.win ? "winScreen" : "loseScreen"));
        EXPECT_FALSE(shown(c.button)) << "not beside the reward's choice";
        run_for(3.0f);
        tap("MoThanks");
        frames(1);
        // Taking the plain reward pays the meter's amount once: 500 after a win, 300 after a loss.
        const int paid = c.win ? 500 : 300;
        EXPECT_EQ(keys::Cash.get(), paid);
        ASSERT_TRUE(shown(c.button));
        EXPECT_TRUE(shown(c.other));
        tap(c.button);
        // Both outcomes lead to the same pair of levels: repeating gives Level 4 and moving on
        // gives Level 5, although the saved level is 4 after the win and 3 after the loss.
        EXPECT_EQ(built_level(), c.built);
        EXPECT_EQ(level_label(), c.label);
        EXPECT_TRUE(shown("startScreen"));
        // Leaves time for a late second payment to show up in the saved cash after the rebuild.
        frames(2);
        EXPECT_EQ(keys::Cash.get(), paid) << "nothing paid twice";
    }
}

TEST_F(UIManagerTest, ShopButtonOpensTheShopAndBackReturns) {
    load_runner();
    tap("ShowShopScreen");
    EXPECT_TRUE(shown("ShopScreen"));
    for (const char* hidden :
         {"levelText", "startScreen", "inGameScreen", "winScreen", "loseScreen"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    // The way back uses a button in the shop, and exactly one of the two screens may be active
    // afterwards.
    tap("ShowStartScreenPanel");
    EXPECT_TRUE(shown("startScreen"));
    EXPECT_FALSE(shown("ShopScreen"));
    EXPECT_FALSE(GameManager::Instance().isTap) << "the shop tap must not start the run";
}

}  // namespace
