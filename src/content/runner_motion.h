// runner_motion.h - the runner character's animations, played from its animator and state.
//
// Stands in for authored clips on the character's model ("Body"): a waddling run cycle while
// "Walk" is on, a breathing idle while it stands (the start panel), a squash each time the
// weight changes (eating, a wall), a daze after "HitFall" — stars circling the head for as
// long as the knock-back keeps the character from moving — and after "Dance" a hop-and-spin
// dance with confetti, the rocket it rode parked beside it. It moves only the model and its
// own effects, about the model's resting pose: the character's rules never see it. The tube's
// roll turns the model too, so while "Roll" is on the model's turn is left alone.
#pragma once

#include <vector>

#include "engine/engine.h"

class Player;

namespace content {

class RunnerMotion : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;  // the model's, taken at start when empty
    engine::Ref<Player> player;              // the character it belongs to
    engine::ObjectRef stars;                 // the daze's stars, circling over the head
    std::vector<engine::Ref<engine::ParticleSystem>> confetti;  // played with the dance

    static constexpr float kSquashTime = 0.22f;
    static constexpr float kStepsPerUnit = 0.9f;  // run cycle: steps per unit of track

    void start() override;
    void update() override;

    bool dazed() const { return dazed_; }
    bool dancing() const { return dance_clock_ >= 0.0f; }

  private:
    void park_rocket();

    engine::Vec3 rest_position_{0.0f}, rest_scale_{1.0f};
    int hit_falls_ = 0, dances_ = 0;
    float last_weight_ = -1.0f, last_z_ = 0.0f;
    float step_phase_ = 0.0f, clock_ = 0.0f, squash_clock_ = -1.0f, dance_clock_ = -1.0f;
    bool dazed_ = false, daze_seen_ = false;
};

}  // namespace content
