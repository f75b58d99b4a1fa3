#include "content/fighter_motion.h"

#include <cmath>
#include <numbers>

namespace content {

namespace {
// Parameters read every frame, looked up once.
const engine::Animator::Id kPunchId = engine::Animator::id("Punch");
const engine::Animator::Id kHitId = engine::Animator::id("Hit");
const engine::Animator::Id kWinId = engine::Animator::id("Win");
const engine::Animator::Id kHitNumId = engine::Animator::id("Hit_Num");
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLean = 0.2f, kSlam = 0.3f;  // local units, forward and back
}  // namespace

void FighterMotion::start() {
    if (!animator) animator = get_component<engine::Animator>();
    restPosition_ = object().local_position();
    restRotation_ = object().local_rotation();
    if (animator) {
        punches_ = animator->fired_count(kPunchId);
        hits_ = animator->fired_count(kHitId);
        wins_ = animator->fired_count(kWinId);
    }
}

void FighterMotion::Catch(engine::Animator::Id trigger, int& seen, float& clock) {
    const int fired = animator->fired_count(trigger);
    if (fired == seen) return;
    seen = fired;
    clock = 0.0f;
}

void FighterMotion::update() {
    if (!animator) return;
    const float dt = engine::time().delta;
    Catch(kPunchId, punches_, punchClock_);
    if (animator->fired_count(kHitId) != hits_) hitStrength_ = animator->get_int(kHitNumId);
    Catch(kHitId, hits_, hitClock_);
    Catch(kWinId, wins_, winClock_);
    beat_ += dt;

    // Forward is the model's +z; the seat (its -z side) faces the opponent.
    float forward = 0.0f, hop = 0.0f, wobble = 0.0f;
    if (punchClock_ >= 0.0f) {
        const float t = punchClock_;
        if (t < 0.45f)
            forward = kLean * (t / 0.45f);
        else if (t < kPunchLanding)
            forward = kLean - (kLean + kSlam) * ((t - 0.45f) / (kPunchLanding - 0.45f));
        else if (t < kPunchEnd)
            forward = -kSlam * (1.0f - (t - kPunchLanding) / (kPunchEnd - kPunchLanding));
        punchClock_ = t + dt > kPunchEnd ? -1.0f : t + dt;
    }
    if (hitClock_ >= 0.0f) {
        const float fade = 1.0f - hitClock_ / kHitTime;
        wobble = (6.0f + 8.0f * float(hitStrength_)) * fade * std::sin(hitClock_ * 40.0f);
        forward += 0.12f * float(hitStrength_ + 1) * fade;  // pushed away
        hitClock_ = hitClock_ + dt > kHitTime ? -1.0f : hitClock_ + dt;
    }
    if (winClock_ >= 0.0f) {
        hop = 0.35f * std::fabs(std::sin(winClock_ * 2.0f * kPi));
        winClock_ += dt;
    }
    const float sway = 4.0f * std::sin(beat_ * 2.0f * kPi * 1.2f);  // a twerk to the beat

    const engine::Vec3 along = restRotation_ * engine::kForward;
    object().set_local_position(restPosition_ + along * forward + engine::Vec3(0, hop, 0));
    object().set_local_rotation(restRotation_ * engine::euler(0, 0, wobble + sway));
}

}  // namespace content
