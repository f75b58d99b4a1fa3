// speed_meter.h - the reward multiplier screen.
//
// Offers a plain reward and a pointer sliding over multiplier zones (x5 in the middle, x3
// beside it, x1 at the ends; the zones are not symmetric). Claiming stops the pointer and
// asks for a rewarded ad; the multiplied cash is paid only when the ad grants the reward.
// Declining asks for an interstitial and pays the plain reward at once. Either way one of
// four game events tells the scene what was chosen and the screen closes.
// A scene singleton with the base registration step: a second one destroys its object.
#pragma once

#include <memory>

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"
#include "foundation/game_event.h"

class SpeedMeter : public AbstractSingleton<SpeedMeter> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::ObjectRef mainScreen;                  // the reward screen; the scene builds it hidden
    engine::ObjectRef noThanksButton;              // shown 3 s after each opening
    engine::ObjectRef Pointer;                     // carries the PendulumMerge that slides it
    engine::Ref<engine::Text> cashText;            // "+" + cashValue × zone multiplier
    engine::Ref<engine::Text> multiplierText;      // "x" + zone multiplier
    int cashValue = 500;                           // the plain reward of this opening
    std::shared_ptr<GameEvent> TwerkWinClaim2x;    // claimed reward after a win
    std::shared_ptr<GameEvent> TwerkWinNoThanks;   // declined reward after a win
    std::shared_ptr<GameEvent> TwerkLoseClaim2x;   // claimed reward after a loss
    std::shared_ptr<GameEvent> TwerkLoseNoThanks;  // declined reward after a loss
    bool isWin = false;
    int multiple = 2;  // fixed when the claim button is pressed

    static constexpr float kNoThanksDelay = 3.0f;  // seconds until the decline button shows

    //--------------------------------------------------------------------------------------
    // Lifecycle (awake is the base registration step)
    //--------------------------------------------------------------------------------------
    void update() override;  // texts follow the pointer's zone

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    void StartSpeedoMeter(int cash, bool win);  // opens the screen
    void Claim2X();                             // claim button: stop, fix multiple, rewarded ad
    void MoThanks();                            // decline button: interstitial, plain reward
    void _Claim2X();                            // reward callback: pay cashValue × multiple
    static int CheckMultiple(float t);          // zone multiplier at pointer position t
    engine::Routine ShowNoThanks();             // shows noThanksButton after 3 s

  private:
    float PointerX() const;  // the pointer's anchored x, 0 without a pointer
    void Raise(const std::shared_ptr<GameEvent>& event);

    bool paid_ = false;  // this opening's reward is paid: a late or second choice pays nothing
};
