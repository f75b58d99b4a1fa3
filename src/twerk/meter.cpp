#include "twerk/meter.h"

#include <array>
#include <cmath>
#include <string>

#include "foundation/pendulum.h"

namespace {

// Upper bounds of |t| for the multipliers 7, 6, 5, 4, 3, 2; beyond the last one it is 1.
// A bound belongs to the outer zone.
constexpr std::array<float, 6> kZoneBounds{0.035f, 0.101f, 0.168f, 0.235f, 0.301f, 0.366f};

}  // namespace

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void Meter::awake() {
    engine::set_active(mainMeter, false);
    engine::set_active(tapMsg, false);
}

void Meter::update() {
    if (isStoped || !meterPowerText) return;
    meterPowerText->text = std::to_string(value * CheckMultiple(Reading()));
}

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
void Meter::StartMeter(int val_7th) {
    engine::set_active(mainMeter, true);
    engine::set_active(tapMsg, true);
    value = val_7th;
    if (pendulum) pendulum->moveSpeed = kSwingSpeed;
    isStoped = false;
}

float Meter::StopMeter() {
    if (pendulum) {
        pendulum->moveSpeed = 0.0f;
        // Stop at once: the swing would otherwise carry the pointer one more physics step.
        if (pendulum->rb2d) pendulum->rb2d->angular_velocity = 0.0f;
    }
    isStoped = true;
    start_routine(FalseMeter());
    return float(value * CheckMultiple(Reading()));
}

int Meter::CheckMultiple(float t) {
    const float a = std::fabs(t);
    int multiplier = 7;
    for (float bound : kZoneBounds) {
        if (a < bound) return multiplier;
        --multiplier;
    }
    return 1;
}

engine::Routine Meter::FalseMeter() {
    co_await engine::wait_seconds(kHideDelay);
    engine::set_active(mainMeter, false);
    engine::set_active(tapMsg, false);
}

float Meter::Reading() const {
    return pointer ? pointer->object().rotation().z : 0.0f;
}
