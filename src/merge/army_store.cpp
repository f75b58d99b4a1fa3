/*
 * Converts between the units standing on the hero board and one saved number per cell. ArmyKey()
 * picks the key family by lab, so all three operations address cells the same way and each lab
 * keeps its own army. The number is an index into the lab's template list: Write() derives it from
 * the unit's power, and Read() uses it to build the unit again.
 */
#include "merge/army_store.h"

#include <string>

#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"

namespace merge {

namespace {

keys::BuiltIntKey ArmyKey(bool lab2, int row, int cell) {
    return lab2 ? keys::ArmyCell2(row, cell) : keys::ArmyCell(row, cell);
}

}  // namespace

void ArmyStore::Read() {
    LevelControl& b = board_;
    int restored = 0;
    if (b.gridParent)
        for (int r = 0; r < int(b.gridParent->child_count()); ++r) {
            engine::GameObject* row = b.gridParent->child(std::size_t(r));
            for (int c = 0; c < int(row->child_count()); ++c) {
                const int value = ArmyKey(b.isLab2, r, c).get();
                if (value == kEmptyCell) continue;
                const auto& templates = b.isLab2 ? b.tumbosPrefabLab2 : b.tumbosPrefab;
                const bool valid = IsValidArmyValue(value) &&
                                   std::size_t(value) < templates.size() &&
                                   templates[std::size_t(value)];
                if (!valid) {
                    // reported_ lives as long as the store, so later damaged cells and later reads
                    // stay silent. The bad number stays saved until Write() or Clear() overwrites
                    // it.
                    if (!reported_)
                        engine::report("merge: saved army cell " + ArmyKey(b.isLab2, r, c).name +
                                       " holds " + std::to_string(value) +
                                       ", which is no unit; the cell stays empty");
                    reported_ = true;
                    continue;
                }
                if (b.CreateUnit(templates[std::size_t(value)], *row->child(std::size_t(c))))
                    ++restored;
            }
        }
    // Counts units really built, not keys found, so an army made up of damaged values gets the
    // starter too.
    if (restored > 0) return;
    engine::PrefabPtr starter =
        b.isLab2 ? (b.tumbosPrefabLab2.empty() ? nullptr : b.tumbosPrefabLab2[0]) : b.basicCube;
    engine::GameObject* cell = b.HeroCell(kStarterCell.row, kStarterCell.cell);
    if (!cell) cell = b.HeroCell(0, 0);
    if (starter && cell) b.CreateUnit(starter, *cell);
}

void ArmyStore::Write() {
    LevelControl& b = board_;
    ENGINE_CHECK_OR_RETURN(b.gridParent, "LevelControl: no gridParent wired");
    for (int r = 0; r < int(b.gridParent->child_count()); ++r) {
        engine::GameObject* row = b.gridParent->child(std::size_t(r));
        for (int c = 0; c < int(row->child_count()); ++c) {
            const Power* unit = LevelControl::UnitIn(row->child(std::size_t(c)));
            // A dead unit is stored like an empty cell, so it does not come back with the next
            // Read().
            const int value = !unit || unit->isDead ? kEmptyCell : PowerX(unit->power);
            ArmyKey(b.isLab2, r, c).set(value);
        }
    }
}

// Changes the keys alone: units on the board stay, and only the next Read() shows the loss.
void ArmyStore::Clear() {
    LevelControl& b = board_;
    ENGINE_CHECK_OR_RETURN(b.gridParent, "LevelControl: no gridParent wired");
    for (int r = 0; r < int(b.gridParent->child_count()); ++r)
        for (int c = 0; c < int(b.gridParent->child(std::size_t(r))->child_count()); ++c)
            ArmyKey(b.isLab2, r, c).set(kEmptyCell);
}

}  // namespace merge
