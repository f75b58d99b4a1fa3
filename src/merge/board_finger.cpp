/*
 * Turns one pointer into moves on the merge board. Each Follow() call casts a ray from the pointer
 * and hands it on in a fixed order: Pick() on the press, DragOver() while held, DropAt() on the
 * release. These share objectHit, the cell last pointed at, and objectMain, the unit held. The
 * held unit keeps its parent cell until a drop is accepted, so refusing one only means restoring a
 * position.
 */
#include "merge/board_finger.h"

#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"

namespace merge {

std::optional<engine::Ray> BoardFinger::Ray() const {
    ENGINE_CHECK_OR_RETURN(board_.camera, "LevelControl: no camera wired", std::nullopt);
    return engine::screen_point_to_ray(*board_.camera, engine::input().pointer_position(),
                                       engine::ui().screen_size);
}

void BoardFinger::Follow() {
    const engine::Input& in = engine::input();
    if (in.pointer_pressed())
        touch_on_button_ = engine::ui().is_pointer_over_ui(board_.world(), in.pointer_position());
    if (touch_on_button_) {  // a press on a button is the button's alone
        // The flag is dropped on the lift, but the return still swallows that frame, so its
        // release does not reach DropAt().
        if (!in.pointer_held()) touch_on_button_ = false;
        return;
    }
    const auto ray = Ray();
    if (!ray) return;
    auto cell_under = [&]() -> engine::GameObject* {
        const auto hit = engine::physics().raycast(board_.world(), *ray,
                                                   engine::layer_mask(LevelControl::kGridLayer));
        return hit ? &hit->collider->object() : nullptr;
    };
    if (in.pointer_pressed())
        if (engine::GameObject* cell = cell_under()) Pick(cell);
    if (in.pointer_held()) DragOver(cell_under(), *ray);
    if (in.pointer_released()) DropAt(*ray);
}

void BoardFinger::Pick(engine::GameObject* cell) {
    board_.objectHit = cell;
    Power* unit = LevelControl::UnitIn(cell);
    if (!unit || board_.objectMain) return;
    if (InDragStep()) engine::set_active(board_.tutObject2, false);  // the finger takes over
    LevelControl::SetHighlight(board_.objectHit, true);
    board_.objectMain = unit->object();
    board_.objectMainStartPos = unit->object().position();
    unit->ClickSound();
}

void BoardFinger::DragOver(engine::GameObject* cell, const engine::Ray& ray) {
    // Off the grid the last cell stays in objectHit and keeps its highlight, while the unit still
    // follows the ground.
    if (cell) {
        LevelControl::SetHighlight(board_.objectHit, false);
        board_.objectHit = cell;
    }
    engine::GameObject* dragged = board_.objectMain.get();
    if (!dragged) return;
    LevelControl::SetHighlight(board_.objectHit, true);
    if (const auto ground = engine::physics().raycast(
            board_.world(), ray, engine::layer_mask(LevelControl::kGroundLayer)))
        dragged->set_position(ground->point);
}

void BoardFinger::DropAt(const engine::Ray& ray) {
    if (!board_.objectHit) return;
    engine::World& world = board_.world();
    Power* dragged = board_.objectMain ? board_.objectMain->get_component<Power>() : nullptr;
    // Casts again instead of relying on objectHit, which may still name a cell the finger has
    // since left.
    const auto hit =
        engine::physics().raycast(world, ray, engine::layer_mask(LevelControl::kGridLayer));
    if (!hit) {
        if (dragged) SendBack(*dragged);
    } else {
        LevelControl::SetHighlight(board_.objectHit, false);
        engine::GameObject& target = hit->collider->object();
        board_.objectHit = target;
        if (dragged) {
            LevelControl::SetHighlight(board_.objectHit, true);
            Power* other = LevelControl::UnitIn(&target);
            // The tutorial's drop rules hold until its first fight ("Tut3"), however it ended.
            const bool tutorial = keys::Tut2.get() != 1 && keys::Tut3.get() != 1;
            // The unit in the kTutorialBuyCell cell cannot be dragged into a merge, though another
            // may be dropped on it.
            const bool tutorialSource =
                tutorial && dragged->object().parent() ==
                                board_.HeroCell(kTutorialBuyCell.row, kTutorialBuyCell.cell);
            if (other && other != dragged && CanMerge(dragged->power, other->power) &&
                !tutorialSource && dragged->nextCube) {
                const engine::PrefabPtr next = dragged->nextCube;
                // The target cell is emptied before the new unit is created in it; the dragged
                // unit goes later because its MergeSound() is still to be called.
                world.destroy_immediate(other->object());
                board_.CreateUnit(next, target);
                dragged->MergeSound();
                world.destroy_immediate(dragged->object());
                keys::Tut2.set(1);
                board_.SaveLastTumbo();
            } else if (other) {
                // Also reached when the unit is dropped on its own cell, where UnitIn() finds the
                // dragged unit itself.
                SendBack(*dragged);
            } else if (!tutorial) {
                dragged->object().set_parent(&target);
                dragged->object().set_position(target.position());
                dragged->DropSound();
                board_.SaveLastTumbo();
            } else {
                SendBack(*dragged);
            }
        }
    }
    LevelControl::SetHighlight(board_.objectHit, false);
    board_.objectHit.reset();
    // Must be emptied, since Pick() refuses a new unit while it is set.
    board_.objectMain.reset();
}

void BoardFinger::SendBack(Power& unit) {
    unit.object().set_position(board_.objectMainStartPos);
    unit.DropSound();
    if (InDragStep()) engine::set_active(board_.tutObject2, true);  // a refused drag: the hint
}

// Narrower than the tutorial test in DropAt(), which needs neither Tut1 nor a set
// tutorialRoutine_.
bool BoardFinger::InDragStep() const {
    return board_.tutorialRoutine_ && keys::Tut1.get() == 1 && keys::Tut2.get() != 1 &&
           keys::Tut3.get() != 1;
}

// A finger still down after this picks nothing up, because Pick() needs a new press. The
// references are reset before the loop, so an unwired root cannot leave a unit held.
void BoardFinger::Clear() {
    if (engine::GameObject* dragged = board_.objectMain.get()) {
        if (engine::GameObject* cell = dragged->parent()) dragged->set_position(cell->position());
    }
    board_.objectHit.reset();
    board_.objectMain.reset();
    touch_on_button_ = false;
    for (engine::ObjectRef root : {board_.gridParent, board_.enemyGridParent}) {
        ENGINE_CHECK_OR_RETURN(root, "LevelControl: a board root is not wired");
        for (engine::GameObject* row : root->children())
            for (engine::GameObject* cell : row->children())
                LevelControl::SetHighlight(cell, false);
    }
}

}  // namespace merge
