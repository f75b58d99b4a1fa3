// The merge fight on its real scene: pairing, damage by blow number, re-targeting,
// checkWin, and whole fights won and lost with their keys, analytics and result screen.
#include <gtest/gtest.h>

#include "economy/pendulum_merge.h"
#include "merge_fixture.h"

namespace {

using testing_support::MergeTest;

// Each test lays out a known board with arena, starts the fight, then steps frames until the state
// it wants to check is there. The scene, its units and its saved keys are real, so timings and key
// values are read back from the running game. Only the result screen's pointer is held still by
// hand, through point_at.
class FightTest : public MergeTest {
  protected:
    // A board with these heroes (ladder indices, in cells 0,0 0,1 …) against these enemies.
    LevelControl& arena(std::vector<int> heroes, std::vector<int> enemies) {
        // Set before load, so the scene already starts with the tutorial keys in place.
        tutorial_done();
        LevelControl& board = load();
        Levels army;
        for (int k : enemies) army.Enemies.push_back(content::EnemyTemplates()[std::size_t(k)]);
        // The board load built used the scene's own levels. Replacing them with this single army
        // and starting lab 1 again (false) puts exactly the requested enemies on the field.
        board.levels = {army};
        board.StartMergerGame(false);
        wait_for_enemies();
        // A fresh board brings its own heroes, such as the starter in cell 2,2. This removes
        // heroes only, so the enemies just placed stay.
        clear_board();
        // Four heroes fill a row: index 3 goes to cell 0,3 and index 4 to cell 1,0.
        for (std::size_t i = 0; i < heroes.size(); ++i) put(int(i) / 4, int(i) % 4, heroes[i]);
        // Placing a hero of a power not yet unlocked can open the pop-up, so it is closed before
        // the test goes on.
        close_popup();
        frames(1);
        return board;
    }
    void point_at(float x) {
        // Without a zero speed the pointer would move on during the frame the tests run before
        // reading the multiplier.
        lc().Pointer->get_component<PendulumMerge>()->moveSpeed = 0.0f;
        lc().Pointer->get_component<engine::RectTransform>()->anchored_position.x = x;
    }
};

// Two heroes face five enemies. The first two enemies pair off with the heroes, and the other
// three are dealt out among the same two.
TEST_F(FightTest, FewerHeroesMeetAtSpeedFourAndTheSurplusEnemiesShareThem) {
    LevelControl& board = arena({0, 2}, {0, 0, 0, 0, 0});
    const std::vector<Power*> heroes = board.HeroUnits(), enemies = board.EnemyUnits();
    ASSERT_EQ(enemies.size(), 5u);
    const float camera_z = world().main_camera()->object().position().z;
    board.StartFighting();
    EXPECT_TRUE(board.isFight);
    EXPECT_EQ(heroes[0]->currentTarget.get(), enemies[0]);
    EXPECT_EQ(heroes[1]->currentTarget.get(), enemies[1]);
    EXPECT_EQ(heroes[0]->speed, 4.0f);
    // Enemy i goes for hero i mod 2, so enemies 2, 3 and 4 get heroes 0, 1 and 0.
    const int expected[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(enemies[std::size_t(i)]->currentTarget.get(), heroes[std::size_t(expected[i])])
            << i;
        EXPECT_EQ(enemies[std::size_t(i)]->speed, 4.0f);
        EXPECT_TRUE(enemies[std::size_t(i)]->animator->get_bool("Walk"));
    }
    // Three is the number of enemies left over after the two pairs, 5 - 2.
    EXPECT_EQ(logged_count("_C "), 3);
    // A hero's hit points are 100 times its power: ladder 0 is power 2 with 200, ladder 2 is power
    // 8 with 800. Each enemy of template 0 has 100.
    EXPECT_EQ(board.playerXPTotal, 200 + 800);
    EXPECT_EQ(board.enemyXPTotal, 5 * 100);
    EXPECT_EQ(board.tumbosPowers[0].get(), heroes[1]) << "strongest first";
    EXPECT_TRUE(board._comicBubbles->is_playing());
    EXPECT_FALSE(shown("StartFighting"));
    EXPECT_FALSE(shown("Restart"));
    run_for(1.5f);
    EXPECT_NEAR(world().main_camera()->object().position().z, camera_z + 5.0f, 1e-3f);

    // A second fight in the same visit adds its armies' hit points to what the first one left.
    board.StartMergerGame(false);
    wait_for_enemies();
    // What is left must be read before StartFighting, which raises playerXP to the new total. Both
    // remainders must be above zero, or the sums below could not tell adding from starting afresh.
    const int player_left = board.playerXP, enemy_left = board.enemyXP;
    ASSERT_GT(player_left, 0);
    ASSERT_GT(enemy_left, 0);
    int heroes_hp = 0, enemies_hp = 0;
    for (Power* p : board.HeroUnits()) heroes_hp += p->xpPower;
    for (Power* p : board.EnemyUnits()) enemies_hp += p->xpPower;
    ASSERT_GT(heroes_hp, 0);
    board.StartFighting();
    EXPECT_EQ(board.playerXPTotal, player_left + heroes_hp);
    EXPECT_EQ(board.enemyXPTotal, enemy_left + enemies_hp);
    EXPECT_EQ(board.playerXP, board.playerXPTotal);
}

// One enemy meets three heroes. The first hero and the enemy walk towards each other at 3, and the
// two surplus heroes walk at 4 to that same enemy.
TEST_F(FightTest, MoreHeroesMeetAtSpeedThreeAndTheSurplusWalksAtFour) {
    LevelControl& board = arena({0, 0, 0}, {1});
    board.StartFighting();
    const auto heroes = board.HeroUnits();
    EXPECT_EQ(heroes[0]->speed, 3.0f);
    EXPECT_EQ(board.EnemyUnits()[0]->speed, 3.0f);
    EXPECT_EQ(heroes[1]->speed, 4.0f);
    EXPECT_EQ(heroes[2]->currentTarget.get(), board.EnemyUnits()[0]);
    EXPECT_EQ(board.c, 1) << "c mod 1, then + 1, for each surplus hero";
}

// PowerDeductionSystem is called on the unit that is hurt, and that unit's own HitNumbers sets the
// loss. For 0, 1 and 2 a hero loses 100, 200 and 300, an enemy 100, 125 and 150.
TEST_F(FightTest, ABlowHurtsMoreForEachCycleTheVictimHasStruck) {
    LevelControl& board = arena({5}, {5});
    board.StartFighting();
    Power* hero = board.HeroUnits()[0];
    Power* enemy = board.EnemyUnits()[0];
    hero->doMove = enemy->doMove = false;  // hold them apart: the blows are the test's
    // StartFighting has set both units going. Their routines are stopped so that no blow of their
    // own mixes with the ones dealt below.
    hero->stop_all_routines();
    enemy->stop_all_routines();
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        // Read again on each pass, because the losses add up: after the third blow the hero is
        // down 600 in all.
        const int hxp = hero->xpPower, exp = enemy->xpPower, side = board.playerXP;
        hero->HitNumbers = enemy->HitNumbers = n;
        hero->PowerDeductionSystem();
        enemy->PowerDeductionSystem();
        // A blow lands in two steps, first on the side's total and then on the unit. At 0.5 s only
        // the total has moved; the further 0.27 s brings the clock to 0.77 s, just past the unit's
        // 0.75 s.
        run_for(0.5f);
        EXPECT_EQ(board.playerXP, side - (100 + 100 * n)) << "the side bar lands after 0.5 s";
        EXPECT_EQ(hero->xpPower, hxp);
        run_for(0.27f);
        EXPECT_EQ(hero->xpPower, hxp - (100 + 100 * n)) << "the unit after 0.75 s";
        EXPECT_EQ(enemy->xpPower, exp - (100 + 25 * n));
    }
}

TEST_F(FightTest, AUnitWhoseTargetDiesWalksToTheStrongestLivingOpponent) {
    // The strong hero outlives its first opponent; of the two left, the stronger is not the
    // first on the board (with these draws), so only the strongest-first order picks it.
    engine::random().reseed(3);
    LevelControl& board = arena({6, 0, 0}, {0, 2, 4});
    board.StartFighting();
    // The strongest hero is found by its power, so the test does not rest on the order in which
    // HeroUnits lists the board.
    Power* strong = board.HeroUnits()[0];
    for (Power* h : board.HeroUnits())
        if (h->power > strong->power) strong = h;
    // Kept now, because currentTarget changes once this opponent is dead.
    Power* first = strong->currentTarget.get();
    ASSERT_NE(first, nullptr);
    std::vector<Power*> others;
    for (Power* e : board.EnemyUnits())
        if (e != first) others.push_back(e);
    ASSERT_EQ(others.size(), 2u);
    Power* stronger = others[0]->power > others[1]->power ? others[0] : others[1];
    Power* weaker = stronger == others[0] ? others[1] : others[0];
    ASSERT_TRUE(run_until([&] { return first->isDead; }, 20.0f));
    // The new target need not be there in the frame of the death, so up to 3 s are allowed for
    // either of the remaining enemies to be picked.
    ASSERT_TRUE(run_until(
        [&] {
            Power* t = strong->currentTarget.get();
            return t == stronger || t == weaker;
        },
        3.0f));
    // Both candidates must still be alive, otherwise the choice would prove nothing about the
    // order.
    ASSERT_FALSE(weaker->isDead);
    ASSERT_FALSE(stronger->isDead);
    EXPECT_EQ(strong->currentTarget.get(), stronger) << "the strongest, not the first on the board";
    EXPECT_EQ(strong->speed, 4.0f);
    EXPECT_TRUE(strong->doMove);
    // A count of 7 makes the reset visible. doMove turns false when the hero stops walking, and by
    // then the count must be 0 again.
    strong->HitNumbers = 7;
    ASSERT_TRUE(run_until([&] { return !strong->doMove; }, 10.0f));
    EXPECT_EQ(strong->HitNumbers, 0) << "counted again from the new opponent";
}

// Ladder powers are powers of two, so 3 lies between 2 and 4 and becomes 4 within one frame.
TEST_F(FightTest, PowersOffTheLadderRoundUpToTheNextOne) {
    LevelControl& board = arena({0}, {0});
    board.HeroUnits()[0]->power = 3;
    frames(1);
    EXPECT_EQ(board.HeroUnits()[0]->power, 4);
}

// The side totals are not cleared between fights of one visit: the second adds to the first.
TEST_F(FightTest, SideTotalsAccumulateWithinAVisit) {
    // Heroes of ladder 0 and 1 bring 200 + 400 = 600 hit points, the enemy 100.
    LevelControl& board = arena({0, 1}, {0});
    board.StartFighting();
    ASSERT_TRUE(board.isFight);
    const int heroes = board.playerXPTotal, enemies = board.enemyXPTotal;
    EXPECT_GT(heroes, 0);
    EXPECT_GT(enemies, 0);
    board.Restart();
    // Restart removes the units only after 0.5 s. Waiting 0.6 s lets that finish before the next
    // board is built.
    run_for(0.6f);
    board.StartMergerGame(false);
    wait_for_enemies();
    clear_board();
    // The same two heroes as in the first fight, so that fight's totals also serve as the amount
    // the second one must add.
    put(0, 0, 0);
    put(0, 1, 1);
    close_popup();
    const int left = board.playerXP, enemyLeft = board.enemyXP;
    board.StartFighting();
    EXPECT_EQ(board.playerXPTotal, left + heroes);
    EXPECT_EQ(board.enemyXPTotal, enemyLeft + enemies);
}

// A second board start stops the first one's enemy placement; enemies placed after the Fight
// press stand still and take no part.
TEST_F(FightTest, EnemiesComeOnlyFromTheLastBoardStartAndLateOnesStandStill) {
    LevelControl& board = arena({3}, {0});
    Levels five;
    for (int i = 0; i < 5; ++i) five.Enemies.push_back(content::EnemyTemplates()[0]);
    board.levels = {five};
    board.StartMergerGame(false);
    frames(8);  // a few of them are placed
    // The restart below proves something only if the first placement is still running at this
    // point.
    ASSERT_TRUE(board.placingEnemies());
    board.StartMergerGame(false);
    wait_for_enemies();
    EXPECT_EQ(board.EnemyUnits().size(), 5u) << "the first placement stopped";

    board.StartMergerGame(false);
    // The fight starts as soon as the first enemy stands, so enemiesPowers holds one unit while
    // four are still to come.
    ASSERT_TRUE(run_until([&] { return !board.EnemyUnits().empty(); }, 1.0f));
    board.StartFighting();
    ASSERT_TRUE(board.isFight);
    EXPECT_EQ(board.enemiesPowers.size(), 1u);
    wait_for_enemies();
    std::vector<std::pair<Power*, engine::Vec3>> late;
    // An enemy counts as late when it is on the board but not in enemiesPowers, the list of those
    // who fight.
    for (Power* e : board.EnemyUnits())
        if (std::find(board.enemiesPowers.begin(), board.enemiesPowers.end(), e) ==
            board.enemiesPowers.end())
            late.emplace_back(e, e->object().position());
    ASSERT_EQ(late.size(), 4u);
    run_for(2.0f);
    for (const auto& [e, at] : late) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->object().position(), at) << "stands in its cell";
    }
}

// Zero and negative hit points both count as down. When the two sides fall in the same frame, the
// win is taken and isDeath stays false.
TEST_F(FightTest, BothSidesDownInOneFrameIsAWin) {
    LevelControl& board = arena({0}, {0});
    board.StartFighting();
    board.HeroUnits()[0]->xpPower = 0;
    board.EnemyUnits()[0]->xpPower = -50;
    frames(1);
    EXPECT_TRUE(board.isWin);
    EXPECT_FALSE(board.isDeath);
}

TEST_F(FightTest, AWonFightSavesTheSurvivorsAndPaysOnceOnTheResultScreen) {
    // The analytics level is Stage + 1, so 9 is reported as LVL_10. Stage itself moves to 10 only
    // with the payment.
    keys::Stage.set(9);
    LevelControl& board = arena({8, 0}, {0});
    // The lambda gives the time at which the fight was decided. It uses EXPECT_TRUE because
    // gtest's ASSERT macros cannot be used in a function that returns a value; the outcome is
    // asserted right after it.
    const float decided_at = [&] {
        board.StartFighting();
        EXPECT_TRUE(run_until([&] { return board.isWin || board.isDeath; }, 30.0f));
        return float(eng().time.time);
    }();
    ASSERT_TRUE(board.isWin);
    EXPECT_EQ(keys::LevelMerge.get(), 1);
    frames(1);
    EXPECT_EQ(game_data_events(), std::vector<std::string>{R"({"LVL_10":"Merge_Win"})"});
    for (Power* hero : board.HeroUnits()) {
        if (hero->isDead) continue;
        EXPECT_EQ(hero->animator->fired_count("Win"), 1);
    }
    EXPECT_TRUE(board.Confeti->is_playing());
    // The key holds the ladder index 8, not the unit's power of 512.
    EXPECT_EQ(keys::ArmyCell(0, 0).get(), 8);
    EXPECT_EQ(keys::Inventory3.get(), 1) << "a won fight feeds lab 2";

    // The boss bar fills to 1 over 1.5 s; the screen opens 1 s after the end, the decline 3 s on.
    run_for(0.9f);
    EXPECT_FALSE(shown("levelCompleteScreen"));
    run_for(0.15f);
    EXPECT_TRUE(shown("levelCompleteScreen"));
    EXPECT_FALSE(shown("NothanksBtn"));
    run_for(0.6f);
    EXPECT_NEAR(board.curNextEnemyBar->fill_amount(), 1.0f, 1e-4f);
    ASSERT_TRUE(run_until([&] { return shown("NothanksBtn"); }, 3.0f));
    EXPECT_NEAR(float(eng().time.time) - decided_at, 4.0f, 0.05f);

    // The pointer stands in a x3 zone, and +900 means a base of 300 for a won fight.
    point_at(100.0f);
    frames(1);
    EXPECT_EQ(board.cashText->text, "+900");
    EXPECT_EQ(board.multiplierText->text, "x3");
    const int cash = keys::Cash.get();
    tap("Claim2X");
    EXPECT_EQ(keys::Cash.get(), cash) << "paid only when the ad grants it";
    grant_reward();
    EXPECT_EQ(keys::Cash.get(), cash + 900);
    EXPECT_EQ(keys::LevelMerge.get(), 2);
    EXPECT_EQ(keys::Level.get(), 1);
    EXPECT_EQ(keys::Stage.get(), 10);
    // Both ways of leaving the screen are called again after the payment. Neither may add cash.
    board.MoThanks();
    board._Claim2X();
    EXPECT_EQ(keys::Cash.get(), cash + 900) << "one result, one payment";
    frames(2);
    EXPECT_EQ(eng().scenes.active().index, kRunner);
}

TEST_F(FightTest, ALostLabTwoFightClearsOnlyLabTwosArmy) {
    // A unit saved for lab 1 in advance, to show that the loss in lab 2 leaves it alone.
    keys::ArmyCell(1, 1).set(4);
    LevelControl& board = arena({}, {9, 9});
    // Builds the board a second time, now for lab 2, against the same two enemies. Its lone
    // starter is bound to lose to them.
    board.StartMergerGame(true);
    wait_for_enemies();
    ASSERT_EQ(board.HeroUnits().size(), 1u) << "lab 2's starter";
    EXPECT_EQ(keys::Tumbo(2, 2).get(), 1) << "the first lab-2 starter unlocks its character";
    close_popup();
    board.StartFighting();
    ASSERT_TRUE(run_until([&] { return board.isDeath; }, 30.0f));
    EXPECT_FALSE(board.isWin);
    // 100 marks a cleared cell. Zero could not, since it is the ladder index of a power-2 unit.
    EXPECT_EQ(keys::ArmyCell2(2, 2).get(), 100);
    EXPECT_EQ(keys::ArmyCell(1, 1).get(), 4) << "lab 1's army stays";
    frames(1);
    ASSERT_EQ(game_data_events().size(), 1u);
    EXPECT_NE(game_data_events()[0].find("Merge_Lose"), std::string::npos);
    for (Power* enemy : board.EnemyUnits()) EXPECT_EQ(enemy->animator->fired_count("Win"), 1);

    run_for(1.1f);
    // The edge between the x3 and x5 zones lies between -55 and -54, so one step of the pointer
    // changes the prize from 300 to 500 on a base of 100.
    point_at(-55.0f);
    frames(1);
    EXPECT_EQ(board.cashText->text, "+300");
    EXPECT_EQ(board.multiplierText->text, "x3");
    point_at(-54.0f);
    frames(1);
    EXPECT_EQ(board.cashText->text, "+500");
    EXPECT_EQ(board.multiplierText->text, "x5");
    // Declining pays the plain base of 100, although the pointer stands on x5.
    board.MoThanks();
    EXPECT_EQ(keys::Cash.get(), 100);
    EXPECT_EQ(keys::LevelMerge.get(), 0);
    EXPECT_EQ(keys::Level.get(), 1) << "a lost fight still moves the game on";
    EXPECT_EQ(keys::Stage.get(), 1);
}

}  // namespace
