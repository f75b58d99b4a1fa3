/*
 * Drives the character: running, steering, balancing on a beam, rolling in a tube, weight and
 * collisions. Trigger volumes set flags, and Mode folds these into one phase and one track that
 * both Move and On_Drag act on. Forward travel moves the root object while steering moves child
 * sideways within it, so the two stay independent. The camera hangs under child on the open track
 * and under the root on a beam or in a tube. start must run before the trigger handlers, since it
 * fetches the managers and records the base speed.
 */
#include "runner/player.h"

#include <algorithm>

#include "engine/physics_shapes.h"
#include "foundation/saved_keys.h"
#include "foundation/sound_manager.h"
#include "runner/edible.h"
#include "runner/game_manager.h"
#include "runner/obstacle.h"
#include "runner/ui_manager.h"

using engine::GameObject;
using engine::Vec3;

//------------------------------------------------------------------------------------------
// Body volume
//------------------------------------------------------------------------------------------
engine::Collider::Bounds BodyVolume::world_bounds() const {
    const GameObject* follow = body ? body.get() : &object();
    // Upright box around the body's feet: centre and size in the body's units, not turned
    // with it (the body rolls in the tube and tilts on the beam; the volume does not).
    const Vec3 c = follow->position() + center;
    const Vec3 half = size * 0.5f;
    return {c - half, c + half};
}

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void Player::on_enable() {
    // A token that is still set means the subscription is live, so enabling twice does not deliver
    // each drag twice.
    if (!dragToken_)
        dragToken_ = engine::gestures().on_drag([this](const engine::Gesture& g) { On_Drag(g); });
    if (!dragEndToken_)
        dragEndToken_ =
            engine::gestures().on_drag_end([this](const engine::Gesture& g) { On_DragEnd(g); });
}

void Player::on_disable() {
    if (!engine::Engine::exists()) return;  // the engine went first, and its gestures with it
    if (dragToken_) engine::gestures().unsubscribe(dragToken_);
    if (dragEndToken_) engine::gestures().unsubscribe(dragEndToken_);
    // Cleared so that on_destroy can run this again without unsubscribing twice, and on_enable can
    // subscribe anew.
    dragToken_ = dragEndToken_ = 0;
}

void Player::on_destroy() {
    on_disable();
}

void Player::start() {
    gameManager = &GameManager::Instance();
    uIManager = &UIManager::Instance();
    if (uIManager->fatBarAnimation) uIManager->fatBarAnimation->set_enabled(false);
    if (GameObject* cam = MainCameraObject(); cam && child) cam->set_parent(child.get(), true);
    // The unmodified speed, from which ChangeFatValue derives movingSpeed.
    _movingSpeed = movingSpeed;
    if (myRocket) myRocket->set_active(false);
    if (endingRocket) endingRocket->set_active(true);
    ChangePlates(keys::CurrentBoard.get());
}

void Player::update() {
    // A character without a body (one made on demand by Instance() outside a level) stands.
    if (!child) return;
    if (isWin || isDeath || !gameManager->isTap) return;
    const engine::Input& in = engine::input();
    // Tracked before the phase is checked, so a finger held down through a knock-back makes the
    // character run again as soon as it ends.
    if (in.pointer_pressed()) isDrag = true;
    if (in.pointer_released()) isDrag = false;
    if (const RunnerMode mode = Mode(); mode.phase == RunnerMode::Phase::Running)
        Move(mode, engine::time().delta);
    if (bodySkin) bodySkin->set_blend_shape_weight(1, fatValue);
    // Skipped on the beam, where Move holds "Fat" at 0; writing it here would undo that.
    if (!isPipe_1 && animator) animator->set_float("Fat", fatValue / 100.0f);
}

RunnerMode Player::Mode() const {
    using Phase = RunnerMode::Phase;
    using Track = RunnerMode::Track;
    RunnerMode m;
    // The order is the priority: an ended level outranks a stop, and a stop outranks a jump.
    m.phase = isWin || isDeath      ? Phase::Ended
              : isCollided || isFly ? Phase::Stopped
              : isJump              ? Phase::Jumping
                                    : Phase::Running;
    // A beam or tube outranks the side flags, so a half that is still switched on does not limit
    // movement there.
    m.track = isPipe_1      ? Track::Beam
              : isPipe_2    ? Track::Tube
              : isRightSide ? Track::RightHalf
              : isLeftSide  ? Track::LeftHalf
                            : Track::Open;
    m.held = isDrag;
    return m;
}

void Player::Move(const RunnerMode& mode, float t) {
    GameObject& root = object();
    switch (mode.track) {
        case RunnerMode::Track::Beam: {
            const float a = kBalanceDrift * t;
            // The drift pushes further in the direction of the present tilt, and a tilt of exactly
            // 0 tips to the negative side. Without counter-steering through On_Drag the character
            // therefore always falls.
            pipeRotationValue += pipeRotationValue > 0.0f ? a : -a;
            if (pipeRotationValue > kBalanceLimit || pipeRotationValue < -kBalanceLimit)
                engine::tween::move_y(*child, -1.0f, 0.25f);
            root.translate({0, 0, kPipe1Speed * t});
            const Vec3 local = child->local_position();
            const float beam_x = pipe1Position ? pipe1Position->position().x : local.x;
            // Only x is pulled towards the beam, by at most kPipe1SideSpeed * t per call; y and z
            // pass through unchanged, so a fall in progress keeps its height.
            child->set_local_position(
                engine::move_towards(local, Vec3(beam_x, local.y, local.z), kPipe1SideSpeed * t));
            if (animator) {
                animator->set_bool("Roll", false);
                animator->set_bool("Walk", true);
                animator->set_float("Fat", 0.0f);
            }
            const engine::Quat tilt = engine::angle_axis(pipeRotationValue, engine::kForward);
            if (uIManager->balancePointer) uIManager->balancePointer->set_rotation(tilt);
            child->set_local_rotation(tilt);
            return;
        }
        case RunnerMode::Track::Tube:
            root.translate({0, 0, kPipe2Speed * t});
            if (animator) {
                animator->set_bool("Walk", false);
                animator->set_bool("Roll", true);
            }
            // Only the body's first child rolls; PipeTwoToggle resets its rotation on the way out.
            if (GameObject* roller = child->child(0)) roller->rotate_local({30.0f, 0, 0});
            return;
        case RunnerMode::Track::RightHalf:
        case RunnerMode::Track::LeftHalf:
        case RunnerMode::Track::Open:
            // The sides confine steering only; on the track the character runs while held.
            if (mode.held) root.translate({0, 0, movingSpeed * t});
            if (animator) {
                animator->set_bool("Roll", false);
                animator->set_bool("Walk", mode.held);
            }
            return;
    }
}

//------------------------------------------------------------------------------------------
// Steering
//------------------------------------------------------------------------------------------
void Player::On_Drag(const engine::Gesture& gesture) {
    const RunnerMode mode = Mode();
    if (!mode.Steers() || !gameManager || !gameManager->isTap || !child) return;
    const float dx = gesture.delta.x;
    float lo = leftRightMin, hi = leftRightMax;
    switch (mode.track) {
        case RunnerMode::Track::Beam:
            // On the beam a drag changes the tilt, not the position, and so works against the
            // drift added in Move.
            pipeRotationValue += dx * kBalancePerPixel;
            return;
        case RunnerMode::Track::Tube: {
            // The drag adds up in pipe2XVal, apart from the lane the body snaps to. If the snapped
            // position were fed back, small drags would never reach the next lane: from 0.9, a
            // step of 0.2 gives 1.1 and moves the body from lane 0 to lane 2.
            const float v = std::clamp(pipe2XVal + dx * kSteerPerPixel, leftRightMin, leftRightMax);
            pipe2XVal = v;
            const float lane = GetNearestPipeLocation(v);
            Vec3 p = child->local_position();
            p.x = lane;
            child->set_local_position(p);
            MoveCameraLocalX(lane);
            return;
        }
        case RunnerMode::Track::RightHalf:
            // Raises only the lower bound, so x stays between 1 and leftRightMax; the left half
            // mirrors this with an upper bound of -1.
            lo = 1.0f;
            break;
        case RunnerMode::Track::LeftHalf:
            hi = -1.0f;
            break;
        case RunnerMode::Track::Open:
            break;
    }
    Vec3 p = child->local_position();
    p.x = std::clamp(p.x + dx * kSteerPerPixel, lo, hi);
    child->set_local_position(p);
}

void Player::On_DragEnd(const engine::Gesture&) {}

// Maps a steering value to one of the lanes -2, 0 and 2. The comparisons are strict, so exactly 1
// still belongs to the middle lane and exactly -1 to the left one.
float Player::GetNearestPipeLocation(float x) {
    if (x > 1.0f) return 2.0f;
    if (x > -1.0f) return 0.0f;
    if (x > -5.0f) return -2.0f;
    return 2.0f;  // far beyond the left bound; the bounds keep steering from getting here
}

//------------------------------------------------------------------------------------------
// Skin and weight
//------------------------------------------------------------------------------------------
void Player::ChangePlates(int index) {
    // An index outside the list, such as an unsuitable saved board number, leaves the present
    // material in place.
    if (!bodySkin || index < 0 || std::size_t(index) >= PlatesMeshes.size()) return;
    bodySkin->material = PlatesMeshes[std::size_t(index)];
}

void Player::ChangeFatValue(float change) {
    fatValue += change;
    bool full = false;
    // The bar counts as full only at the upper limit: 95 + 10 is held at 100 and sets full, while
    // a later loss clears it again.
    if (fatValue >= 100.0f) {
        fatValue = 100.0f;
        full = true;
    } else if (fatValue < 0.0f) {
        fatValue = 0.0f;
    }
    // More weight means more speed: 50 gives 1.5 times the base and 100 gives double. Starting
    // from _movingSpeed each time keeps successive changes from compounding.
    movingSpeed = _movingSpeed * (1.0f + fatValue / 100.0f);
    ENGINE_CHECK_OR_RETURN(uIManager, "Player: a weight change before start");
    if (uIManager->far_bar_FG) uIManager->far_bar_FG->set_fill_amount(fatValue / 100.0f);
    if (uIManager->full_Image) uIManager->full_Image->sprite = full ? full_Image_1 : full_Image_0;
    if (uIManager->fatBarAnimation) uIManager->fatBarAnimation->set_enabled(full);
}

//------------------------------------------------------------------------------------------
// Obstacles
//------------------------------------------------------------------------------------------
void Player::SolidObstacleCollision(Obstacle&) {
    if (animator) animator->set_trigger("HitFall");
    start_routine(KnockBack());
    if (hitObstaclePartcles) hitObstaclePartcles->play();
}

void Player::FracturedObstacleCollision(Obstacle&) {
    if (animator) animator->set_trigger("InWall");
    // Cleared at once, so the character runs on through the pieces; after a solid wall the flag
    // stays set until KnockBack ends.
    isCollided = false;
}

engine::Routine Player::KnockBack() {
    // The slide is relative and runs against the forward direction. It is not awaited: the wait
    // below alone decides when isCollided is cleared and running resumes.
    engine::tween::move_z(object(), -kKnockBack, kKnockBackTime)
        .set_relative()
        .set_ease(engine::Ease::Linear);
    co_await engine::wait_seconds(kStandAfterHit);
    isCollided = false;
}

//------------------------------------------------------------------------------------------
// Trigger dispatch: the first tag that matches acts
//------------------------------------------------------------------------------------------
void Player::on_trigger_enter(engine::Collider& other) {
    GameObject& o = other.object();
    const std::string& tag = o.tag();
    if (tag == "Edible") {
        // Switched off before the item reacts, so the same volume cannot feed the character twice.
        other.set_enabled(false);
        if (Edible* edible = o.get_component_in_parent<Edible>()) edible->OnEating();
    } else if (tag == "Finish") {
        OnFinish(other);
    } else if (tag == "Finish_2") {
        OnFinishBattle(other);
    } else if (tag == "Finish_3") {
        OnFinishMerger(other);
    } else if (tag == "Obstacle") {
        // While one collision is still being played out, further obstacles are ignored.
        if (isCollided) return;
        // Set before OnCollision, so that a response which clears it, as
        // FracturedObstacleCollision does, has the last word.
        isCollided = true;
        if (Obstacle* obstacle = o.get_component_in_parent<Obstacle>()) obstacle->OnCollision();
    } else if (tag == "Jump") {
        OnJumpVolume(other);
    } else if (tag == "JumpOff") {
        other.set_enabled(false);
        if (animator) animator->set_trigger("Idle");
    } else if (tag == "ObstaclePass") {
        other.set_enabled(false);
        if (Obstacle* obstacle = o.get_component_in_parent<Obstacle>()) obstacle->ObstaclePass();
    } else if (tag == "EmptySpace") {
        OnEmptySpace(other);
    } else if (tag == "LeftSide") {
        other.set_enabled(false);
        // A toggle: one volume starts the confinement to this half and the next one lifts it.
        isLeftSide = !isLeftSide;
    } else if (tag == "RightSide") {
        other.set_enabled(false);
        isRightSide = !isRightSide;
    } else if (tag == "Pipe_1") {
        pipeRotationValue = 0.0f;
        other.set_enabled(false);
        PipeOneToggle(o);
    } else if (tag == "Pipe_2") {
        // Steering in the tube starts from where the body is now, not from the value left by an
        // earlier tube.
        pipe2XVal = child->local_position().x;
        other.set_enabled(false);
        PipeTwoToggle();
    }
}

void Player::PipeOneToggle(GameObject& volume) {
    isPipe_1 = !isPipe_1;
    // Move reads this volume's x as the line of the beam.
    pipe1Position = volume;
    GameObject* cam = MainCameraObject();
    if (isPipe_1) {
        if (uIManager->balanceBar) uIManager->balanceBar->set_active(true);
        // Under the root the camera no longer follows the body's tilt and sideways drift.
        if (cam) cam->set_parent(&object(), true);
        MoveCameraLocalX(volume.position().x);
    } else {
        // The body is straightened before the camera is hung under it again; the other way round,
        // the camera would turn with it.
        child->set_local_rotation(engine::kIdentity);
        if (uIManager->balanceBar) uIManager->balanceBar->set_active(false);
        if (cam) cam->set_parent(child.get(), true);
        MoveCameraLocalX(0.0f);
    }
}

void Player::PipeTwoToggle() {
    GameObject* cam = MainCameraObject();
    // The flag still holds the state before this volume, so true means the character is leaving;
    // it is flipped only at the end.
    if (isPipe_2) {
        if (GameObject* roller = child->child(0)) roller->set_local_rotation(engine::kIdentity);
        Vec3 p = child->local_position();
        p.y = 0.0f;
        child->set_local_position(p);
        if (cam) cam->set_parent(child.get(), true);
        MoveCameraLocalX(0.0f);
    } else {
        const float lane = GetNearestPipeLocation(child->local_position().x);
        if (cam) cam->set_parent(&object(), true);
        Vec3 p = child->local_position();
        // The body snaps to the nearest lane and rises to 0.5 for the roll; leaving puts the
        // height back to 0.
        child->set_local_position({lane, 0.5f, p.z});
        MoveCameraLocalX(lane);
    }
    isPipe_2 = !isPipe_2;
}

void Player::MoveCameraLocalX(float x) {
    GameObject* cam = MainCameraObject();
    ENGINE_CHECK_OR_RETURN(cam, "Player: the runner scene has no main camera");
    // Steering in the tube asks for a slide every frame; the newest one replaces the last.
    if (cameraMove_) cameraMove_.kill();
    // Speed-based, so the third argument is a speed rather than a duration, and a slide across two
    // lanes takes twice as long as across one.
    cameraMove_ = engine::tween::local_move_x(*cam, x, movingSpeed * 0.5f).set_speed_based();
}

// Looked up on each call and null when the scene has no main camera, which callers must check.
GameObject* Player::MainCameraObject() const {
    engine::Camera* cam = engine::world().main_camera();
    return cam ? &cam->object() : nullptr;
}
