// power.h - one merge unit, hero or enemy: its power, hit points, bar, walk and blows.
//
// Created on a board cell (bought, restored, merged or placed as an enemy), it plays its spawn
// sound and, as a hero, unlocks its character the first time one of its power and lab exists.
// In the fight it walks to its target (SetTarget), and once within 2 units strikes about once
// a second until the target is dead, then walks to the strongest living opponent. A blow on
// a unit deals 100 + 100 × its HitNumbers (hero) or 100 + 25 × HitNumbers (enemy); its hit
// points drop when its bar's 0.75 s animation ends. At 0 hit points it dies (death pose,
// bar hidden); a dead or posing unit does nothing more.
#pragma once

#include <string>

#include "engine/engine.h"

class LevelControl;

class Power : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the template unless a default is given)
    //--------------------------------------------------------------------------------------
    bool isLab2 = false;                      // lab 2's unit (its unlock key ends in "_2")
    bool isTumbo = true;                      // hero; enemies are false
    int power = 2;                            // merge power, a value of the ladder
    engine::PrefabPtr nextCube;               // what two merged units of this power become
    int xpPower = 0;                          // hit points left
    int totalXPPower = 0;                     // hit points at creation: the bar's scale
    engine::Ref<engine::Image> xpPowerBar;    // its holder is hidden at death
    engine::Ref<engine::Animator> animator;   // the model's (first child's), found at creation
    engine::Ref<engine::ParticleSystem> hit;  // played on every blow taken
    engine::Ref<LevelControl> player;         // the scene's board controller
    bool isLastAnimation = false;             // death or win pose started: nothing more to do
    bool isDead = false;
    std::string mySprite;  // portrait for the unlock pop-up
    engine::Ref<Power> currentTarget;
    bool doMove = false;  // walking to currentTarget
    float speed = 2.0f;   // world units a second
    int HitNumbers = 0;   // attack cycles since it last reached an opponent

    static constexpr float kReach = 2.0f;         // strikes from this distance
    static constexpr float kBlowPause = 1.0f;     // between two blows
    static constexpr float kRetargetWait = 0.2f;  // no opponent left: look again after this
    static constexpr float kBarTime = 0.75f;      // the unit's bar after a blow
    static constexpr float kSideBarTime = 0.5f;   // the side's bar after a blow

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;   // creation: controller, spawn sound, model, total, unlock check
    void update() override;  // power rule, death check, walk

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    void SetTarget(Power* target, float s);
    engine::Routine Fight(float time);  // the fight routine
    void PowerDeductionSystem();        // this unit takes one blow
    void DecreaseXP(int damage, float time);
    void SetWinAnimation();
    void ClickSound();
    void DropSound();
    void MergeSound();

  private:
    void PlaySound(const engine::AudioClipPtr& clip);
    void UnlockCheck();
    void LookAtTarget();
    engine::GameObject* Model() const { return object().child(0); }
};
