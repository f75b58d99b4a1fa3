// The merge fight's rules without a scene: the ladder, damage, pairing, order, placement,
// boss progress and the lab-2 supply.
#include <gtest/gtest.h>

#include <deque>

#include "merge/merge_rules.h"

namespace {

using merge::Pairing;

// Index k stands for 2^(k+1): 2 gives 0, 16 gives 3, 1024 gives 9. The values 3, 0 and -8 share
// index 10 with 2048, so an index of 10 does not prove that the power was 2048.
TEST(MergeLadder, IndexNextPowerAndMergeCap) {
    const std::pair<int, int> index[] = {{2, 0},     {4, 1},  {16, 3}, {1024, 9},
                                         {2048, 10}, {3, 10}, {0, 10}, {-8, 10}};
    for (auto [power, k] : index) EXPECT_EQ(merge::PowerX(power), k) << power;
    // Rounds up and leaves an exact power alone: 4 stays 4, 5 becomes 8. Input below 1 ends at 1,
    // so -3 gives 1.
    const std::pair<int, int> next[] = {{3, 4}, {4, 4}, {5, 8}, {1000, 1024}, {1, 1}, {-3, 1}};
    for (auto [power, p] : next) EXPECT_EQ(merge::NextPowerOfTwo(power), p) << power;
    // Equal powers merge as long as the sum is still on the ladder: 1024 + 1024 reaches 2048, and
    // a pair of 2048 is refused although its halves match.
    EXPECT_TRUE(merge::CanMerge(1024, 1024));
    EXPECT_FALSE(merge::CanMerge(2048, 2048));
    EXPECT_FALSE(merge::CanMerge(4, 8));
    for (int v : {-1, 11, 99, 101}) EXPECT_FALSE(merge::IsValidArmyValue(v)) << v;
    EXPECT_TRUE(merge::IsValidArmyValue(0));
    EXPECT_TRUE(merge::IsValidArmyValue(10));
}

TEST(MergeDamage, RisesWithTheVictimsBlowCount) {
    // A hero's blow adds 100 per blow already taken, an enemy's adds 25 to a base of 100. The
    // third blow is therefore 300 against 150.
    EXPECT_EQ(merge::HeroDamage(0), 100);
    EXPECT_EQ(merge::HeroDamage(1), 200);
    EXPECT_EQ(merge::HeroDamage(2), 300);
    EXPECT_EQ(merge::EnemyDamage(0), 100);
    EXPECT_EQ(merge::EnemyDamage(1), 125);
    EXPECT_EQ(merge::EnemyDamage(2), 150);
    EXPECT_FLOAT_EQ(merge::BarFill(150, 300), 0.5f);
    EXPECT_FLOAT_EQ(merge::BarFill(100, 0), 0.0f) << "no total, no division";
    EXPECT_FLOAT_EQ(merge::BarFill(100, -5), 0.0f);
}

TEST(MergePairing, TwoHeroesAgainstFiveEnemies) {
    // Each head-on pair fills two consecutive entries, and each leftover fighter adds one: 2 * 2 +
    // 3 = 7. That is why i / 2 names both fighters in the first four.
    const auto p = merge::PairArmies(2, 5);
    ASSERT_EQ(p.size(), 7u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[std::size_t(i)].hero, i / 2);
        EXPECT_EQ(p[std::size_t(i)].enemy, i / 2);
        EXPECT_EQ(p[std::size_t(i)].speed, 4.0f) << "outnumbered: the pairs meet at 4";
        EXPECT_FALSE(p[std::size_t(i)].surplus);
    }
    // Surplus enemies are dealt round the heroes: enemies 2, 3 and 4 go to heroes 0, 1 and 0.
    const int targets[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const Pairing& s = p[std::size_t(4 + i)];
        EXPECT_TRUE(s.surplus);
        EXPECT_FALSE(s.heroAttacks);
        EXPECT_EQ(s.enemy, 2 + i);
        EXPECT_EQ(s.hero, targets[i]);
        EXPECT_EQ(s.speed, 4.0f);
    }
}

TEST(MergePairing, ThreeHeroesAgainstOneEnemyAndEmptySides) {
    const auto p = merge::PairArmies(3, 1);
    ASSERT_EQ(p.size(), 4u);
    // When the heroes are the larger side the pair meets at 3 instead of 4, while the surplus
    // still runs at 4.
    EXPECT_EQ(p[0].speed, 3.0f);
    EXPECT_EQ(p[1].speed, 3.0f);
    EXPECT_TRUE(p[2].heroAttacks && p[2].surplus && p[2].hero == 1 && p[2].enemy == 0);
    EXPECT_TRUE(p[3].heroAttacks && p[3].surplus && p[3].hero == 2 && p[3].enemy == 0);
    EXPECT_EQ(p[3].speed, 4.0f);
    EXPECT_TRUE(merge::PairArmies(0, 3).empty());
    EXPECT_TRUE(merge::PairArmies(3, 0).empty());
}

TEST(MergeSort, TheExchangeLoopPutsTheStrongestFirst) {
    // The letters make the order of equal strengths visible. Swapping an earlier weaker unit with
    // a later stronger one turns abcd into bacd, then 'a' trades places with 'd' and lands behind
    // 'c'.
    std::vector<std::pair<int, char>> units = {{200, 'a'}, {800, 'b'}, {200, 'c'}, {400, 'd'}};
    merge::SortArray(units, [](const auto& u) { return u.first; });
    std::string order;
    for (auto& u : units) order += u.second;
    // The exchange loop is not stable: it leaves the equal 'a' and 'c' as 'c', 'a'.
    EXPECT_EQ(order, "bdca");
}

// Draws that come from a list, then 0.
std::function<int()> draws(std::deque<int> list) {
    // std::function copies its callable, so the list is shared: a copy goes on where the last draw
    // stopped instead of starting the list again.
    auto q = std::make_shared<std::deque<int>>(std::move(list));
    return [q] {
        if (q->empty()) return 0;
        const int v = q->front();
        q->pop_front();
        return v;
    };
}

TEST(MergePlacement, FirstDrawOfOneOrTheLastEmptyCell) {
    const std::vector<std::vector<bool>> empty = {{false, true, true}, {true, false, true}};
    // The walk goes row by row and draws once per empty cell. Cell (0,1) draws 0, cell (0,2) draws
    // 1 and is taken.
    auto a = merge::PlaceUnit(empty, draws({0, 1}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at, (merge::CellIndex{0, 2}));
    EXPECT_TRUE(a->drawn);
    // Just a draw of exactly 1 selects, so the 2 counts as a miss.
    auto b = merge::PlaceUnit(empty, draws({0, 2, 0, 0}));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->at, (merge::CellIndex{1, 2})) << "the walk's last empty cell";
    EXPECT_FALSE(b->drawn);
    EXPECT_FALSE(merge::PlaceUnit({{false}, {false}}, draws({1})));
    EXPECT_FALSE(merge::PickEnemyCell(empty, draws({0, 0, 0, 0})))
        << "an enemy walk without a 1 chooses nothing";
    // Full cells use up no draw: the third draw belongs to (1,0), the third empty cell.
    EXPECT_EQ(*merge::PickEnemyCell(empty, draws({2, 0, 1})), (merge::CellIndex{1, 0}));
}

TEST(MergeBoss, PicturesAndBarByLevel) {
    struct Case {
        int level, current, next;
        float fill;
    } cases[] = {{0, 0, 1, 0.0f},     {1, 1, 2, 0.0f}, {2, 1, 2, 1 / 3.0f},
                 {3, 1, 2, 2 / 3.0f}, {4, 2, 3, 0.0f}, {-7, 0, 1, 0.0f}};
    for (const Case& c : cases) {
        // From level 1 on, three levels share a picture. Level 3 is the third on picture 1, so the
        // bar starts at 2/3; level 4 moves to picture 2 with an empty bar. Level -7 behaves like
        // level 0.
        const auto b = merge::BossAtStart(c.level, 10);
        EXPECT_EQ(b.current, c.current) << c.level;
        EXPECT_EQ(b.next, c.next) << c.level;
        EXPECT_FLOAT_EQ(b.fill, c.fill) << c.level;
    }
    // Past the pictures they start over from picture 1: the next boss never looks like this one.
    for (int level = 0; level < 400; ++level) {
        // With k = (level - 1) / 3, level 9 needs pictures 3 and 4, which five pictures still
        // cover; level 10 would need 4 and 5.
        const auto b = merge::BossAtStart(level, 5);
        EXPECT_NE(b.current, b.next) << level;
        EXPECT_EQ(b.past, level >= 10) << level;  // k + 2 = 5 from level 10 on
        EXPECT_GE(b.current, 0);
        EXPECT_LT(b.next, 5);
    }
    const auto far = merge::BossAtStart(2000000000, 5);
    EXPECT_GE(far.current, 1);
    EXPECT_LT(far.current, 5);
    EXPECT_NE(far.current, far.next);
    EXPECT_EQ(merge::BossAtStart(900, 2).next, 1) << "two pictures: the last one stays";
    EXPECT_EQ(merge::BossAtStart(3, 0).current, -1) << "no pictures: nothing to show";
    // Agrees with BossAtStart for 2 and 3, but gives a full bar for 1 and 4, where BossAtStart
    // gives an empty one.
    EXPECT_FLOAT_EQ(merge::BossFillAfterWin(1), 1.0f);
    EXPECT_FLOAT_EQ(merge::BossFillAfterWin(2), 1 / 3.0f);
    EXPECT_FLOAT_EQ(merge::BossFillAfterWin(3), 2 / 3.0f);
    EXPECT_FLOAT_EQ(merge::BossFillAfterWin(4), 1.0f);
    // The index is clamped to the records there are: 7 of 3 gives the last, 2. With no records the
    // result is -1, which must not be used as an index.
    EXPECT_EQ(merge::ArmyRecord(7, 3), 2);
    EXPECT_EQ(merge::ArmyRecord(-4, 3), 0);
    EXPECT_EQ(merge::ArmyRecord(0, 0), -1);
}

TEST(MergeSupply, EveryWinFeedsLabTwoAndEveryThirdTheSecondStock) {
    int s3 = 0, s4 = 0;
    // Just the sums are fixed: six wins bring 6 and 2. Which of the wins feed stock4 is not
    // checked here.
    for (int w = 1; w <= 6; ++w) {
        s3 += merge::SupplyAfterWin(w).stock3;
        s4 += merge::SupplyAfterWin(w).stock4;
    }
    EXPECT_EQ(s3, 6);
    EXPECT_EQ(s4, 2);
}

}  // namespace
