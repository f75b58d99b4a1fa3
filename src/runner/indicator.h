// indicator.h - one cell of the six-cell level-progress strip.
//
// Each time the cell is shown it works out the level number it stands for in the current
// block of six ("Stage" / 6 × 6 + myIndex) and shows it as earlier, current or later. With
// endsInAFight set the cell takes the special ("ass") look exactly when the level resource that
// number leads to (after the 30 -> 12 wrap) ends in a battle or a merge fight, with sprites
// of its own for each: the `ass_` ones for a battle, the `merge_` ones for a merge fight.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"

class Indicator : public engine::Component {
  public:
    int myIndex = 1;                            // position in the strip, 1 … 6
    engine::Ref<engine::Image> flat, ass;       // the cell's two looks; one is shown
    engine::Ref<engine::Text> text;             // the level number
    std::string flat_Next, flat_Cur, flat_Pre;  // sprites of a flat cell: later, current, earlier
    std::string ass_Next, ass_Cur, ass_Pre;     // the same for an ass cell (a battle)
    std::string merge_Next, merge_Cur, merge_Pre;  // an ass cell of a merge fight
    bool isFlat = true;                            // which look this cell uses
    // Set: the finish line ("Finish", "Finish_2", "Finish_3") of a level resource; isFlat and
    // the ass cell's sprites follow it.
    std::function<std::string(int resource)> endingOf;
    std::int64_t cur = 0;  // the level number shown

    void on_enable() override;  // refresh from "Stage"

    static int ResourceOfStage(std::int64_t stage);  // "Levels/Level " + this plays then
};
