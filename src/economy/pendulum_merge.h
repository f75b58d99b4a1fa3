// pendulum_merge.h - slides a screen element to and fro between two horizontal limits.
//
// The reward meter's pointer: every frame its anchored x moves by moveSpeed × 5 × frame time,
// turning back once it has passed leftAngle or rightAngle. moveSpeed 0 stops it; the owners
// set it back to moveSpeedDefault (the speed it was created with) to restart it.
#pragma once

#include "engine/engine.h"

class PendulumMerge : public engine::Component {
  public:
    float moveSpeed = 0.0f;                            // current speed factor; 0 stops the pointer
    float leftAngle = 0.0f;                            // left limit of the anchored x
    float rightAngle = 0.0f;                           // right limit of the anchored x
    float moveSpeedDefault = 0.0f;                     // moveSpeed at creation
    bool movingClockwise = true;                       // true: moving right
    engine::Ref<engine::RectTransform> rectTransform;  // found at creation

    void awake() override;   // rectTransform, movingClockwise, moveSpeedDefault
    void update() override;  // Move()
    void Move();
    void ChangeMoveDir();
};
