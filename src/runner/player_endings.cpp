// The ways a runner level ends, and the jumps along the way: the rocket ride at "Finish",
// the hand-overs to the battle ("Finish_2") and the merge fight ("Finish_3"), the paired jump
// at "Jump" volumes and death in "EmptySpace".
#include <cmath>
#include <string>

#include "foundation/saved_keys.h"
#include "foundation/sound_manager.h"
#include "monetization/analytics_manager.h"
#include "runner/game_manager.h"
#include "runner/jumper.h"
#include "runner/player.h"
#include "runner/ui_manager.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Turns a touched finish, jump or empty-space volume into the sequence that ends or carries on the
// run. Each volume handler disables its volume, then leaves the movement to tweens and routines,
// while isFly, isJump and isDeath keep normal running out of their way. The rocket ride chains two
// routines: StartRocketFly() brings the character to the take-off point, and UpwardRocketFly()
// takes it through climb, landing and win panel. The battle and merge endings load their scene
// when the camera tween completes.
SoundManager& sound() {
    return SoundManager::Instance();
}

// Stores the weight as a fraction of 1, so 75 is saved as 0.75.
void save_weight(float fatValue) {
    keys::FatValue.set(fatValue / 100.0f);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Finish lines
//------------------------------------------------------------------------------------------
void Player::OnFinish(engine::Collider& volume) {
    // Saved before the ride starts, because UpwardRocketFly() burns fatValue down to zero.
    save_weight(fatValue);
    volume.set_enabled(false);
    isFly = true;
    start_routine(StartRocketFly());
    if (FinishLineEvent) FinishLineEvent->Raise(this, "Simple Level");
}

void Player::OnFinishBattle(engine::Collider& volume) {
    volume.set_enabled(false);
    OnBattle();
    if (FinishLineEvent) FinishLineEvent->Raise(this, "Battle Level");
}

void Player::OnFinishMerger(engine::Collider& volume) {
    volume.set_enabled(false);
    OnMerger();
    if (FinishLineEvent) FinishLineEvent->Raise(this, "Merger Level");
}

void Player::OnBattle() {
    save_weight(fatValue);
    GameObject* cam = MainCameraObject();
    // Detached with its world pose kept, so the camera flies on its own instead of being carried
    // by the character.
    if (cam) cam->set_parent(nullptr, true);
    sound().TeleportSound();
    sound().Vibrate();
    if (!cam) return;
    // Without a targetPoint the camera tweens to where it already is; the tween still completes,
    // and its completion is what loads the scene.
    const Vec3 goal = targetPoint ? targetPoint->position() : cam->position();
    engine::tween::move(*cam, goal, kHandOverTime).set_ease(engine::Ease::Linear).on_complete([] {
        engine::scenes().load(kBattleScene);
    });
}

void Player::OnMerger() {
    sound().TeleportSound();
    sound().Vibrate();
    save_weight(fatValue);
    GameObject* cam = MainCameraObject();
    if (!cam) return;
    cam->set_parent(nullptr, true);
    // The goal is read once, 2 units above the root as it stands now; later movement of the
    // character does not shift it.
    engine::tween::move(*cam, object().position() + Vec3(0, 2, 0), kHandOverTime)
        .set_ease(engine::Ease::Linear)
        .on_complete([] { engine::scenes().load(kMergerScene); });
}

//------------------------------------------------------------------------------------------
// Rocket ride
//------------------------------------------------------------------------------------------
float Player::RocketHeight(float fill) {
    // A full bar climbs 400 units, half a bar 200. Results under 40 become 45, so a fill of 0.05
    // (20 units) still leaves LandingHeight() one whole step of 40.
    const float h = fill * 400.0f;
    return h < 40.0f ? 45.0f : h;
}

float Player::LandingHeight(float height) {
    // Rounds down to a multiple of 40 and adds 1: 230 gives 5 * 40 + 1 = 201, and 45 gives 41.
    return std::trunc(height / 40.0f) * 40.0f + 1.0f;
}

void Player::OnRocket() {
    start_routine(StartRocketFly());
}

engine::Routine Player::StartRocketFly() {
    co_await engine::next_frame();
    // Steering may have left the body off centre. The move is speed-based, so the last argument is
    // units per second, not a duration: at movingSpeed 3 the body slides back at 1.5.
    engine::tween::local_move_x(*child, 0.0f, movingSpeed * 0.5f)
        .set_speed_based()
        .set_ease(engine::Ease::Linear);
    sound().TeleportSound();
    sound().Vibrate();
    const Vec3 takeOff = targetPoint ? targetPoint->position() : object().position();
    // The second routine starts from the completion callback, so the climb cannot begin before the
    // character has reached the take-off point, however far away that is.
    engine::tween::move(object(), takeOff, movingSpeed)
        .set_speed_based()
        .set_ease(engine::Ease::Linear)
        .on_complete([this] {
            if (myRocket) myRocket->set_active(true);
            if (endingRocket) endingRocket->set_active(false);
            if (animator) animator->set_trigger("Rocket");
            start_routine(UpwardRocketFly());
        });
}

engine::Routine Player::UpwardRocketFly() {
    co_await engine::wait_seconds(0.6f);

    // Read before the burn below, which empties the bar that sets the height.
    const float fill = uIManager->far_bar_FG ? uIManager->far_bar_FG->fill_amount() : 0.0f;
    const float height = RocketHeight(fill);
    const float climbTime = RocketClimbTime(height);
    if (gasParticles) gasParticles->set_active(true);
    GameObject* cam = MainCameraObject();
    if (cam) {
        engine::tween::local_move(*cam, {0, 5, -20}, 1.0f);
        engine::tween::rotate(*cam, engine::kIdentity, 1.0f);
    }
    // As long as the two camera tweens, so the climb starts with the camera in place.
    co_await engine::wait_seconds(1.0f);

    sound().BGSound();
    engine::TweenHandle climb =
        engine::tween::move_y(object(), height, climbTime).set_ease(engine::Ease::Linear);

    // Burn: one unit of weight every 0.1 s; the fat bar empties with it.
    while (fatValue > 0.0f) {
        // Burn and climb are paced alike: a weight of 50 fills half the bar, climbs 200 units in 5
        // s and burns in 50 steps of 0.1 s.
        co_await engine::wait_seconds(0.1f);
        ChangeFatValue(-1.0f);
    }

    // Landing. A light character burns out before the climb is over; the climb stops here so
    // that it cannot lift the character off its landing place afterwards.
    if (climb) climb.kill();
    if (gasParticles) gasParticles->set_active(false);
    const Vec3 landing{10.0f, LandingHeight(height), object().position().z + 15.0f};
    engine::tween::jump(object(), landing, 5.0f, 1, 1.0f);
    engine::log_info("Landing point : (" + std::to_string(landing.x) + ", " +
                     std::to_string(landing.y) + ", " + std::to_string(landing.z) + ")");
    co_await engine::wait_seconds(1.0f);

    sound().OFFBGSound();
    // The wait equals the jump's 1 s; setting the position puts the character exactly on the
    // landing point even if the tween is a frame short.
    object().set_position(landing);
    // Looked up again after the waits rather than reusing a raw pointer from before the routine
    // was suspended.
    cam = MainCameraObject();
    if (cam) cam->set_parent(nullptr, true);
    // The rocket stays where it landed; it stays part of the level so that the next
    // rebuild clears it away with everything else.
    if (myRocket) myRocket->set_parent(object().parent(), true);
    engine::tween::rotate(object(), engine::euler(0, 180, 0), 0.5f);
    engine::tween::move_z(object(), -1.0f, 0.5f).set_relative();
    if (animator) animator->set_trigger("Dance");
    if (cam)
        if (auto* lens = cam->get_component<engine::Camera>())
            engine::tween::field_of_view(*lens, 90.0f, 1.0f);
    // Lets the 1 s widening to 90 degrees finish before the zoom to 30 starts on the same lens.
    co_await engine::wait_seconds(1.5f);

    cam = MainCameraObject();
    if (cam) {
        if (auto* lens = cam->get_component<engine::Camera>())
            engine::tween::field_of_view(*lens, 30.0f, 1.0f);
        engine::tween::local_move_y(*cam, -2.0f, 1.0f)
            .set_relative()
            .set_ease(engine::Ease::Linear);
    }
    co_await engine::wait_seconds(3.0f);

    isWin = true;
    // Reported before AddProgressValue(), so the label uses the level number as it stood before
    // that call.
    ReportResult("Rocket_Win");
    gameManager->AddProgressValue();
    start_routine(uIManager->ShowGameWinScreenPanel(0.1f));
}

//------------------------------------------------------------------------------------------
// Jumps
//------------------------------------------------------------------------------------------
void Player::OnJumpVolume(engine::Collider& volume) {
    volume.set_enabled(false);
    // Jump volumes work in pairs. The first finds isJump clear, sets it and leaps; the second
    // finds it set, plays the pad and starts the delayed jump. Jump() leaves isJump set on
    // landing; the completion in Jump2() clears it.
    if (!isJump) {
        isJump = true;
        Jump();
        return;
    }
    if (Jumper* pad = volume.object().get_component<Jumper>()) {
        pad->JumpAnimation();
        if (pad->deathCollider) pad->deathCollider->set_enabled(false);
    }
    start_routine(SecondJump());
}

void Player::Jump() {
    if (animator) animator->set_trigger("Jump");
    GameObject& root = object();
    // The duration is length over speed: 10 units at speed 3 take about 3.3 s, so the jump covers
    // ground at running pace.
    engine::tween::jump(root, root.position() + root.forward() * kJumpLength, kJumpHeight, 1,
                        kJumpLength / movingSpeed)
        .set_ease(engine::Ease::Linear);
    sound().JumpSound();
    sound().Vibrate();
}

engine::Routine Player::SecondJump() {
    // Jump2() reads its start point after this delay, from wherever the character is by then.
    co_await engine::wait_seconds(0.25f);
    Jump2();
}

void Player::Jump2() {
    GameObject& root = object();
    engine::tween::jump(root, root.position() + root.forward() * kJumpLength, kJumpHeight, 1,
                        kJumpLength / movingSpeed)
        .set_ease(engine::Ease::Linear)
        .on_complete([this] { isJump = false; });
    sound().JumpSound();
    sound().Vibrate();
}

//------------------------------------------------------------------------------------------
// Death
//------------------------------------------------------------------------------------------
void Player::OnEmptySpace(engine::Collider& volume) {
    volume.set_enabled(false);
    isDeath = true;
    if (animator) animator->set_trigger("Fall");
    sound().WaterDeathSound();
    sound().Vibrate();
    OnDeath();
}

void Player::OnDeath() {
    // Left in place, the camera does not drop along with the character.
    if (GameObject* cam = MainCameraObject()) cam->set_parent(nullptr, true);
    // The depth is a distant goal: from height 0 at speed 3 it takes about 167 s, so the character
    // is still falling when the lose panel appears after 1 s.
    engine::tween::move_y(object(), -500.0f, movingSpeed)
        .set_speed_based()
        .set_ease(engine::Ease::Linear);
    start_routine(uIManager->ShowGameOverScreenPanel(1.0f));
    ReportResult("Lose");
}

//------------------------------------------------------------------------------------------
// Analytics
//------------------------------------------------------------------------------------------
void Player::ReportResult(const char* result) const {
    // A "Stage" of 4 is reported as "LVL_5".
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData,
                                        {"LVL_" + std::to_string(keys::ShownLevel()), result});
}
