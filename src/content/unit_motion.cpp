#include "content/unit_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/det_math.h"

namespace content {

namespace {
// Parameters read every frame, looked up once.
const engine::Animator::Id kAttack1Id = engine::Animator::id("Attack1");
const engine::Animator::Id kAttack2Id = engine::Animator::id("Attack2");
const engine::Animator::Id kAttack3Id = engine::Animator::id("Attack3");
const engine::Animator::Id kDeathId = engine::Animator::id("Death");
const engine::Animator::Id kWinId = engine::Animator::id("Win");
const engine::Animator::Id kWalkId = engine::Animator::id("Walk");
constexpr float kPi = std::numbers::pi_v<float>;

int Fired(const engine::Animator& a, engine::Animator::Id trigger) {
    return a.fired_count(trigger);
}

int Attacks(const engine::Animator& a) {
    return Fired(a, kAttack1Id) + Fired(a, kAttack2Id) + Fired(a, kAttack3Id);
}

// A count that moved since last seen starts its clock again.
void Catch(int fired, int& seen, float& clock) {
    if (fired == seen) return;
    seen = fired;
    clock = 0.0f;
}
}  // namespace

void UnitMotion::start() {
    if (!animator) animator = get_component<engine::Animator>();
    rest_position_ = object().local_position();
    beat_ = float(creation_order() % 7) * 0.37f;  // units do not breathe in step
    if (animator) {
        attacks_ = Attacks(*animator);
        deaths_ = Fired(*animator, kDeathId);
        wins_ = Fired(*animator, kWinId);
    }
}

void UnitMotion::update() {
    ENGINE_CHECK_OR_RETURN(animator, "UnitMotion: no animator wired");
    const float dt = engine::time().delta * std::max(animator->speed, 0.0f);
    Catch(Attacks(*animator), attacks_, attack_clock_);
    Catch(Fired(*animator, kDeathId), deaths_, death_clock_);
    Catch(Fired(*animator, kWinId), wins_, win_clock_);
    beat_ += dt;

    // The model's rotation is set by the unit (it looks at its target); the motion adds to
    // its position and a lean.
    float forward = 0.0f, up = 0.0f, lean = 0.0f, squash = 1.0f;
    if (death_clock_ >= 0.0f) {
        const float t = std::min(death_clock_ / kDeathTime, 1.0f);
        lean = -85.0f * t;  // falls on its back
        up = -0.15f * t;
        death_clock_ += dt;
    } else if (win_clock_ >= 0.0f) {
        up = 0.5f * std::fabs(engine::det::sin(win_clock_ * 2.2f * kPi));
        win_clock_ += dt;
    } else {
        if (animator->get_bool(kWalkId)) {
            up = 0.12f * std::fabs(engine::det::sin(beat_ * 3.0f * kPi));
            lean = 8.0f;
        } else {
            squash = 1.0f + 0.03f * engine::det::sin(beat_ * 2.0f * kPi * 0.8f);
        }
        if (attack_clock_ >= 0.0f) {
            const float t = attack_clock_ / kAttackTime;
            forward = 0.6f * engine::det::sin(std::min(t, 1.0f) * kPi);
            lean += 20.0f * engine::det::sin(std::min(t, 1.0f) * kPi);
            attack_clock_ = attack_clock_ + dt > kAttackTime ? -1.0f : attack_clock_ + dt;
        }
    }
    const engine::Quat turn = object().local_rotation();
    const engine::Vec3 along = turn * engine::kForward;
    object().set_local_position(rest_position_ + along * forward + engine::Vec3(0, up, 0));
    auto* parent = object().parent();
    if (!parent) return;  // a template, not yet placed on a cell
    // The lean tilts the model about its own sideways axis, kept apart from the facing.
    engine::GameObject* tilt = object().child(0);
    if (tilt) {
        tilt->set_local_rotation(engine::euler(lean, 0.0f, 0.0f));
        const engine::Vec3 s = tilt->local_scale();
        tilt->set_local_scale({s.x, squash * std::fabs(s.x), s.z});
    }
}

void UnitBar::late_update() {
    engine::Image* image = bar.get();
    engine::GameObject* box = fill.get();
    ENGINE_CHECK_OR_RETURN(image && box, "UnitBar: bar or fill not wired");
    const float f = std::clamp(image->fill_amount(), 0.0f, 1.0f);
    const engine::Vec3 s = box->local_scale();
    box->set_local_scale({std::max(f * width, 1e-3f), s.y, s.z});
    box->set_local_position({-(1.0f - f) * width * 0.5f, 0.0f, -0.01f});
    if (engine::Camera* cam = world().main_camera())
        if (engine::GameObject* holder = object().parent())
            holder->set_rotation(cam->object().rotation());
}

}  // namespace content
