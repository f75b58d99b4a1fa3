/*
 * Plays the merge board with one finger. In each frame before_frame either advances a running
 * gesture, reports a fight that has ended, sits out a rest frame or lets Think choose the next
 * move, in that order. Think's helpers start one tap or drag and return true if they did, so Think
 * stops at the first that succeeds and Gesture finishes the touch over the following frames.
 * reset() belongs at the start of each visit: nothing else clears reported_, and a second fight
 * would go unreported.
 */
#include "app/autoplay_merge.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "app/kept_find.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/merge_rules.h"
#include "merge/power.h"

namespace app {

namespace {

constexpr int kSettleFrames = 3;
constexpr merge::CellIndex kTutorialCell{0, 2};

// A unit below zero counts as 0, so it takes nothing from the others: 30 and -5 give 30.
int HitPoints(const std::vector<Power*>& units) {
    int sum = 0;
    for (const Power* p : units) sum += std::max(p->xpPower, 0);
    return sum;
}

}  // namespace

void MergeBot::reset() {
    step_ = 0;
    rest_ = 0;
    reported_ = false;
    declined_.reset();
}

std::optional<int> MergeBot::take_decline() {
    return std::exchange(declined_, std::nullopt);
}

std::optional<std::string> MergeBot::before_frame() {
    if (Gesture()) return std::nullopt;
    LevelControl* lc = kept_find(engine_.world, levelControl_);
    if (!lc) return std::nullopt;
    // Comes before the rest check, so a fight that ends while the board settles is reported
    // without waiting. If both flags are set, the win counts.
    if (!reported_ && (lc->isWin || lc->isDeath) && lc->levelCompleteScreen) {
        reported_ = true;
        return lc->isWin ? "merge won" : "merge lost";
    }
    if (rest_ > 0) {
        --rest_;
        return std::nullopt;
    }
    Think(*lc);
    return std::nullopt;
}

void MergeBot::Think(LevelControl& lc) {
    if (TapShown("ClosePopup")) return;  // an unlock pop-up lies over everything
    if (lc.isWin || lc.isDeath) {
        if (TapShown("MoThanks")) {  // shown 4 s after the end
            const std::string& shown = lc.multiplierText ? lc.multiplierText->text : "";
            // Skips the first character and reads the number after it: "x3" gives 3. A text of one
            // character or none gives 0, so the decline is still noted.
            declined_ = shown.size() > 1 ? std::atoi(shown.c_str() + 1) : 0;
        }
        return;
    }
    if (lc.isFight || lc.isAutoMerge || lc.placingEnemies()) return;

    if (keys::Tut3.get() != 1) {  // the tutorial: buy, merge, fight
        if (keys::Tut1.get() != 1) {
            // Too little cash or a hidden button falls through to the fight button below.
            if (keys::Cash.get() >= lc.priceBasic && TapShown("GenerateBasicCube")) return;
        } else if (keys::Tut2.get() != 1) {
            if (MergeSomething(lc, true)) return;
        }
        TapShown("StartFighting");  // the third step, or the way on the tutorial offers
        return;
    }
    if (model_.useAuto >= 0.5f && TapShown("AutoMerge")) return;
    if (model_.merges >= 0.5f && MergeSomething(lc, false)) return;
    // Every unit bought is kept for later visits; an army far stronger than the enemy's
    // fights at once and keeps the cash for the next board.
    const int heroes = HitPoints(lc.HeroUnits()), enemies = HitPoints(lc.EnemyUnits());
    // With a ratio of 8 and 100 enemy hit points it buys below 800 and fights from 800 on. With no
    // enemy hit points the test is false and it fights at once; so it does when Buy finds nothing
    // to tap.
    if (float(heroes) < model_.fightRatio * float(enemies) && model_.buys >= 0.5f && Buy(lc))
        return;
    TapShown("StartFighting");
}

// Drags a unit onto an equal one, the smallest powers first; in the tutorial the unit in the
// tutorial cell is never the one dragged.
bool MergeBot::MergeSomething(LevelControl& lc, bool tutorial) {
    const std::vector<Power*> units = lc.HeroUnits();
    const engine::GameObject* tutorialCell = lc.HeroCell(kTutorialCell.row, kTutorialCell.cell);
    Power *best_from = nullptr, *best_to = nullptr;
    for (Power* a : units)
        for (Power* b : units) {
            if (a == b || !merge::CanMerge(a->power, b->power)) continue;
            // The loops visit both orders of a pair, so the other unit can still be dragged onto
            // this one.
            if (tutorial && a->object().parent() == tutorialCell) continue;
            // Strictly smaller, so among equal powers the first pair found stays.
            if (!best_from || a->power < best_from->power) {
                best_from = a;
                best_to = b;
            }
        }
    const engine::Camera* cam = engine_.world.main_camera();
    if (!best_from || !cam) return false;
    const auto from = engine::world_to_screen_point(*cam, best_from->object().parent()->position(),
                                                    engine_.ui.screen_size);
    const auto to = engine::world_to_screen_point(*cam, best_to->object().parent()->position(),
                                                  engine_.ui.screen_size);
    if (!from || !to) return false;
    Drag(*from, *to);
    return true;
}

bool MergeBot::Buy(LevelControl& lc) {
    if (!lc.isPlaceAvailable()) return false;
    // Here only the inventories decide; cash is never looked at.
    if (lc.isLab2) {
        if (lc.Inventory4 >= 1) return TapShown("GenerateBasicCube13");
        if (lc.Inventory3 >= 1) return TapShown("GenerateBasicCube12");
        return false;
    }
    const int cash = keys::Cash.get();
    if (cash >= lc.priceBasic2) return TapShown("GenerateBasicCube2");
    if (cash >= lc.priceBasic) return TapShown("GenerateBasicCube");
    return false;
}

//------------------------------------------------------------------------------------------
// The finger
//------------------------------------------------------------------------------------------
engine::GameObject* MergeBot::Shown(const char* name) const {
    engine::GameObject* o = engine_.world.find(name);
    return o && o->active_in_hierarchy() ? o : nullptr;
}

bool MergeBot::TapShown(const char* name) {
    engine::GameObject* o = Shown(name);
    auto* rect = o ? o->get_component<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    from_ = to_ = rect->screen_rect(engine_.ui.screen_size).center();
    dragging_ = false;
    // Only the press happens now. A tap has no moves, so Gesture lifts the finger in the next
    // frame.
    engine_.input.feed_down(from_);
    step_ = 1;
    return true;
}

void MergeBot::Drag(engine::Vec2 from, engine::Vec2 to) {
    from_ = from;
    to_ = to;
    dragging_ = true;
    engine_.input.feed_down(from_);
    step_ = 1;
}

bool MergeBot::Gesture() {
    if (step_ == 0) return false;
    // A drag moves to 1/3, 2/3 and the whole of the way, then lifts: pressed in frame 0, it is
    // lifted in frame 4, rests for three frames, and Think can run again in frame 8.
    const int moves = dragging_ ? 3 : 0;
    if (step_ <= moves) {
        engine_.input.feed_move(from_ + (to_ - from_) * (float(step_) / float(moves)));
        ++step_;
        return true;
    }
    engine_.input.feed_up();
    step_ = 0;
    rest_ = kSettleFrames;
    return true;
}

}  // namespace app
