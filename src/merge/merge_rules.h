// merge_rules.h - the merge fight's rules as plain values, without a scene.
//
// The power ladder 2, 4, 8 … 2048 and a unit's ladder index; the damage a blow deals; how the
// two armies are paired when the fight starts; the strongest-first order; where a bought
// unit goes; the boss progress picture and bar for a merge level; the lab-2 supply.
// The components (Power, LevelControl) follow these rules; tests drive them directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace merge {

//------------------------------------------------------------------------------------------
// The power ladder
//------------------------------------------------------------------------------------------
inline constexpr std::array<int, 11> kPowers{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
inline constexpr int kLadderSize = int(kPowers.size());
inline constexpr int kMergeCap = 2047;  // a unit merges only up to this power
inline constexpr int kEmptyCell = 100;  // saved-army value of a cell without a unit

int PowerX(int power);                  // ladder index: 2 -> 0 … 1024 -> 9, anything else -> 10
bool IsValidArmyValue(int value);       // a template index 0 … 10
int NextPowerOfTwo(int power);          // the power itself when it is one, else the next above
bool CanMerge(int dragged, int other);  // equal powers, at most the cap

//------------------------------------------------------------------------------------------
// Damage
//------------------------------------------------------------------------------------------
int HeroDamage(int hitNumbers);      // 100 + 100 × the victim's HitNumbers
int EnemyDamage(int hitNumbers);     // 100 + 25 × the victim's HitNumbers
float BarFill(int left, int total);  // left / total, 0 when the total is not above 0

//------------------------------------------------------------------------------------------
// Pairing at the fight's start
//------------------------------------------------------------------------------------------
struct Pairing {
    bool heroAttacks;  // hero `hero` walks to enemy `enemy`; otherwise the enemy to the hero
    int hero, enemy;
    float speed;
    bool surplus;  // a unit of the larger side spread over the smaller side
};
// In the order the fight sets the targets; a mutual pair is two entries, hero first.
// Empty when either side has no unit.
std::vector<Pairing> PairArmies(int heroes, int enemies);

// Strongest first by the exchange loop: for i, for j > i, swap when list[i] < list[j].
template <class T, class Key>
void SortArray(std::vector<T>& list, Key key) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (key(list[i]) < key(list[j])) std::swap(list[i], list[j]);
}

//------------------------------------------------------------------------------------------
// Boards
//------------------------------------------------------------------------------------------
struct CellIndex {
    int row = 0, cell = 0;
    bool operator==(const CellIndex&) const = default;
};
inline constexpr CellIndex kTutorialBuyCell{0, 2};  // button 1's first unit, in the tutorial
inline constexpr CellIndex kStarterCell{2, 2};      // the starter and buttons 2 to 4
// Walks the cells in order, drawing 0, 1 or 2 at each empty one (`draw`); the first draw of 1
// chooses it. Without a 1 the last empty cell is chosen (`fallback` set), or nothing when no
// cell is empty.
struct Placement {
    CellIndex at;
    bool drawn;  // chosen by a draw of 1, not by the end-of-walk rule
};
std::optional<Placement> PlaceUnit(const std::vector<std::vector<bool>>& empty,
                                   const std::function<int()>& draw);
// The enemy walk: the first empty cell with a draw of 1, else nothing (try again).
std::optional<CellIndex> PickEnemyCell(const std::vector<std::vector<bool>>& empty,
                                       const std::function<int()>& draw);

//------------------------------------------------------------------------------------------
// Boss progress
//------------------------------------------------------------------------------------------
struct BossProgress {
    int current, next;  // indices into the boss pictures (-1 without pictures)
    float fill;         // the bar, 0 … 1
    bool past = false;  // the level's pictures lie past the list: they start over from 1
};
// At a board start for merge level L (negative counts as 0), with `images` boss pictures.
// Past the end of the list the pictures start over from picture 1 (picture 0 is the first
// boss only), so the next boss never looks like the current one while there are three or more.
BossProgress BossAtStart(int level, int images);
float BossFillAfterWin(int level);       // the bar's goal after the win that made level L
int ArmyRecord(int level, int records);  // levels[min(L, count - 1)], L clamped at 0; -1 if none

//------------------------------------------------------------------------------------------
// The lab-2 supply: every won fight adds one to the first stock, every third one to the second
//------------------------------------------------------------------------------------------
struct Supply {
    int stock3, stock4;
};
Supply SupplyAfterWin(int wins);  // what the win number `wins` (1, 2, …) adds

}  // namespace merge
