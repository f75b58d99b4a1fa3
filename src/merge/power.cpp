/*
 * Drives one merge unit through walking, striking, dying and posing. SetTarget raises doMove,
 * update walks the unit into reach and starts Fight, and Fight calls PowerDeductionSystem on the
 * target, so damage is worked out by the unit that is hit. When the target is gone, Fight picks
 * another and hands control back to update by raising doMove again. isLastAnimation ends update's
 * work for good, whether the unit died or won.
 */
#include "merge/power.h"

#include <cmath>

#include "engine/det_math.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/merge_rules.h"
#include "merge/mutant_unlocked_popup_ui.h"

namespace {

// A missing controller counts as a finished fight, so a fight routine can't outlive its board.
bool Over(const LevelControl* lc) {
    return !lc || lc->isWin || lc->isDeath;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void Power::awake() {
    // The controller must be found first: the spawn sound and the unlock pop-up both go through
    // it.
    if (!player) player = world().find_component<LevelControl>();
    if (player) PlaySound(player->Spawn);
    if (engine::GameObject* model = Model()) animator = model->get_component<engine::Animator>();
    // Taken before any blow lands, because DecreaseXP scales the bar by it.
    totalXPPower = xpPower;
    UnlockCheck();
}

void Power::UnlockCheck() {
    if (!isTumbo) return;
    // The power 2 hero outside lab 2 gets no pop-up and no key.
    if (!isLab2 && power == 2) return;
    const keys::BuiltIntKey key = keys::Tumbo(power, isLab2 ? 2 : 1);
    if (key.get() != 0) return;
    // The key is written before the pop-up opens, so a second unit of the same power and lab stops
    // at the check above, even when there was no pop-up to show.
    key.set(1);
    if (player && player->newMutantUnlockedPOPUP)
        player->newMutantUnlockedPOPUP->ONPanel(mySprite, xpPower, xpPower / 10);
}

void Power::update() {
    if (isLastAnimation) return;
    power = merge::NextPowerOfTwo(power);
    if (xpPower <= 0) {
        isDead = true;
        if (player) PlaySound(player->Death);
        if (xpPowerBar) engine::set_active(xpPowerBar->object().parent(), false);
        if (animator) animator->set_trigger("Death");
        // Makes the death branch run once; the next frame returns at the top.
        isLastAnimation = true;
    }
    Power* target = currentTarget.get();
    if (!doMove || !target) return;  // standing: between fights, or the target just died
    LookAtTarget();
    const engine::Vec3 to = target->object().position();
    object().set_position(
        engine::move_towards(object().position(), to, speed * engine::time().delta));
    if (glm::length(to - object().position()) <= kReach) {
        // Lowered before the routine starts, or the next frame in reach would start a second
        // Fight.
        doMove = false;
        if (animator) animator->set_bool("Walk", false);
        LookAtTarget();
        // Damage taken grows with this count, so a new opponent starts again from the base blow.
        HitNumbers = 0;
        start_routine(Fight(1.0f));
    }
}

void Power::LookAtTarget() {
    engine::GameObject* model = Model();
    Power* target = currentTarget.get();
    if (!model || !target) return;  // nothing to turn, or no one to face
    // Turns the model about the vertical axis alone. With atan2(x, z), an offset of (0, 0, 1)
    // gives 0 degrees and (1, 0, 0) gives 90; a near-zero offset has no direction and is skipped.
    engine::Vec3 d = target->object().position() - model->position();
    d.y = 0.0f;
    if (glm::length(d) < 1e-4f) return;
    model->set_rotation(
        engine::angle_axis(glm::degrees(engine::det::atan2(d.x, d.z)), engine::kUp));
}

//------------------------------------------------------------------------------------------
// The fight
//------------------------------------------------------------------------------------------
void Power::SetTarget(Power* target, float s) {
    currentTarget = target;
    if (animator) {
        animator->set_bool("Walk", true);
        animator->speed = 2.0f;
    }
    speed = s;
    doMove = true;
}

engine::Routine Power::Fight(float time) {
    for (;;) {
        // The first blow waits the given time; later rounds set it to 0, leaving kBlowPause plus
        // up to 0.05 s of jitter between blows.
        co_await engine::wait_seconds(time);
        co_await engine::wait_seconds(engine::random().range(0.0f, 0.05f));
        // Read again after each wait, since the target may have died or gone meanwhile.
        Power* target = currentTarget.get();
        if (!target || target->isDead || isDead) {
            engine::log_info("Check For Another Target");
            currentTarget.reset();
            doMove = false;
            LevelControl* lc = player.get();
            Power* next = lc ? (isTumbo ? lc->FindEnemy() : lc->FindHero()) : nullptr;
            currentTarget = next;
            if (next) {
                if (animator) {
                    animator->set_bool("Walk", true);
                    animator->speed = 2.0f;
                }
                speed = 4.0f;
                doMove = true;
                co_return;  // the walk starts the routine again on arrival
            }
            if (Over(lc) || isDead) co_return;
            time = kRetargetWait;
            continue;
        }
        static constexpr const char* kAttacks[] = {"Attack1", "Attack2", "Attack3"};
        if (animator) animator->set_trigger(kAttacks[engine::random().range(0, 3)]);
        target->PowerDeductionSystem();
        co_await engine::wait_seconds(kBlowPause);
        if (Over(player.get()) || isDead) co_return;
        HitNumbers += 1;
        time = 0.0f;
    }
}

// Runs on the unit being hit, so isTumbo here tells which side suffers: a struck hero lowers the
// player's total, a struck enemy the enemy's.
void Power::PowerDeductionSystem() {
    const int r = engine::random().range(0, 2);
    LevelControl* lc = player.get();
    if (lc)
        PlaySound(isTumbo ? (r == 0 ? lc->attack2 : lc->attack4)
                          : (r == 0 ? lc->attack1 : lc->attack3));
    const int damage = isTumbo ? merge::HeroDamage(HitNumbers) : merge::EnemyDamage(HitNumbers);
    if (lc) {
        if (isTumbo)
            lc->DecreasePlayerXP(damage, kSideBarTime);
        else
            lc->DecreaseEnemyXP(damage, kSideBarTime);
    }
    DecreaseXP(damage, kBarTime);
}

// The hit points fall when the tween completes, not at the call. With 500 of 1000 left and a blow
// of 200, the bar heads for 300 of 1000 while xpPower stays 500 until the end. The callback holds
// a Ref and checks it, as the unit may be gone by then.
void Power::DecreaseXP(int damage, float time) {
    if (hit) hit->play();
    engine::Ref<Power> self = this;
    auto land = [self, damage] {
        if (Power* p = self.get()) p->xpPower -= damage;
    };
    engine::Image* bar = xpPowerBar.get();
    if (!bar) {  // no bar to animate: the blow lands after the same time
        engine::tween::value(&object(), 0.0f, 1.0f, time, [](float) {}).on_complete(land);
        return;
    }
    engine::tween::fill(*bar, merge::BarFill(xpPower - damage, totalXPPower), time)
        .on_complete(land);
}

void Power::SetWinAnimation() {
    // A dead unit keeps its death pose, and a winner can no longer die from a blow still landing.
    if (isLastAnimation) return;
    if (animator) animator->set_trigger("Win");
    isLastAnimation = true;
}

//------------------------------------------------------------------------------------------
// Sounds
//------------------------------------------------------------------------------------------
void Power::PlaySound(const engine::AudioClipPtr& clip) {
    // A nonzero Sound key means muted. The unit's own source is preferred, the controller's is the
    // fallback.
    if (!clip || keys::Sound.get() != 0) return;
    if (auto* source = get_component<engine::AudioSource>())
        source->play_one_shot(clip);
    else if (player && player->audioSource)
        player->audioSource->play_one_shot(clip);
}

void Power::ClickSound() {
    if (player) PlaySound(player->Click);
}
void Power::DropSound() {
    if (player) PlaySound(player->Drop);
}
void Power::MergeSound() {
    if (player) PlaySound(player->Merge);
}
