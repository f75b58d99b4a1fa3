// runner_hints.h - what the in-game panel tells a first-time player, as it is needed.
//
// DragHint: after TAP TO PLAY, an animated hand and "HOLD AND DRAG" until the finger first
// drags sideways while held (once per visit to the runner scene). BalanceHint: on the first
// beam of the visit, "DRAG TO BALANCE" with the hand swinging, for as long as the body is on
// it. StunHint: after a solid wall's hit, "STUNNED!" over the character with a bar that
// empties until it may move again. They read the level director and the character and
// change nothing of either.
#pragma once

#include "engine/engine.h"

class GameManager;
class Player;

namespace content {

// The swing of a hint's hand: from its resting place, to and fro across the screen.
class HandSwing : public engine::Component {
  public:
    engine::Vec2 rest{0.0f};
    float reach = 90.0f;  // layout units either way
    float period = 1.4f;  // seconds for one to-and-fro
    void start() override;
    void update() override;

  private:
    float clock_ = 0.0f;
};

// Base of the hints: finds this level's character again whenever it is rebuilt.
class CharacterWatcher : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;

  protected:
    Player* current_player();  // nullptr before the level is built

  private:
    engine::Ref<Player> player_;
};

class DragHint : public CharacterWatcher {
  public:
    engine::ObjectRef hint;  // hand and text
    void update() override;

  private:
    bool dragged_ = false;
};

class BalanceHint : public CharacterWatcher {
  public:
    engine::ObjectRef hint;
    void update() override;

  private:
    bool on_beam_ = false, taught_ = false;
};

class StunHint : public CharacterWatcher {
  public:
    engine::ObjectRef hint;
    engine::Ref<engine::Image> bar;  // filled; empties over the stun
    void update() override;

  private:
    int hit_falls_ = -1;
    float since_ = -1.0f;  // seconds since the hit, < 0 when not stunned
};

}  // namespace content
