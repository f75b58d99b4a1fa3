// merge_hints.h - what the merge board shows beside its rules (looks only, no rules).
//
// DragPath: while the tutorial's drag step shows its hint, a hand moves over and over from
// the unit to drag (the starter) to the one to drop it on (the bought fighter), the way the
// step accepts. PowerLabels: a number under every unit on the two boards, its power.
// PopupPower: the unlock pop-up's "POWER n" for the character it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class LevelControl;
class MutantUnlockedPopUpUI;
class Power;

namespace content {

class DragPath : public engine::Component {
  public:
    engine::Ref<LevelControl> levelControl;
    engine::ObjectRef hint;                   // the drag step's hint; the hand moves while it shows
    engine::Ref<engine::RectTransform> hand;  // anchored at the screen's bottom left
    float sweep = 1.1f;                       // seconds from one unit to the other
    float rest = 0.5f;                        // seconds on the target before it starts again

    void update() override;

    // The drag the step accepts: a unit not in the tutorial's cell onto an equal one,
    // preferably the bought fighter in that cell; false when there is none.
    static bool Pair(LevelControl& lc, Power*& from, Power*& to);

  private:
    float clock_ = 0.0f;
};

class PowerLabels : public engine::Component {
  public:
    engine::Ref<LevelControl> levelControl;
    float font = 24.0f;
    engine::Vec3 offset{0.0f, 0.0f, -0.7f};  // from the unit's foot, towards the camera

    void late_update() override;

  private:
    std::vector<engine::Ref<engine::Text>> labels_;  // a pool, one per unit shown
    std::vector<Power*> units_;                      // this frame's units, storage kept
};

class PopupPower : public engine::Component {
  public:
    engine::Ref<MutantUnlockedPopUpUI> popup;
    engine::Ref<engine::Text> label;

    void update() override;
    // The power of the character a "Portrait_" + number picture shows; 0 for another picture.
    static int PowerOfPicture(const std::string& sprite);
};

}  // namespace content
