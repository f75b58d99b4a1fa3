// unit_motion.h - the merge units' animations, played from their animator, and their bars.
//
// UnitMotion stands in for authored clips: it watches the animator on the same object (the
// unit's model) and moves the model about its resting pose: a bob while "Walk" is on, a
// lunge for "Attack1" … "Attack3", a fall to the ground for "Death", hops for "Win", and a
// slow breath in between. UnitBar draws the unit's health bar in the world: it scales its
// fill box to the bar image's fill amount and turns the bar to face the main camera.
#pragma once

#include "engine/engine.h"

namespace content {

class UnitMotion : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;  // the model's, taken at start when empty

    static constexpr float kAttackTime = 0.45f;
    static constexpr float kDeathTime = 0.6f;

    void start() override;
    void update() override;

  private:
    engine::Vec3 rest_position_{0.0f};
    int attacks_ = 0, deaths_ = 0, wins_ = 0;
    float attack_clock_ = -1.0f, death_clock_ = -1.0f, win_clock_ = -1.0f, beat_ = 0.0f;
};

class UnitBar : public engine::Component {
  public:
    engine::Ref<engine::Image> bar;  // the fill read each frame
    engine::ObjectRef fill;          // the box that shows it
    float width = 1.0f;              // of the whole bar, local units

    void late_update() override;
};

}  // namespace content
