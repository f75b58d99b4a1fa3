#include "content/runner_motion.h"

#include <cmath>
#include <numbers>

#include "engine/det_math.h"
#include "runner/player.h"

namespace content {

namespace {
// Parameters read every frame, looked up once.
const engine::Animator::Id kHitFallId = engine::Animator::id("HitFall");
const engine::Animator::Id kDanceId = engine::Animator::id("Dance");
const engine::Animator::Id kWalkId = engine::Animator::id("Walk");
const engine::Animator::Id kRollId = engine::Animator::id("Roll");
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBob = 0.1f, kWaddle = 6.0f;             // run cycle: units up, degrees aside
constexpr float kBreath = 0.025f, kBreathRate = 0.5f;    // idle: share of the height, per second
constexpr float kIdleSway = 3.0f;                        // idle: degrees aside
constexpr float kSquash = 0.2f;                          // eating: share wider and lower
constexpr float kDazeWobble = 9.0f, kStarSpin = 300.0f;  // degrees, degrees a second
constexpr float kDanceHop = 0.45f, kDanceSpin = 220.0f;  // units, degrees a second
const engine::Vec3 kParkedRocket{1.7f, -0.5f, 0.4f};     // from where it was left at the landing
}  // namespace

void RunnerMotion::start() {
    if (!animator) animator = get_component<engine::Animator>();
    if (!player) player = object().get_component_in_parent<Player>();
    rest_position_ = object().local_position();
    rest_scale_ = object().local_scale();
    if (animator) {
        hit_falls_ = animator->fired_count(kHitFallId);
        dances_ = animator->fired_count(kDanceId);
    }
    if (stars) stars->set_active(false);
}

void RunnerMotion::update() {
    const float dt = engine::time().delta;
    clock_ += dt;
    Player* p = player.get();
    bool walk = false, roll = false;
    if (animator) {
        walk = animator->get_bool(kWalkId);
        roll = animator->get_bool(kRollId);
        if (const int n = animator->fired_count(kHitFallId); n != hit_falls_) {
            hit_falls_ = n;
            daze_seen_ = true;
        }
        if (const int n = animator->fired_count(kDanceId); n != dances_) {
            dances_ = n;
            dance_clock_ = 0.0f;
            for (auto& c : confetti)
                if (c) c->play();
            park_rocket();
        }
    }

    // Dazed from the solid wall's hit until the character may move again.
    dazed_ = daze_seen_ && p && p->isCollided;
    if (p && !p->isCollided) daze_seen_ = false;
    if (stars) {
        if (stars->active_self() != dazed_) stars->set_active(dazed_);
        if (dazed_) stars->set_local_rotation(engine::euler(0, clock_ * kStarSpin, 0));
    }

    // Eating and walls change the weight: a squash (not the rocket's burn, a step each 0.1 s).
    if (p) {
        if (last_weight_ >= 0.0f && p->fatValue != last_weight_ && !p->isFly) squash_clock_ = 0.0f;
        last_weight_ = p->fatValue;
    }

    // The run cycle follows the ground covered, so a fatter, faster body steps faster.
    const float z = p ? p->object().position().z : 0.0f;
    if (walk) step_phase_ += std::fabs(z - last_z_) * kStepsPerUnit * kPi;
    last_z_ = z;

    float lift = 0.0f, spin = 0.0f, tilt = 0.0f, height = 1.0f, width = 1.0f;
    if (walk && !dazed_) {
        lift = kBob * std::fabs(engine::det::sin(step_phase_));
        tilt = kWaddle * engine::det::sin(step_phase_);
    } else if (!roll) {  // standing: breathing, and a slow sway from foot to foot
        height += kBreath * engine::det::sin(clock_ * 2.0f * kPi * kBreathRate);
        tilt = kIdleSway * engine::det::sin(clock_ * 2.0f * kPi * kBreathRate * 0.5f);
    }
    if (dazed_) tilt = kDazeWobble * engine::det::sin(clock_ * 7.0f);
    if (dance_clock_ >= 0.0f) {
        dance_clock_ += dt;
        lift = kDanceHop * std::fabs(engine::det::sin(dance_clock_ * 1.4f * kPi));
        spin = dance_clock_ * kDanceSpin;
        tilt = 10.0f * engine::det::sin(dance_clock_ * 2.8f * kPi);
    }
    if (squash_clock_ >= 0.0f) {
        const float k = 1.0f - squash_clock_ / kSquashTime;
        width += kSquash * k;
        height -= kSquash * 0.8f * k;
        squash_clock_ = squash_clock_ + dt > kSquashTime ? -1.0f : squash_clock_ + dt;
    }

    object().set_local_position(rest_position_ + engine::Vec3(0, lift, 0));
    object().set_local_scale(rest_scale_ * engine::Vec3(width, height, width));
    if (!roll) object().set_local_rotation(engine::euler(0, spin, tilt));
}

// After the landing the rocket is left where it stood on the character's back, inside the
// turned body: it is rolled aside onto the landing place instead.
void RunnerMotion::park_rocket() {
    Player* p = player.get();
    ENGINE_CHECK_OR_RETURN(p && p->myRocket,
                           "RunnerMotion: the dance without a character's rocket");
    engine::GameObject& rocket = *p->myRocket;
    for (const engine::GameObject* o = rocket.parent(); o; o = o->parent())
        if (o == &p->object()) return;  // still on the character's back
    engine::tween::move(rocket, rocket.position() + kParkedRocket, 0.5f);
}

}  // namespace content
