// pendulum.h - a body swinging to and fro about z through its 2D rigid body.
//
// The limits are compared with the z component of the world rotation quaternion (the sine of
// half the turn): a right limit of 0.5 turns back at 60°. Runner scenery (the swinging signs)
// and the twerk meter's pointer share it, so it lives below both modes.
#pragma once

#include "engine/engine.h"

class Pendulum : public engine::Component {
  public:
    engine::Ref<engine::Rigidbody2D> rb2d;  // on the same object, taken at start
    float moveSpeed = 90.0f;                // degrees per second
    float leftAngle = -0.5f;
    float rightAngle = 0.5f;
    bool movingClockwise = true;  // set at start

    void start() override;
    void update() override;  // Move()
    void Move();             // direction, then the angular velocity
    void ChangeMoveDir();    // turn back beyond a limit
};
