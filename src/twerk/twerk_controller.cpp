/*
 * Runs the battle as a chain of coroutines. A tap seen in update() freezes the meter and starts
 * TapToPunch(), which ends in onWin() or starts EnemyTurn(), and that ends in onDeath() or calls
 * StartMeter() for another round. isOurTurn admits one tap per turn, while isWin and isDeath, set
 * through Land(), stop the chain for good. awake() has to run before the first turn, because it
 * brings the saved level into range and gives both fighters the powers that the blows are measured
 * against.
 */
#include "twerk/twerk_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/speed_meter.h"
#include "foundation/feedback.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "monetization/analytics_manager.h"
#include "twerk/meter.h"
#include "twerk/twerk_character.h"

namespace {

constexpr int kRunnerScene = 1;  // build index of the runner

// "LVL_" + the shown stage number, the battle's analytics label.
std::string StageLabel() {
    return "LVL_" + std::to_string(keys::ShownLevel());
}

// Shared by a win and a skip so the three keys move together; TLevel may step past the table here,
// and awake() pulls it back.
void AdvanceLevel() {
    keys::TLevel.add(1);
    keys::Level.add(1);
    keys::Stage.add(1);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void TwerkController::awake() {
    // A battle level past the table replays its last entry; a negative one (a damaged save)
    // starts from the first.
    const int last = int(Powers.size()) - 1;
    // With 10 entries a saved 12 becomes 9. An empty table gives last = -1 and is skipped, so -1
    // is not stored.
    if (last >= 0 && keys::TLevel.get() > last) keys::TLevel.set(last);
    if (keys::TLevel.get() < 0) keys::TLevel.set(0);

    const float E = TablePower();
    // A damaged weight (not a number, infinite, beyond 0 … 1) is read as a weight fraction.
    const float P = E * 0.8f * keys::FatFraction();
    // With E = 1000 and a weight fraction of 0.5, P is 400 and this is about 133.3. A blow takes
    // at most 0.99 of it, so a player with any power outlasts three; with P = 0 the first blow is
    // lethal.
    checkValue_E = P / 3.0f;

    // The shorter list sets the limit, so an accepted index is valid in both.
    const int skins = int(std::min(allAvatars.size(), allMats.size()));
    auto skin_or_first = [skins](int index) { return index >= 0 && index < skins ? index : 0; };
    const int mine = skin_or_first(keys::CurrentBoard.get());
    // The enemy never wears the player's skin (the one worn, also when a saved skin beyond
    // the avatars put the player in skin 0): the next one, wrapping round.
    int theirs = engine::random().range(0, int(allAvatars.size()));
    // With five avatars and both on skin 4, 5 is out of range and the enemy gets 0.
    if (theirs == mine) theirs = theirs + 1 < int(allAvatars.size()) ? theirs + 1 : 0;
    theirs = skin_or_first(theirs);
    // Without skins the fighters still get their powers, in no particular look.
    auto avatar = [&](int i) { return skins ? allAvatars[std::size_t(i)] : std::string(); };
    auto material = [&](int i) { return skins ? allMats[std::size_t(i)] : nullptr; };
    if (player) player->SetInitials(P, avatar(mine), material(mine));
    if (enemy) enemy->SetInitials(E, avatar(theirs), material(theirs));
}

void TwerkController::start() {
    if (levelText) levelText->text = "LEVEL " + std::to_string(keys::ShownLevel());
    engine::set_active(inGameScreen, true);
    engine::set_active(loseScreen, false);
    engine::set_active(winScreen, false);
    StartMeter();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void TwerkController::update() {
    if (mainCashText) mainCashText->text = std::to_string(keys::Cash.get());
    if (isWin || isDeath || !isOurTurn || !engine::input().pointer_pressed()) return;
    // Cleared before the blow starts, so further taps are ignored until StartMeter() sets it
    // again.
    isOurTurn = false;
    StopMeter();
    MeterCLickSound();
}

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
void TwerkController::NextLevel() {
    engine::scenes().load(kRunnerScene);
}

// Moves the same keys as a win, but sends no analytics event and opens no reward screen.
void TwerkController::SkipLevel() {
    AdvanceLevel();
    engine::scenes().load(kRunnerScene);
}

//------------------------------------------------------------------------------------------
// Turns
//------------------------------------------------------------------------------------------
float TwerkController::TablePower() const {
    if (Powers.empty()) return 0.0f;
    // The empty table has to return first: std::clamp is undefined when its upper bound, here -1,
    // is below the lower one.
    const int i = std::clamp(keys::TLevel.get(), 0, int(Powers.size()) - 1);
    return Powers[std::size_t(i)];
}

void TwerkController::StartMeter() {
    checkValue = TablePower() * 0.5f;
    // For E = 1000 the budget is 500 and the base value trunc(71.4) = 71, so a hit ranges from 71
    // to 497. Truncation keeps the best hit within half of E.
    Meter::Instance().StartMeter(int(std::trunc(checkValue / 7.0f)));
    isOurTurn = true;
}

void TwerkController::StopMeter() {
    // The hit is fixed at the tap and kept here while TapToPunch() waits for the punch to connect.
    reducedPower = Meter::Instance().StopMeter();
    start_routine(TapToPunch());
}

// A blow lands on `target`: the impact, and its reaction "Hit_Num" — 2 for a lethal hit
// (at least the remaining power; sets `lethal`), 1 for a hard one (half the budget), else 0.
void TwerkController::Land(TwerkCharacter* target, float hit, float budget, bool& lethal) {
    if (hitAss) hitAss->play();
    PunchSound();
    Vibrate();
    ENGINE_CHECK_OR_RETURN(target, "TwerkController: a blow with no fighter to land on");
    // With a budget of 500 and a base of 71, multiplier 4 gives 284 and a hard reaction, while 3
    // gives 213 and a light one.
    int reaction = hit >= budget * 0.5f ? 1 : 0;
    // Compared before the subtraction below, so a hit equal to the remaining power is already
    // lethal.
    if (hit >= target->totalPower) {
        lethal = true;
        reaction = 2;
    }
    if (target->animator) {
        // The number is set ahead of the trigger so that the reaction it starts finds the current
        // value.
        target->animator->set_int("Hit_Num", reaction);
        target->animator->set_trigger("Hit");
    }
    // This may go below 0; the fighter's own update() brings it back to 0.
    target->totalPower -= hit;
}

engine::Routine TwerkController::TapToPunch() {
    if (player && player->animator) player->animator->set_trigger("Punch");
    co_await engine::wait_seconds(kBlowDelay);
    Land(enemy.get(), reducedPower, checkValue, isWin);
    if (isWin)
        onWin();
    else
        start_routine(EnemyTurn());
}

void TwerkController::MoveCamera(const engine::ObjectRef& pose) {
    // Without a camera or pose only the movement is dropped; the sound and vibration still mark
    // the change of turn.
    if (cam && pose) {
        engine::tween::move(*cam, pose->position(), kCameraTime);
        engine::tween::rotate(*cam, pose->rotation(), kCameraTime);
    }
    CamSwitchSound();
    Vibrate();
}

engine::Routine TwerkController::EnemyTurn() {
    co_await engine::wait_seconds(engine::random().range(1.5f, 2.5f));
    MoveCamera(camPos_enemy);
    co_await engine::wait_seconds(kCameraTime);
    co_await engine::wait_seconds(0.15f);

    // Drawn from the budget fixed in awake(), so the enemy does not hit softer as its own power
    // falls.
    reducedPower_E = engine::random().range(0.41f, 0.99f) * checkValue_E;
    if (enemy && enemy->animator) enemy->animator->set_trigger("Punch");
    co_await engine::wait_seconds(kBlowDelay);
    Land(player.get(), reducedPower_E, checkValue_E, isDeath);
    co_await engine::wait_seconds(kAfterEnemyBlow);
    // Checked only after the rest, so the fatal blow plays out first. Returning here keeps the
    // camera from swinging back and the meter from restarting.
    if (isDeath) {
        onDeath();
        co_return;
    }

    MoveCamera(camPos_player);
    co_await engine::wait_seconds(kCameraTime);
    co_await engine::wait_seconds(0.25f);
    // The waits above add up to 3.55 s plus the opening pause, so the player gets the meter back
    // 5.05 to 6.05 s after this routine starts.
    StartMeter();
}

void TwerkController::onWin() {
    if (player) {
        engine::tween::rotate(player->object(), engine::euler(0, 180, 0), 1.0f);
        if (player->animator) player->animator->set_trigger("Win");
    }
    // Must come before AdvanceLevel(), which would otherwise make the label name the next stage.
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {StageLabel(), "Twerk_Win"});
    AdvanceLevel();
    start_routine(ShowGameWinScreenPanel(kResultDelay));
    if (confeiti) confeiti->play();
    ConfeitiClipSound();
}

void TwerkController::onDeath() {
    if (enemy) {
        engine::tween::rotate(enemy->object(), engine::euler(0, 180, 0), 1.0f);
        if (enemy->animator) enemy->animator->set_trigger("Win");
    }
    // No key is advanced on this path, so the next battle reads the same TLevel entry.
    start_routine(ShowGameOverScreenPanel(kResultDelay));
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {StageLabel(), "Twerk_Lose"});
    if (confeiti) confeiti->play();
    ConfeitiClipSound();
}

engine::Routine TwerkController::ShowGameWinScreenPanel(float time) {
    co_await engine::wait_seconds(time);
    // Started only after the delay, just before the win screen replaces the in-game one; the loss
    // path does the same with loseCash and false.
    SpeedMeter::Instance().StartSpeedoMeter(winCash, true);
    WInSound();
    Vibrate();
    engine::set_active(inGameScreen, false);
    engine::set_active(loseScreen, false);
    engine::set_active(winScreen, true);
}

engine::Routine TwerkController::ShowGameOverScreenPanel(float time) {
    co_await engine::wait_seconds(time);
    SpeedMeter::Instance().StartSpeedoMeter(loseCash, false);
    LoseSound();
    Vibrate();
    if (levelText) levelText->object().set_active(false);
    engine::set_active(winScreen, false);
    engine::set_active(inGameScreen, false);
    engine::set_active(loseScreen, true);
}

//------------------------------------------------------------------------------------------
// Sounds and vibration
//------------------------------------------------------------------------------------------
void TwerkController::PlayOneShot(const engine::AudioClipPtr& clip) {
    // The clip methods below all pass through here and so share one audio source.
    feedback::PlayOneShot(audioSource, clip);
}

void TwerkController::WInSound() {
    PlayOneShot(win);
}
void TwerkController::LoseSound() {
    PlayOneShot(lose);
}
void TwerkController::PunchSound() {
    PlayOneShot(punch);
}
void TwerkController::CamSwitchSound() {
    PlayOneShot(camSwitch);
}
void TwerkController::MeterCLickSound() {
    PlayOneShot(meterClick);
}
void TwerkController::ConfeitiClipSound() {
    PlayOneShot(confeitiClip);
}
void TwerkController::Vibrate() {
    feedback::Vibrate();
}
