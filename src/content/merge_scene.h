// merge_scene.h - the merge fight scene (build index 5, "Merge"): the hero and enemy boards,
// the "Ground" plane, the unit templates of both labs and the enemies, the army table, the
// HUD with the buy and Fight buttons, the unlock pop-up, the lab book, the result screen
// and the lab with its two pads.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "merge/levels.h"

namespace content {

namespace merge_board {
inline constexpr int kHeroRows = 4, kHeroCells = 4;    // hero board: Cell_r_c
inline constexpr int kEnemyRows = 4, kEnemyCells = 4;  // enemy board: EnemyCell_r_c
}  // namespace merge_board

// Unit templates by ladder index (0 = power 2 … 10 = power 2048).
const std::vector<engine::PrefabPtr>& HeroTemplates(bool lab2);  // Tumbo_<p>, TumboLab2_<p>
const std::vector<engine::PrefabPtr>& EnemyTemplates();          // Enemy_<p>
int HeroHitPoints(int ladder);   // a hero's hit points: 100 × power
int EnemyHitPoints(int ladder);  // an enemy's: 50 × power

// The army table of the tuning (data/tuning.json): one record per merge level.
std::vector<Levels> MergeArmies();

void BuildMergeScene(engine::World& world);

}  // namespace content
