/*
 * Works out the fight's pairing, the merge ladder, cell choice, boss progress and supplies from
 * the arguments alone, keeping no state between calls. Randomness enters only through the draw
 * function handed in by the caller, so a fixed sequence of draws gives a fixed result. Bad counts
 * yield an empty result, 0 or -1 instead of an error.
 */
#include "merge/merge_rules.h"

#include <algorithm>

namespace merge {

int PowerX(int power) {
    for (int k = 0; k + 1 < kLadderSize; ++k)
        if (kPowers[std::size_t(k)] == power) return k;
    return kLadderSize - 1;
}

bool IsValidArmyValue(int value) {
    // Also turns down kEmptyCell, whose value of 100 lies above the ladder.
    return value >= 0 && value < kLadderSize;
}

int NextPowerOfTwo(int power) {
    if (power <= 1) return 1;
    // Counted in 64 bits because doubling may pass the int range: for a power above 2^30 the loop
    // reaches 2^31 and the result is capped at 2^30. A power of 5 gives 8.
    std::int64_t p = 1;
    while (p < power) p *= 2;
    return int(std::min<std::int64_t>(p, 1 << 30));
}

bool CanMerge(int dragged, int other) {
    return dragged == other && dragged <= kMergeCap;
}

int HeroDamage(int hitNumbers) {
    return 100 + 100 * hitNumbers;
}

int EnemyDamage(int hitNumbers) {
    return 100 + 25 * hitNumbers;
}

float BarFill(int left, int total) {
    if (total <= 0) return 0.0f;
    return float(left) / float(total);
}

std::vector<Pairing> PairArmies(int H, int E) {
    std::vector<Pairing> out;
    if (H <= 0 || E <= 0) return out;
    int c = 0;
    // Equal armies take the other branch and produce only mutual pairs at speed 3.
    if (H < E) {
        for (int i = 0; i < E; ++i) {
            if (i < H) {
                out.push_back({true, i, i, 4.0f, false});
                out.push_back({false, i, i, 4.0f, false});
            } else {
                // Deals the surplus round the smaller side in turn: with 2 heroes and 5 enemies,
                // enemies 2, 3 and 4 go to heroes 0, 1 and 0.
                c = c % H;
                out.push_back({false, c, i, 4.0f, true});
                c = c + 1;
            }
        }
    } else {
        for (int i = 0; i < H; ++i) {
            if (i < E) {
                out.push_back({true, i, i, 3.0f, false});
                out.push_back({false, i, i, 3.0f, false});
            } else {
                c = c % E;
                out.push_back({true, i, c, 4.0f, true});
                c = c + 1;
            }
        }
    }
    return out;
}

std::optional<Placement> PlaceUnit(const std::vector<std::vector<bool>>& empty,
                                   const std::function<int()>& draw) {
    std::optional<Placement> last;
    for (int r = 0; r < int(empty.size()); ++r)
        for (int c = 0; c < int(empty[std::size_t(r)].size()); ++c) {
            if (!empty[std::size_t(r)][std::size_t(c)]) continue;
            if (draw() == 1) return Placement{{r, c}, true};
            // Overwritten at each empty cell passed, so draws of 0, 2, 0 over three empty cells
            // choose the third, with drawn false.
            last = Placement{{r, c}, false};
        }
    return last;
}

std::optional<CellIndex> PickEnemyCell(const std::vector<std::vector<bool>>& empty,
                                       const std::function<int()>& draw) {
    for (int r = 0; r < int(empty.size()); ++r)
        for (int c = 0; c < int(empty[std::size_t(r)].size()); ++c)
            if (empty[std::size_t(r)][std::size_t(c)] && draw() == 1) return CellIndex{r, c};
    return std::nullopt;
}

BossProgress BossAtStart(int level, int images) {
    const int L = std::max(level, 0);
    auto pick = [images](int i) {
        if (images <= 0) return -1;
        if (i < images) return i;
        if (images < 3) return images - 1;  // too few to start over and still differ
        // With 5 pictures, index 5 gives 1, 8 gives 4 and 9 gives 1 again.
        return 1 + (i - 1) % (images - 1);
    };
    if (L == 0) return {pick(0), pick(1), 0.0f, images == 1};
    // From level 1 on, a boss spans three levels. Level 5 gives k = 1: pictures 2 and 3, with the
    // bar at one third.
    const int k = (L - 1) / 3;
    const float fill = L % 3 == 1 ? 0.0f : L % 3 == 2 ? 1.0f / 3.0f : 2.0f / 3.0f;
    return {pick(k + 1), pick(k + 2), fill, images > 0 && k + 2 >= images};
}

float BossFillAfterWin(int level) {
    if (level <= 1) return 1.0f;
    // Levels 2, 3 and 4 give one third, two thirds and a full bar; level 5 starts again at one
    // third.
    const int m = (level - 1) % 3;
    return m == 1 ? 1.0f / 3.0f : m == 2 ? 2.0f / 3.0f : 1.0f;
}

int ArmyRecord(int level, int records) {
    if (records <= 0) return -1;
    return std::clamp(level, 0, records - 1);
}

Supply SupplyAfterWin(int wins) {
    // The test for wins above 0 is needed because 0 % 3 is 0 as well.
    return {1, wins > 0 && wins % 3 == 0 ? 1 : 0};
}

}  // namespace merge
