/*
 * Caps each frame's step, adds it to real time, and moves game time and the frame count only while
 * the game runs.
 */
#include "engine/time.h"

#include <algorithm>

namespace engine {

float Time::clamp_step(float step) const {
    return std::clamp(step, 0.0f, max_delta);
}

void Time::advance(float step, bool game_runs) {
    step = clamp_step(step);
    real_delta = step;
    real_time += step;
    if (!game_runs) {
        delta = 0.0f;
        return;
    }
    ++frame;
    // A negative scale counts as 0, so game time cannot run backward.
    delta = step * std::max(time_scale, 0.0f);
    time += delta;
}

}  // namespace engine
