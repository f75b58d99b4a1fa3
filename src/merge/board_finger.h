// board_finger.h - the finger on the merge board: pick a hero, drag it over the cells with the
// highlight following, drop it to merge, move or send it back.
//
// A press that begins on a screen button belongs to the button until the finger is lifted.
// During the tutorial only a merge is taken (and the starter's cell gives nothing away); the
// tutorial's drag hint hides while a unit is held and shows again when a drag is refused.
// The picked cell and the dragged unit are LevelControl's objectHit and objectMain.
#pragma once

#include <optional>

#include "engine/engine.h"

class LevelControl;
class Power;

namespace merge {

class BoardFinger {
  public:
    explicit BoardFinger(LevelControl& board) : board_(board) {}

    void Follow();  // one frame of the finger: press, hold, release
    void Clear();   // drops what is held, back on its cell; no highlight left

  private:
    std::optional<engine::Ray> Ray() const;
    void Pick(engine::GameObject* cell);
    void DragOver(engine::GameObject* cell, const engine::Ray& ray);
    void DropAt(const engine::Ray& ray);
    void SendBack(Power& unit);
    bool InDragStep() const;  // the tutorial's second step: a merge is the one drop it takes

    LevelControl& board_;
    bool touch_on_button_ = false;  // the touch began on a screen button: no pick
};

}  // namespace merge
