// fix_rotation.h - keeps an object's world rotation as it was at creation, whatever its
// parents do (set back after all per-frame work).
#pragma once

#include "engine/engine.h"

class FixRotation : public engine::Component {
  public:
    engine::Quat rotation{1, 0, 0, 0};  // recorded at creation

    void awake() override;        // record the world rotation
    void late_update() override;  // set it back
};
