// edible.h - food and gates along the track: eaten once, they change the character's weight.
//
// An edible's object carries the "Edible" trigger volume and this component. Its model hangs
// three levels down: object → child → child → parent2 (the idle animation) → mainEdible (the
// visible item). A gate is a wide panel: no idle animation and no pose.
#pragma once

#include "engine/engine.h"

enum class EdibleVariationType { Default = 0, Up = 1, Tilt = 2 };

// The looped idle animation of an edible (what an editor's tween component would be): a turn
// about y, or a bob up and down. Edible sets its delay and duration before playing it.
class TweenAnimation : public engine::Component {
  public:
    enum class Kind { Spin, Bob };
    Kind kind = Kind::Spin;
    float delay = 0.0f;     // seconds before it starts
    float duration = 2.0f;  // seconds of one loop
    float amount = 360.0f;  // degrees of a spin, or units of a bob

    void Play();  // starts looping (again from the current pose)
    bool IsPlaying() const { return tween_.active(); }
    void on_enable() override;   // plays again if it was playing when switched off
    void on_disable() override;  // stops: nobody watches an item that is switched off

  private:
    engine::TweenHandle tween_;
    engine::Quat baseRotation_{1, 0, 0, 0};  // a spin's rotation when it began
    bool resume_ = false;
};

class Edible : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the level unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::PrefabPtr eatParticles;  // spawned on the character when eaten
    float fatValue = 2.5f;           // weight change; negative makes the character thinner
    engine::ObjectRef parent2;       // found at start: carries the idle animation
    engine::ObjectRef mainEdible;    // found at start: the visible item
    engine::Ref<TweenAnimation> tweenAnimation;  // the idle animation (on parent2)
    EdibleVariationType edibleVariation = EdibleVariationType::Default;  // item's pose
    bool isGate = false;

    static constexpr float kEffectLifetime = 2.0f;  // seconds an eat effect stays

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    void start() override;  // find the model; animate and pose it unless a gate
    void ApplyVariation();  // mainEdible's world rotation from edibleVariation
    void OnEating();        // sound, weight, effect, hidden
};
