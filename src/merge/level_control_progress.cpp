// level_control_progress.cpp - what a visit keeps: the saved army, the best character's
// figure, and the auto-merge of equal heroes.
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"

//------------------------------------------------------------------------------------------
// The saved army and the figures
//------------------------------------------------------------------------------------------
void LevelControl::SaveLastTumbo() {
    // Saves the whole grid, empty cells included, so a unit that moved or died does not linger
    // under its old cell. The lab flag selects which of the two sets of keys is written.
    if (!gridParent) return;
    for (int r = 0; r < int(gridParent->child_count()); ++r) {
        engine::GameObject* row = gridParent->child(std::size_t(r));
        for (int c = 0; c < int(row->child_count()); ++c) {
            const Power* unit = UnitIn(row->child(std::size_t(c)));
            // A power of 8 is stored as ladder index 2. An absent or dead unit is stored as 100,
            // which lies outside the index range 0 to 10 and so cannot be mistaken for a template.
            const int value =
                !unit || unit->isDead ? merge::kEmptyCell : merge::PowerX(unit->power);
            (isLab2 ? keys::ArmyCell2(r, c) : keys::ArmyCell(r, c)).set(value);
        }
    }
}

// UICharacters is read as two consecutive ladders: the first for keys with second argument 1, the
// other for argument 2. Each loop overwrites its choice, so the highest set entry wins, and a hit
// in the second ladder beats every hit in the first. With 11 powers, entry 3 of the second ladder
// is figure 14.
void LevelControl::ManageUICharacter(bool CheckLab2) {
    for (const engine::ObjectRef& figure : UICharacters) engine::set_active(figure, false);
    const int ladder = int(powers.size());
    // Figure 0 is shown when no key is set.
    int a = 0;
    for (int k = 0; k < ladder; ++k)
        if (keys::Tumbo(powers[std::size_t(k)], 1).get() == 1) a = k;
    if (!CheckLab2 || isLab2)
        for (int k = 0; k < ladder; ++k)
            if (keys::Tumbo(powers[std::size_t(k)], 2).get() == 1) a = ladder + k;
    if (a < int(UICharacters.size())) engine::set_active(UICharacters[std::size_t(a)], true);
}

//------------------------------------------------------------------------------------------
// Auto-merge: eleven passes, each merging at most one pair
//------------------------------------------------------------------------------------------
void LevelControl::AutoMerge() {
    _AutoMerge();
}

void LevelControl::_AutoMerge() {
    // The running routine is the guard: `isAutoMerge` is set only in its first pass.
    const bool running = autoMergeRoutine_ && engine::routines().running(autoMergeRoutine_);
    if (running || isAutoMerge || isFight || isWin || isDeath) return;
    // Passes that end with n from 0 to 9 go round again and the one that finds n at 10 finishes,
    // which gives the eleven passes.
    n = 0;
    engine::set_active(AutoMergeBtn, false);
    engine::set_active(AutoMergingShow, true);
    autoMergeRoutine_ = start_routine(AutoMergePass(0));
}

// A pass takes the first hero whose power differs from lastPower and looks for another of equal
// power. For heroes 2, 4, 4 the first pass finds no partner for the 2 and remembers it; the second
// skips the 2 and merges the 4s. The waits let other code run in between, so units are held in
// references and the hero list is fetched anew.
engine::Routine LevelControl::AutoMergePass(int lastPower) {
    for (;;) {
        co_await engine::next_frame();
        isAutoMerge = true;
        power1_.reset();
        power2_.reset();
        p1_ = p2_ = 0;
        NextLoop = false;

        for (Power* unit : HeroUnits())
            if (unit->power != lastPower) {
                power1_ = unit;
                p1_ = unit->power;
                break;
            }
        co_await engine::next_frame();
        // The first unit may have gone during the frame just waited, hence the test of power1_.
        // The cap of 2047 keeps a pair of 2048 units from merging.
        if (p1_ <= merge::kMergeCap && power1_)
            for (Power* unit : HeroUnits())
                if (unit != power1_.get() && unit->power == p1_) {
                    power2_ = unit;
                    p2_ = unit->power;
                    break;
                }

        if (power2_) {
            engine::Ref<LevelControl> self = this;
            // The tween is speed based, so kAutoMergeSpeed is a rate and a longer way takes
            // longer. Both units are looked up again when it lands, since either may have vanished
            // by then.
            autoMergeSlide_ = engine::tween::move(power1_->object(), power2_->object().position(),
                                                  kAutoMergeSpeed)
                                  .set_speed_based()
                                  .set_ease(engine::Ease::Linear)
                                  .on_complete([self] {
                                      LevelControl* lc = self.get();
                                      if (!lc) return;
                                      Power* first = lc->power1_.get();
                                      Power* second = lc->power2_.get();
                                      engine::GameObject* cell =
                                          second ? second->object().parent() : nullptr;
                                      if (first && second && cell && second->nextCube) {
                                          // The prefab and the cell are taken from the second unit
                                          // before anything is destroyed. That unit goes last
                                          // because it still has to play the sound, and the save
                                          // follows both removals so that it records the merged
                                          // board.
                                          const engine::PrefabPtr next = second->nextCube;
                                          lc->world().destroy_immediate(first->object());
                                          lc->CreateUnit(next, *cell);
                                          second->MergeSound();
                                          lc->world().destroy_immediate(second->object());
                                          lc->SaveLastTumbo();
                                      }
                                      lc->power1_.reset();
                                      lc->power2_.reset();
                                      // Set even when no merge was possible, because the pass
                                      // waits in the loop below until this flag is up.
                                      lc->NextLoop = true;
                                  });
        } else {
            // Makes the next pass begin with another power. If no hero qualified, p1_ is 0, so
            // lastPower returns to 0 and the search starts again from the first hero.
            lastPower = p1_;
            NextLoop = true;
        }
        while (!NextLoop) {
            co_await engine::wait_seconds(0.1f);
            // A unit that vanished mid-slide kills the slide without its end: stop cleanly.
            if (!NextLoop && !autoMergeSlide_.active()) {
                autoMergeRoutine_ = {};  // this routine: it ends here, not by being stopped
                StopAutoMerge();
                co_return;
            }
        }
        if (n <= 9) {
            n += 1;
            continue;
        }
        isAutoMerge = false;
        engine::set_active(AutoMergingShow, false);
        autoMergeRoutine_ = {};
        co_return;
    }
}

// Stops a running auto-merge and puts a sliding unit back in its cell.
void LevelControl::StopAutoMerge() {
    // The slide is killed before the unit is moved back, otherwise the tween could go on moving
    // it. The references are cleared only after the unit has been put back, as power1_ is the way
    // to find it.
    if (autoMergeSlide_.active()) autoMergeSlide_.kill();
    if (Power* first = power1_.get())
        if (engine::GameObject* cell = first->object().parent())
            first->object().set_position(cell->position());
    power1_.reset();
    power2_.reset();
    if (autoMergeRoutine_) stop_routine(autoMergeRoutine_);
    // _AutoMerge takes a running handle as a sign that a merge is under way, so the handle is
    // emptied here.
    autoMergeRoutine_ = {};
    if (isAutoMerge) engine::set_active(AutoMergingShow, false);
    isAutoMerge = false;
}
