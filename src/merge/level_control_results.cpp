// level_control_results.cpp - the end of a fight: checkWin, the outcome, the result screen
// with its multiplier, taking the reward, and the way back to the lab.
#include <string>

#include "economy/pendulum_merge.h"
#include "economy/speed_meter.h"
#include "foundation/feedback.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"
#include "monetization/ads_manager.h"
#include "monetization/analytics_manager.h"

namespace {

constexpr int kRunnerScene = 1;

void Report(const char* result) {
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData,
                                        {"LVL_" + std::to_string(keys::ShownLevel()), result});
}

}  // namespace

//------------------------------------------------------------------------------------------
// The outcome
//------------------------------------------------------------------------------------------
void LevelControl::checkWin() {
    // Standing is judged by xpPower above 0, not by isDead. The first standing enemy settles the
    // matter: one standing hero keeps the fight open, none means a loss.
    for (const auto& e : enemiesPowers) {
        const Power* enemy = e.get();
        if (!enemy || enemy->xpPower <= 0) continue;
        for (const auto& h : tumbosPowers)
            if (h && h->xpPower > 0) return;  // both sides stand: the fight goes on
        Lose();
        return;
    }
    Win();  // no enemy stands (also when the last hero fell in the same frame)
}

void LevelControl::Win() {
    if (_comicBubbles) _comicBubbles->stop();
    isWin = true;
    Report("Merge_Win");
    const int level = keys::LevelMerge.add(1);

    // Lab 2's supply: one unit for the first stock per won fight, one for the second per third.
    const merge::Supply supply = merge::SupplyAfterWin(keys::MergeWins.add(1));
    Inventory3 = keys::Inventory3.add(supply.stock3);
    Inventory4 = keys::Inventory4.add(supply.stock4);

    for (const auto& h : tumbosPowers) {
        Power* hero = h.get();
        if (!hero) continue;
        hero->SetWinAnimation();
        // Turns the hero half round about the vertical axis. The model child's own rotation is
        // reset so that it follows the hero and keeps no turn left from the fight.
        hero->object().set_rotation(engine::euler(0.0f, 180.0f, 0.0f));
        if (engine::GameObject* model = hero->object().child(0))
            model->set_local_rotation(engine::kIdentity);
    }
    if (Confeti) Confeti->play();
    // Dead heroes are written as empty cells, so only the survivors remain in the saved army.
    SaveLastTumbo();
    if (curNextEnemyBar)
        engine::tween::fill(*curNextEnemyBar, merge::BossFillAfterWin(level), kBossBarTime);
    resultRoutine_ = start_routine(winScreen());
}

void LevelControl::Lose() {
    if (_comicBubbles) _comicBubbles->stop();
    isDeath = true;
    for (const auto& e : enemiesPowers)
        if (Power* enemy = e.get()) enemy->SetWinAnimation();
    // A loss empties the saved army instead of saving the board, so even the places of the heroes
    // are not kept.
    ClearArmy();
    Report("Merge_Lose");
    resultRoutine_ = start_routine(winScreen());
}

void LevelControl::ClearArmy() {
    // Only the keys of the current lab are overwritten. The units in the scene and the other lab's
    // saved army are left alone.
    if (!gridParent) return;
    for (int r = 0; r < int(gridParent->child_count()); ++r)
        for (int c = 0; c < int(gridParent->child(std::size_t(r))->child_count()); ++c)
            (isLab2 ? keys::ArmyCell2(r, c) : keys::ArmyCell(r, c)).set(merge::kEmptyCell);
}

// Shared by both outcomes: Win or Lose sets its flag before starting this routine, and isWin then
// selects the sound and pictures. The button for declining appears only after a second delay.
engine::Routine LevelControl::winScreen() {
    co_await engine::wait_seconds(kResultDelay);
    ManageUICharacter(true);
    if (isWin) {
        WInSound();
        Vibrate();
        if (logo) logo->sprite = winLogo;
        if (BG) BG->sprite = winBG;
    } else {
        LoseSound();
        Vibrate();
        if (logo) logo->sprite = loseLogo;
        if (BG) BG->sprite = loseBG;
    }
    engine::set_active(levelCompleteScreen, true);
    co_await engine::wait_seconds(kNoThanksDelay);
    engine::set_active(NothanksBtn, true);
}

//------------------------------------------------------------------------------------------
// Taking the reward
//------------------------------------------------------------------------------------------
int LevelControl::ZoneMultiplier() const {
    // A missing pointer or rect counts as position 0, so a multiplier is still looked up.
    auto* rect = Pointer ? Pointer->get_component<engine::RectTransform>() : nullptr;
    return SpeedMeter::CheckMultiple(rect ? rect->anchored_position.x : 0.0f);
}

void LevelControl::Claim2X() {
    // The pendulum is stopped before its position is read, so the multiplier matches the place
    // where the player sees it halt. The result is kept in a member because the payment comes
    // later, in the ad's callback.
    if (Pointer)
        if (auto* p = Pointer->get_component<PendulumMerge>()) p->moveSpeed = 0.0f;
    multiple = ZoneMultiplier();
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewarded(
            engine::bind_weak(engine::Ref<LevelControl>(this), &LevelControl::_Claim2X), "Claim2X");
}

void LevelControl::_Claim2X() {
    // MoThanks and Restart raise the same flag, so an ad callback that arrives after either of
    // them pays nothing.
    if (paid_) return;  // one result, one payment
    if (isWin) {
        // Raised only inside a branch that pays, so a call made before there is an outcome does
        // not use up the reward. With winCash at 50 and a multiple of 3, this branch adds 150.
        paid_ = true;
        keys::Cash.add(multiple * winCash);
        NextLevelAfterWin();
    } else if (isDeath) {
        paid_ = true;
        keys::Cash.add(multiple * loseCash);
        NextLevelAfterLose();
    }
}

void LevelControl::MoThanks() {
    // Tested before the ad call, so a second press shows no further interstitial. The payment
    // below does not depend on the ad manager being present.
    if (paid_) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial("Merge_Fight");
    if (isWin) {
        paid_ = true;
        keys::Cash.add(winCash);
        NextLevelAfterWin();
    } else if (isDeath) {
        paid_ = true;
        keys::Cash.add(loseCash);
        NextLevelAfterLose();
    }
}

void LevelControl::NextLevelAfterWin() {
    keys::LevelMerge.add(1);
    keys::Level.add(1);
    keys::Stage.add(1);
    engine::scenes().load(kRunnerScene);
}

// LevelMerge is not raised here, so a loss does not advance the merge level, while Level and Stage
// still move on.
void LevelControl::NextLevelAfterLose() {
    keys::Level.add(1);
    keys::Stage.add(1);
    engine::scenes().load(kRunnerScene);
}

//------------------------------------------------------------------------------------------
// Back to the lab
//------------------------------------------------------------------------------------------
void LevelControl::Restart() {
    // Order matters: a sliding unit must be back in its cell before the board is saved, and the
    // save must come before the units are destroyed below.
    StopAutoMerge();
    StopEnemyPlacing();
    ClearPick();
    SaveLastTumbo();
    engine::set_active(canvas, false);
    // With both flags up _AutoMerge refuses to start, and paid_ keeps the two reward methods from
    // acting on them.
    isDeath = true;
    isWin = true;
    paid_ = true;  // nothing to pay for a board left for the lab
    // The units go half a second later, but the fight lists are emptied at once, so FindEnemy and
    // FindHero return null in the meantime.
    for (Power* unit : world().find_components<Power>()) world().destroy(unit->object(), 0.5f);
    for (const char* tag : {"Teleport", "Teleport1"})
        if (engine::GameObject* pad = world().find_with_tag(tag))
            if (auto* volume = pad->get_component<engine::Collider>()) volume->set_enabled(true);
    enemiesPowers.clear();
    tumbosPowers.clear();
    if (keys::FTBTLab.get() != 1) keys::FTBTLab.set(1);
}

void LevelControl::SkipLevel() {}

//------------------------------------------------------------------------------------------
// Sounds and vibration
//------------------------------------------------------------------------------------------
void LevelControl::PlayResult(const engine::AudioClipPtr& clip) {
    feedback::PlayOneShot(audioSource, clip);
}

void LevelControl::WInSound() {
    PlayResult(win);
}

void LevelControl::LoseSound() {
    PlayResult(lose);
}

void LevelControl::Vibrate() {
    feedback::Vibrate();
}
