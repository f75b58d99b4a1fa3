/*
 * Swings a body by setting its angular velocity afresh on every update.
 */
#include "foundation/pendulum.h"

void Pendulum::start() {
    rb2d = get_component<engine::Rigidbody2D>();
    movingClockwise = true;
}

void Pendulum::update() {
    Move();
}

void Pendulum::Move() {
    ChangeMoveDir();
    if (rb2d) rb2d->angular_velocity = movingClockwise ? moveSpeed : -moveSpeed;
}

void Pendulum::ChangeMoveDir() {
    // Both tests are strict: between the limits or exactly on one, the last direction holds.
    if (object().rotation().z > rightAngle) movingClockwise = false;
    if (object().rotation().z < leftAngle) movingClockwise = true;
}
