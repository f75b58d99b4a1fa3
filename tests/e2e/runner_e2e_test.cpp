// The runner from the player's side: the real build list and level files, driven by a
// script of taps and drags. Level 1 played to the rocket win and declined, then NEXT or
// RETRY; a fall into empty space and its lose panel.
#include <gtest/gtest.h>

#include <fstream>

#include "app/autoplay.h"
#include "app/script.h"
#include "content/build_list.h"
#include "content/level_loader.h"
#include "foundation/saved_keys.h"
#include "runner/game_manager.h"
#include "runner/player.h"
#include "runner/ui_manager.h"
#include "support/script_test.h"

namespace {

using testing_support::ScriptTest;

// Plays the runner scene frame by frame and checks screens, saved keys and the built level from
// outside. A test sets its keys, calls start to register the content and load the scene, then
// hands control to a script or to the bot. Script tests wait with run_until for a screen or state,
// while bot tests call before_frame ahead of each frame until a level is finished. The keys carry
// the result of one level into the next, so they are checked along with the screens.
class RunnerEndToEnd : public ScriptTest {
  protected:
    RunnerEndToEnd() : ScriptTest("test.script") {}
    void start(const std::filesystem::path& data) {
        content::RegisterBuildList(eng(), data);
        eng().scenes.load_now(world(), content::kRunnerScene);
    }
    // Searches root by root, and the first object with the name decides, even if it is inactive
    // and a later one is not. A name found nowhere gives false, so a false answer means hidden or
    // absent.
    bool shown(std::string_view name) {
        for (engine::GameObject* root : world().roots()) {
            engine::GameObject* o = root->name() == name ? root : root->find_descendant(name);
            if (o) return o->active_in_hierarchy();
        }
        return false;
    }
    void win_level_one_then(const std::string& button, const char* level, const char* label,
                            int keys);
};

// Level 1 played by script to the rocket win, the plain reward taken, then the win panel's
// `button`: the level it builds must be `level`, labelled `label`, with the keys at `keys`.
void RunnerEndToEnd::win_level_one_then(const std::string& button, const char* level,
                                        const char* label, int keys) {
    start(TT_DATA_DIR);
    // The button's name goes in twice, once to wait for it and once to tap it: "when-shown
    // NextLevel tap NextLevel".
    play(R"(# tap to play, hold the finger all the way, take the plain reward
at 0.5 tap TapToPlay
after 0.3 down 270 820
when-shown winScreen
after 0.1 up
after 3.2 tap MoThanks
when-shown )" +
         button + " tap " + button + "\n");
    ASSERT_TRUE(run_until([&] { return shown("winScreen"); }, 60.0f));
    // The win itself has already moved both keys from 0 to 1, before either button is tapped. NEXT
    // leaves them at 1, while RETRY has to bring them back to 0.
    EXPECT_EQ(keys::Level.get(), 1);
    EXPECT_EQ(keys::Stage.get(), 1);
    EXPECT_EQ(keys::Cash.get(), 0) << "nothing paid before the choice";
    EXPECT_GT(keys::FatValue.get(), 0.1f) << "level 1's middle line of food";
    EXPECT_FALSE(shown(button)) << "the reward's choice comes first";

    // The script alone uses 0.1 + 3.2 = 3.3 of these seconds before it declines; the rest is for
    // the payment, the button and the new level.
    ASSERT_TRUE(run_until([&] { return shown("startScreen"); }, 6.0f));
    EXPECT_EQ(keys::Cash.get(), 500) << "paid once";
    EXPECT_EQ(keys::Level.get(), keys);
    EXPECT_EQ(keys::Stage.get(), keys);
    EXPECT_FALSE(shown("winScreen"));
    EXPECT_FALSE(shown("mainScreen"));
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(gm.level);
    EXPECT_EQ(gm.level->name(), level);
    EXPECT_EQ(gm.uIManager->levelText->text, label);
    // The new level must wait for its own tap and not run on from the last one.
    EXPECT_FALSE(gm.isTap);
}

TEST_F(RunnerEndToEnd, LevelOneByScriptToTheRocketWinThenDeclineThenNext) {
    win_level_one_then("NextLevel", "Level 2", "LEVEL 2", 1);
}

TEST_F(RunnerEndToEnd, RetryAfterTheRocketWinRebuildsTheLevelJustWon) {
    win_level_one_then("RestartGameAfterWin", "Level 1", "LEVEL 1", 0);
}

TEST_F(RunnerEndToEnd, FallIntoEmptySpaceKeepsTheKeysAndOpensTheLosePanelAfterOneSecond) {
    // A data folder inside the test's save directory, holding just the one level that the keys
    // below select: key 2 means "Level 3".
    const auto data = save_dir() / "data";
    std::filesystem::create_directories(data / "Levels");
    // Onto the beam, where nobody balances.
    std::ofstream(data / "Levels" / "Level 3.json") << R"({"name": "Level 3", "pieces": [
        {"piece": "ground", "length": 4},
        {"piece": "pipe", "mode": 1, "length": 20},
        {"piece": "finish", "line": "Finish"}]})";
    keys::Level.set(2);
    keys::Stage.set(2);
    keys::Cash.set(700);
    start(data);
    play("at 0.5 tap TapToPlay\nafter 0.3 down 270 820\n");
    ASSERT_TRUE(run_until(
        [&] {
            Player* p = world().find_component<Player>();  // none until the level is built
            return p && p->isDeath;
        },
        10.0f));
    EXPECT_TRUE(shown("inGameScreen"));
    // Counted from the frame in which the fall was seen: 59 frames without the panel, then the
    // 60th opens it. An extra step between run_until and this loop would upset the count.
    for (int i = 0; i < 59; ++i) step();
    EXPECT_FALSE(shown("loseScreen"));
    step();  // one second of frames after the fall began
    EXPECT_TRUE(shown("loseScreen"));
    EXPECT_FALSE(shown("inGameScreen"));
    EXPECT_EQ(keys::Level.get(), 2);
    EXPECT_EQ(keys::Stage.get(), 2);
    EXPECT_EQ(keys::Cash.get(), 700);
}

TEST_F(RunnerEndToEnd, BotFinishesLevelOneWithTheRocketAndDeclines) {
    start(TT_DATA_DIR);
    app::Autoplay bot(eng());
    std::vector<app::Autoplay::Finished> seen;
    bot.on_finished([&](const app::Autoplay::Finished& f) { seen.push_back(f); });
    // Up to 90 seconds at 60 frames a second. Stopping at the first finish keeps the bot from
    // playing on into the next level.
    for (int i = 0; i < 60 * 90 && seen.empty(); ++i) {
        bot.before_frame();
        frames(1);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, 1);
    EXPECT_EQ(seen[0].ending, "rocket");
    EXPECT_GT(seen[0].weight, 25.0f) << "it goes for the food";
    EXPECT_EQ(seen[0].cash, 500);
    const auto lines = bot.take_finished_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 (stage 1): rocket, weight ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(", cash 500"), std::string::npos) << lines[0];
    // Taking the lines also empties the list, so a second call finds nothing.
    EXPECT_TRUE(bot.take_finished_lines().empty());
}

TEST_F(RunnerEndToEnd, ClaimWithoutAnAdNetworkPaysNothingUntilTheBotDeclines) {
    start(TT_DATA_DIR);
    app::Autoplay::Options claim_always;
    claim_always.claim = true;
    app::Autoplay bot(eng(), claim_always);
    bool claimed = false;
    // Starts at -1 so that a claim never made cannot pass for one that paid 0.
    int cash_after_claim = -1;
    for (int i = 0; i < 60 * 90 && bot.finished().empty(); ++i) {
        bot.before_frame();
        frames(1);
        if (!claimed && eng().world.find("Claim2X")) {
            engine::GameObject* claim = eng().world.find("Claim2X");
            if (claim->get_component<engine::Button>()->clicks() > 0) {
                claimed = true;
                // These 30 frames run without before_frame, so the bot gets no turn to decline
                // before the cash is read.
                frames(30);  // no network: no ad, no reward
                cash_after_claim = keys::Cash.get();
                EXPECT_TRUE(shown("mainScreen")) << "the meter waits with its pointer stopped";
            }
        }
    }
    EXPECT_TRUE(claimed);
    EXPECT_EQ(cash_after_claim, 0);
    ASSERT_EQ(bot.finished().size(), 1u);
    EXPECT_EQ(bot.finished()[0].cash, 500) << "declined after the claim came to nothing";
}

}  // namespace
