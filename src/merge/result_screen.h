// result_screen.h - the merge fight's result screen: when it shows, what it pays, and that it
// pays once.
//
// 1 s after the fight is decided the screen shows (won or lost looks, sound, buzz), 3 s later
// its decline button. The amount is the side's base (winCash or loseCash) times the zone
// multiplier under the sliding pointer (x5 / x3 / x1) when the ad is watched, the base alone
// when declined. One result, one payment: a second claim, or a claim for a board left for the
// lab, pays nothing.
#pragma once

#include "engine/engine.h"

class LevelControl;

namespace merge {

class ResultScreen {
  public:
    explicit ResultScreen(LevelControl& board) : board_(board) {}

    void Open() { paid_ = false; }   // a new board: its result is still to pay
    void Settle() { paid_ = true; }  // nothing to pay (the board was left for the lab)
    bool Paid() const { return paid_; }
    engine::Routine Show();    // the timing: screen after 1 s, decline button 3 s later
    int Multiplier() const;    // the zone under the pointer
    void ShowAmounts() const;  // "+N" and "xN", every frame of the result
    // Pays the side's base times `multiplier` once and goes back to the runner; true if paid.
    bool Pay(int multiplier);

  private:
    LevelControl& board_;
    bool paid_ = false;  // the result has been paid
};

}  // namespace merge
