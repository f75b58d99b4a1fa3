// jumper.h - the jump pad of the paired jump: the character's second jump bounces off it.
#pragma once

#include "engine/engine.h"

class Jumper : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;       // the pad's animation, trigger "Jump"
    engine::Ref<engine::Collider> deathCollider;  // switched off by the second jump

    void JumpAnimation();  // the pad springs
};
