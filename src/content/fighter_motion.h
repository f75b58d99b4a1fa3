// fighter_motion.h - the battle fighters' animations, played from their animator.
//
// Stands in for authored animation clips: it watches the animator on the same object (the
// fighter's model) and moves the model about its resting pose. "Punch" leans forward and
// slams the seat back into the opponent, landing as the blow does (0.65 s); "Hit" wobbles
// the body, harder for a higher "Hit_Num"; "Win" hops until the scene ends. Between them
// the body sways to the beat.
#pragma once

#include "engine/engine.h"

namespace content {

class FighterMotion : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;  // the model's, taken at start when empty

    static constexpr float kPunchLanding = 0.65f;  // the seat meets the opponent
    static constexpr float kPunchEnd = 0.9f;
    static constexpr float kHitTime = 0.5f;

    void start() override;
    void update() override;

  private:
    void catch_trigger(engine::Animator::Id trigger, int& seen, float& clock);

    engine::Vec3 rest_position_{0.0f};
    engine::Quat rest_rotation_{1, 0, 0, 0};
    int punches_ = 0, hits_ = 0, wins_ = 0;
    float punch_clock_ = -1.0f, hit_clock_ = -1.0f, win_clock_ = -1.0f, beat_ = 0.0f;
    int hit_strength_ = 0;
};

}  // namespace content
