/*
 * Moves a model about its resting pose in answer to the animator's trigger counts. start() records
 * the pose and the counts so far; update() looks for changed counts, restarts a clock for each
 * motion that fired, and sums the offsets of the running clocks. A clock below zero is idle. The
 * pose is rebuilt from rest on each update, so offsets do not pile up.
 */
#include "content/fighter_motion.h"

#include <cmath>
#include <numbers>

#include "engine/det_math.h"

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
    rest_position_ = object().local_position();
    rest_rotation_ = object().local_rotation();
    if (animator) {
        // Baselines: triggers fired before start do not play.
        punches_ = animator->fired_count(kPunchId);
        hits_ = animator->fired_count(kHitId);
        wins_ = animator->fired_count(kWinId);
    }
}

// A changed count restarts the clock even in mid-motion; several firings between two updates make
// one restart.
void FighterMotion::catch_trigger(engine::Animator::Id trigger, int& seen, float& clock) {
    const int fired = animator->fired_count(trigger);
    if (fired == seen) return;
    seen = fired;
    clock = 0.0f;
}

void FighterMotion::update() {
    ENGINE_CHECK_OR_RETURN(animator, "FighterMotion: no animator wired");
    const float dt = engine::time().delta;
    catch_trigger(kPunchId, punches_, punch_clock_);
    // Has to come before catch_trigger, which brings hits_ up to date and so hides the new hit.
    if (animator->fired_count(kHitId) != hits_) hit_strength_ = animator->get_int(kHitNumId);
    catch_trigger(kHitId, hits_, hit_clock_);
    catch_trigger(kWinId, wins_, win_clock_);
    beat_ += dt;

    // Forward is the model's +z; the seat (its -z side) faces the opponent.
    float forward = 0.0f, hop = 0.0f, wobble = 0.0f;
    if (punch_clock_ >= 0.0f) {
        // The ramps join up: 0.2 at 0.45 s, -0.3 at 0.65 s, 0 at 0.9 s. At 0.55 s forward is 0.2 -
        // 0.5 * 0.5 = -0.05.
        const float t = punch_clock_;
        if (t < 0.45f)
            forward = kLean * (t / 0.45f);
        else if (t < kPunchLanding)
            forward = kLean - (kLean + kSlam) * ((t - 0.45f) / (kPunchLanding - 0.45f));
        else if (t < kPunchEnd)
            forward = -kSlam * (1.0f - (t - kPunchLanding) / (kPunchEnd - kPunchLanding));
        punch_clock_ = t + dt > kPunchEnd ? -1.0f : t + dt;
    }
    if (hit_clock_ >= 0.0f) {
        const float fade = 1.0f - hit_clock_ / kHitTime;
        wobble = (6.0f + 8.0f * float(hit_strength_)) * fade * engine::det::sin(hit_clock_ * 40.0f);
        // Added to the punch's offset; at strength 2 the push starts at 0.36 and fades to 0.
        forward += 0.12f * float(hit_strength_ + 1) * fade;  // pushed away
        hit_clock_ = hit_clock_ + dt > kHitTime ? -1.0f : hit_clock_ + dt;
    }
    if (win_clock_ >= 0.0f) {
        // The absolute sine makes two hops a second.
        hop = 0.35f * std::fabs(engine::det::sin(win_clock_ * 2.0f * kPi));
        win_clock_ += dt;
    }
    const float sway = 4.0f * engine::det::sin(beat_ * 2.0f * kPi * 1.2f);  // a twerk to the beat

    const engine::Vec3 along = rest_rotation_ * engine::kForward;
    object().set_local_position(rest_position_ + along * forward + engine::Vec3(0, hop, 0));
    object().set_local_rotation(rest_rotation_ * engine::euler(0, 0, wobble + sway));
}

}  // namespace content
