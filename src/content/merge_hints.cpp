/*
 * Reads the board and the pop-up once a frame and turns them into overlay positions and text,
 * without changing a unit. The hand and the power labels take the camera from LevelControl,
 * project a unit's world position into layout units and place a widget there, so both go blank
 * when the controller or camera is missing. The pop-up's number comes from its picture's name
 * instead of from a unit.
 */
#include "content/merge_hints.h"

#include <algorithm>
#include <cmath>

#include "content/screen_projection.h"
#include "content/widgets.h"
#include "merge/level_control.h"
#include "merge/merge_rules.h"
#include "merge/mutant_unlocked_popup_ui.h"
#include "merge/power.h"

namespace content {

//------------------------------------------------------------------------------------------
// The drag step's hand
//------------------------------------------------------------------------------------------
bool DragPath::Pair(LevelControl& lc, Power*& from, Power*& to) {
    engine::GameObject* tutorialCell =
        lc.HeroCell(merge::kTutorialBuyCell.row, merge::kTutorialBuyCell.cell);
    Power* bought = LevelControl::UnitIn(tutorialCell);
    const std::vector<Power*> units = lc.HeroUnits();
    from = to = nullptr;
    for (Power* a : units) {
        // A unit in the tutorial's cell is skipped as the one to drag but still counts as a target
        // below. The first mergeable pair is kept as a fallback and gives way as soon as the
        // bought fighter turns up as a target.
        if (a == bought || a->object().parent() == tutorialCell) continue;
        for (Power* b : units) {
            if (b == a || !merge::CanMerge(a->power, b->power)) continue;
            if (!from || b == bought) {
                from = a;
                to = b;
            }
            if (b == bought) return true;
        }
    }
    return from != nullptr;
}

void DragPath::update() {
    if (!hand) return;
    LevelControl* lc = levelControl.get();
    Power *from = nullptr, *to = nullptr;
    const bool showing = lc && hint && hint->active_in_hierarchy() && Pair(*lc, from, to);
    const engine::Camera* camera = lc ? lc->camera.get() : nullptr;
    std::optional<engine::Vec2> a, b;
    if (showing && camera) {
        const engine::Vec2 screen = engine::ui().screen_size;
        a = ProjectToLayout(*camera, from->object().position(), screen);
        b = ProjectToLayout(*camera, to->object().position(), screen);
    }
    const bool on = a && b;
    if (hand->object().active_self() != on) hand->object().set_active(on);
    if (!on) {
        // With the clock at zero, the next showing starts at the unit to drag and not halfway.
        clock_ = 0.0f;
        return;
    }
    // One cycle is 1.1 + 0.5 = 1.6 s with the defaults. At 0.55 s t is 0.5 and the hand is midway;
    // from 1.1 s on t stays at 1, which makes the rest on the target.
    clock_ = std::fmod(clock_ + engine::time().real_delta, sweep + rest);
    const float t = std::min(clock_ / sweep, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    // The hand's fingertip (its top left quarter) on the unit, a little below its middle.
    const engine::Vec2 lift{16.0f, -30.0f};
    hand->anchored_position = *a + (*b - *a) * eased + lift;
}

//------------------------------------------------------------------------------------------
// Powers under the units
//------------------------------------------------------------------------------------------
void PowerLabels::late_update() {
    LevelControl* lc = levelControl.get();
    const engine::Camera* camera = lc ? lc->camera.get() : nullptr;
    std::vector<Power*>& units = units_;
    units.clear();
    if (lc && camera) lc->AppendUnits(units);
    const engine::Vec2 screen = engine::ui().screen_size;
    std::optional<LayoutProjection> project;
    std::size_t used = 0;
    for (Power* unit : units) {
        if (unit->isDead || !unit->object().active_in_hierarchy()) continue;
        // The projection is set up at the first live unit and shared by the rest of the frame.
        if (!project) project.emplace(*camera, screen);
        const auto at = (*project)(unit->object().position() + offset);
        if (!at) continue;
        if (used == labels_.size())
            labels_.emplace_back(widgets::make_text(
                world(), object(), "powerLabel", widgets::kBottomLeft, {0, 0}, {90, 34}, "", font));
        engine::Text* label = labels_[used++].get();
        if (!label) continue;
        label->text = std::to_string(unit->power);
        label->object().get_component<engine::RectTransform>()->anchored_position = *at;
        if (!label->object().active_self()) label->object().set_active(true);
    }
    // Labels left from a fuller frame are hidden, not destroyed: going from five units to three
    // turns off entries 3 and 4.
    for (std::size_t i = used; i < labels_.size(); ++i)
        if (engine::Text* label = labels_[i].get()) label->object().set_active(false);
}

//------------------------------------------------------------------------------------------
// The unlock pop-up's power
//------------------------------------------------------------------------------------------
int PopupPower::PowerOfPicture(const std::string& sprite) {
    constexpr std::string_view prefix = "Portrait_";
    if (sprite.rfind(prefix, 0) != 0) return 0;
    int n = 0;
    for (char ch : sprite.substr(prefix.size())) {
        if (ch < '0' || ch > '9') return 0;
        n = n * 10 + (ch - '0');
        // Checked after each digit, which also keeps a long run of digits from overflowing n. With
        // a ladder of 11, Portrait_13 gives 13 % 11 = 2, the third power, the same as Portrait_2.
        if (n >= 2 * merge::kLadderSize) return 0;
    }
    return merge::kPowers[std::size_t(n % merge::kLadderSize)];
}

void PopupPower::update() {
    const MutantUnlockedPopUpUI* p = popup.get();
    if (!p || !label || !p->RenderImage) return;
    const int power = PowerOfPicture(p->RenderImage->sprite);
    label->text = power > 0 ? "POWER " + std::to_string(power) : "";
}

}  // namespace content
