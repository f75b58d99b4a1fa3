/*
 * Turns each call into buzzes on the engine's device service and keeps no state.
 */
#include "foundation/vibration.h"

#include "engine/engine.h"

void Vibration::Vibrate(std::int64_t milliseconds) {
    engine::device().vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int /*repeat*/) {
    // Odd indexes hold the "on" lengths: {0, 50, 100, 30} buzzes 50 and then 30 ms.
    for (std::size_t i = 1; i < pattern.size(); i += 2)
        if (pattern[i] > 0) engine::device().vibrate(pattern[i]);
}

void Vibration::Cancel() {}

bool Vibration::HasVibrator() {
    return true;
}

bool Vibration::isAndroid() {
    return true;
}
