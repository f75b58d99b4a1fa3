/*
 * Picks the direction from the current x before each step, so the pointer can overshoot a limit by
 * up to one step.
 */
#include "economy/pendulum_merge.h"

void PendulumMerge::awake() {
    rectTransform = get_component<engine::RectTransform>();
    movingClockwise = true;
    moveSpeedDefault = moveSpeed;
}

void PendulumMerge::update() {
    Move();
}

void PendulumMerge::Move() {
    ChangeMoveDir();
    ENGINE_CHECK_OR_RETURN(rectTransform, "PendulumMerge: not on a widget");
    // A moveSpeed of 100 over a 0.02 s frame moves 10 units.
    const float step = moveSpeed * 5.0f * engine::time().delta;
    rectTransform->anchored_position.x += movingClockwise ? step : -step;
}

void PendulumMerge::ChangeMoveDir() {
    ENGINE_CHECK_OR_RETURN(rectTransform, "PendulumMerge: not on a widget");
    const float x = rectTransform->anchored_position.x;
    // Sets the direction instead of flipping it, so a pointer still outside next frame keeps
    // heading back.
    if (x > rightAngle) movingClockwise = false;
    if (x < leftAngle) movingClockwise = true;
}
