// level_control_fight.cpp - the fight's start: pairing, side totals, strongest-first order,
// and the two side bars.
#include <algorithm>

#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"

// isFight is raised only near the end, so the early return for an empty side leaves the board as
// it was and a later call can still start the fight.
void LevelControl::StartFighting() {
    if (isFight) return;
    const std::vector<Power*> heroes = HeroUnits(), enemies = EnemyUnits();
    if (heroes.empty() || enemies.empty()) {  // nobody to fight: no fight, no win
        engine::log_info("merge: the fight needs a unit on each side");
        return;
    }
    // Has to come before the pairing: a merge landing later would destroy units that the heroes
    // list points to. Stopping destroys nothing, it only returns a sliding unit to its cell, so
    // the pointers gathered above stay valid.
    StopAutoMerge();
    finger_.Clear();

    engine::set_active(AutoMergeBtn, false);
    if (level12Btn) level12Btn->object().set_active(false);
    if (level13Btn) level13Btn->object().set_active(false);
    ShowFightButton(false);
    for (const auto& label : {inventoryText, inventoryText2})
        if (label && label->object().parent()) label->object().parent()->set_active(false);
    engine::set_active(backToLabBtn, false);
    if (gridParent)
        if (auto* sprite = gridParent->get_component<engine::MeshRenderer>())
            sprite->set_enabled(false);

    tumbosPowers.assign(heroes.begin(), heroes.end());
    enemiesPowers.assign(enemies.begin(), enemies.end());

    c = 0;
    // The pairing indices refer to the local heroes and enemies lists, which keep their order;
    // only the member lists are sorted afterwards. With 2 heroes and 3 enemies, pairs 0-0 and 1-1
    // attack each other, then enemy 2 attacks hero 0 and c becomes 1.
    for (const merge::Pairing& p : merge::PairArmies(int(heroes.size()), int(enemies.size()))) {
        Power* hero = heroes[std::size_t(p.hero)];
        Power* enemy = enemies[std::size_t(p.enemy)];
        // A unit is the attacker in exactly one pairing, so adding the attacker's xpPower counts
        // it once in its side's sum.
        if (p.heroAttacks) {
            hero->SetTarget(enemy, p.speed);
            playerXP += hero->xpPower;
        } else {
            enemy->SetTarget(hero, p.speed);
            enemyXP += enemy->xpPower;
        }
        if (p.surplus) {
            c = (p.heroAttacks ? p.enemy : p.hero) + 1;
            engine::log_info((p.heroAttacks ? enemy : hero)->name() + "_C " + std::to_string(c));
        }
    }
    // These stay as the bars' denominators while playerXP and enemyXP shrink during the fight.
    playerXPTotal = playerXP;
    enemyXPTotal = enemyXP;

    // FindEnemy and FindHero take the first living entry, so this order makes them return the
    // strongest one.
    SortArray(tumbosPowers);
    SortArray(enemiesPowers);

    if (keys::Tut3.get() != 1) keys::Tut3.set(1);

    isFight = true;
    if (_comicBubbles) _comicBubbles->play();
    if (engine::Camera* cam = engine::world().main_camera())
        engine::tween::move_z(cam->object(), cam->object().position().z + kCameraPush,
                              kCameraPushTime);
}

std::vector<engine::Ref<Power>> LevelControl::SortArray(std::vector<engine::Ref<Power>>& list) {
    // An empty reference gets the lowest int as its key and sinks to the end. The list is sorted
    // in place; the returned copy is not used here.
    merge::SortArray(list, [](const engine::Ref<Power>& p) {
        return p ? p->xpPower : std::numeric_limits<int>::min();
    });
    return list;
}

Power* LevelControl::FindEnemy() const {
    for (const auto& e : enemiesPowers)
        if (Power* p = e.get(); p && !p->isDead) return p;
    return nullptr;
}

Power* LevelControl::FindHero() const {
    for (const auto& h : tumbosPowers)
        if (Power* p = h.get(); p && !p->isDead) return p;
    return nullptr;
}

namespace {

// Animates `bar` to (left − power) / total over `time`; then the side's total drops by power.
void DropSideBar(LevelControl& lc, engine::Ref<engine::Image> bar, int LevelControl::*left,
                 int LevelControl::*total, int power, float time) {
    engine::Ref<LevelControl> self = lc;
    // The subtraction waits for the tween to finish. With 300 left of 400 and a power of 100, the
    // bar heads for 0.5 and only then does the left value become 200.
    auto land = [self, left, power] {
        if (LevelControl* l = self.get()) l->*left -= power;
    };
    if (engine::Image* image = bar.get()) {
        engine::tween::fill(*image, merge::BarFill(lc.*left - power, lc.*total), time)
            .on_complete(land);
        return;
    }
    // Without a bar image an empty tween of the same length carries the callback, so the figure
    // still drops at the same moment.
    engine::tween::value(&lc.object(), 0.0f, 1.0f, time, [](float) {}).on_complete(land);
}

}  // namespace

void LevelControl::DecreasePlayerXP(int power, float time) {
    DropSideBar(*this, playerBar, &LevelControl::playerXP, &LevelControl::playerXPTotal, power,
                time);
}

void LevelControl::DecreaseEnemyXP(int power, float time) {
    DropSideBar(*this, enemyBar, &LevelControl::enemyXP, &LevelControl::enemyXPTotal, power, time);
}
