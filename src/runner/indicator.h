// indicator.h - one cell of the six-cell level-progress strip.
//
// Each time the cell is shown it works out the level number it stands for in the current
// block of six ("Stage" / 6 × 6 + myIndex) and shows it as earlier, current or later.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"

class Indicator : public engine::Component {
  public:
    int myIndex = 1;                            // position in the strip, 1 … 6
    engine::Ref<engine::Image> flat, ass;       // the cell's two looks; one is shown
    engine::Ref<engine::Text> text;             // the level number
    std::string flat_Next, flat_Cur, flat_Pre;  // sprites of a flat cell: later, current, earlier
    std::string ass_Next, ass_Cur, ass_Pre;     // the same for an ass cell
    bool isFlat = true;                         // which look this cell uses
    std::int64_t cur = 0;                       // the level number shown

    void on_enable() override;  // refresh from "Stage"
};
