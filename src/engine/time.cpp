#include "engine/time.h"

#include <algorithm>

namespace engine {

void Time::advance(float step) {
    step = std::clamp(step, 0.0f, max_delta);
    ++frame;
    real_delta = step;
    real_time += step;
    delta = step * std::max(time_scale, 0.0f);
    time += delta;
}

}  // namespace engine
