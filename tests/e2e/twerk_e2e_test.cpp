// The twerk battle from the player's side, on the real build list: battles played by a
// script of taps, and a runner level whose battle finish leads into the battle and back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/script.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "runner/game_manager.h"
#include "support/script_test.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace {

using testing_support::ScriptTest;

class TwerkEndToEnd : public ScriptTest {
  protected:
    TwerkEndToEnd() : ScriptTest("battle.script") {}
    void start(int scene) {
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
    }
    bool shown(std::string_view name) {
        engine::GameObject* o = world().find_including_inactive(name);
        return o && o->active_in_hierarchy();
    }
    TwerkController* battle() { return world().find_component<TwerkController>(); }

    // A tap in the middle of the screen every 0.7 s for half a minute: whatever the
    // pointer shows at that moment.
    static std::string steady_taps() {
        std::string s = "at 0.5 tap 270 560\n";
        for (int i = 0; i < 45; ++i) s += "after 0.7 tap 270 560\n";
        return s;
    }
    // A quick tap as each turn's prompt shows: the pointer has hardly left where the last
    // turn stopped it (upright, at the first turn).
    static std::string quick_taps() {
        std::string s;
        for (int i = 0; i < 6; ++i)
            s += "when-shown tapMsg\nafter 0.02 tap 270 560\n"
                 "after 2 move 270 560  # the prompt hides 1.5 s after the stop\n";
        return s;
    }
};

TEST_F(TwerkEndToEnd, AFatRunnerWinsByScriptAndLevelsUp) {
    keys::FatValue.set(1.0f);
    keys::Level.set(3);
    keys::Stage.set(3);
    start(content::kTwerkScene);
    play(quick_taps());
    ASSERT_TRUE(run_until([&] { return battle() && battle()->isWin; }, 40.0f));
    EXPECT_FALSE(battle()->isDeath);
    EXPECT_EQ(keys::TLevel.get(), 1);
    EXPECT_EQ(keys::Level.get(), 4);
    EXPECT_EQ(keys::Stage.get(), 4);
    ASSERT_TRUE(run_until([&] { return shown("winScreen"); }, 2.1f));
    EXPECT_TRUE(shown("mainScreen")) << "the reward meter is open";
    EXPECT_EQ(keys::Cash.get(), 0) << "nothing paid before the choice";
}

TEST_F(TwerkEndToEnd, ARunnerWithoutWeightLosesAfterTheFirstEnemyTurn) {
    keys::FatValue.set(0.0f);
    start(content::kTwerkScene);
    play(steady_taps());
    TwerkController* b = battle();
    ASSERT_NE(b, nullptr);
    const auto enemy_turns = [&] { return b->player->animator->fired_count("Hit"); };
    ASSERT_TRUE(run_until([&] { return enemy_turns() == 1; }, 10.0f));
    EXPECT_TRUE(b->isDeath);
    EXPECT_EQ(b->enemy->animator->fired_count("Hit"), 1) << "one blow of the player's";
    ASSERT_TRUE(run_until([&] { return shown("loseScreen"); }, 3.6f));
    EXPECT_EQ(enemy_turns(), 1);
    for (auto key : {keys::TLevel, keys::Level, keys::Stage, keys::Cash})
        EXPECT_FALSE(key.has()) << key.name;
}

TEST_F(TwerkEndToEnd, ABattleFinishLeadsIntoTheBattleAndBack) {
    keys::Level.set(3);  // level 4 ends at a battle finish
    keys::Stage.set(3);
    start(content::kRunnerScene);
    app::Autoplay bot(eng());
    bool battled = false;
    for (int i = 0; i < 60 * 150 && bot.finished().empty(); ++i) {
        bot.before_frame();
        frames(1);
        battled = battled || eng().scenes.active().index == content::kTwerkScene;
    }
    EXPECT_TRUE(battled);
    ASSERT_EQ(bot.finished().size(), 1u);
    const auto& f = bot.finished()[0];
    EXPECT_EQ(f.level, 4);
    EXPECT_EQ(f.ending, "battle won");
    EXPECT_EQ(f.cash, 500);
    EXPECT_EQ(eng().scenes.active().index, content::kRunnerScene);
    EXPECT_EQ(keys::Level.get(), 4);
    EXPECT_EQ(keys::TLevel.get(), 1);
    EXPECT_NEAR(keys::FatValue.get(), f.weight / 100.0f, 1e-4f) << "the weight carried in";
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(gm.level);
    EXPECT_EQ(gm.level->name(), "Level 5");
}

}  // namespace
