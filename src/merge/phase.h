// phase.h - where the merge board stands, read from LevelControl's flags and the tutorial keys.
#pragma once

namespace merge {

// The first that holds: the board was left for the lab (both result flags set by Restart), a
// result is on screen (isWin or isDeath), the tutorial holds the board between its steps, the
// fight runs (isFight), or the board is open to the finger.
enum class Phase { Lab, Result, TutorialStep, Fighting, Board };

}  // namespace merge
