/*
 * Times the result screen and pays for the result. Show picks the looks from isWin, ShowAmounts
 * previews base times multiplier, and Pay adds the cash and leaves the board. paid_ ties them to
 * one payment per board: Open clears it, Pay and Settle set it.
 */
#include "merge/result_screen.h"

#include <string>

#include "economy/speed_meter.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"

namespace merge {

engine::Routine ResultScreen::Show() {
    LevelControl& b = board_;
    co_await engine::wait_seconds(LevelControl::kResultDelay);
    b.ManageUICharacter(true);
    if (b.isWin) {
        b.WInSound();
        b.Vibrate();
        if (b.logo) b.logo->sprite = b.winLogo;
        if (b.BG) b.BG->sprite = b.winBG;
    } else {
        // Whatever is not a win gets the losing looks.
        b.LoseSound();
        b.Vibrate();
        if (b.logo) b.logo->sprite = b.loseLogo;
        if (b.BG) b.BG->sprite = b.loseBG;
    }
    engine::set_active(b.levelCompleteScreen, true);
    co_await engine::wait_seconds(LevelControl::kNoThanksDelay);
    engine::set_active(b.NothanksBtn, true);
}

int ResultScreen::Multiplier() const {
    // Without a pointer the position counts as 0.
    auto* rect = board_.Pointer ? board_.Pointer->get_component<engine::RectTransform>() : nullptr;
    return SpeedMeter::CheckMultiple(rect ? rect->anchored_position.x : 0.0f);
}

void ResultScreen::ShowAmounts() const {
    const int m = Multiplier();
    const int base = board_.isWin ? board_.winCash : board_.loseCash;
    if (board_.cashText) board_.cashText->text = "+" + std::to_string(base * m);
    if (board_.multiplierText) board_.multiplierText->text = "x" + std::to_string(m);
}

bool ResultScreen::Pay(int multiplier) {
    if (paid_) return false;  // one result, one payment
    if (board_.isWin) {
        // Set before the cash and the level change, so a repeated claim finds it already up.
        paid_ = true;
        keys::Cash.add(multiplier * board_.winCash);
        board_.NextLevelAfterWin();
        return true;
    }
    if (board_.isDeath) {
        paid_ = true;
        keys::Cash.add(multiplier * board_.loseCash);
        board_.NextLevelAfterLose();
        return true;
    }
    // The fight is undecided: nothing is paid and paid_ stays down, so a later claim still works.
    return false;
}

}  // namespace merge
