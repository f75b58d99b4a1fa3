// level_control_results.cpp - the end of a fight: checkWin, the outcome, the way to the result
// screen (merge::ResultScreen: timing, amounts, paying once) and the way back to the lab.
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
        hero->object().set_rotation(engine::euler(0.0f, 180.0f, 0.0f));
        if (engine::GameObject* model = hero->object().child(0))
            model->set_local_rotation(engine::kIdentity);
    }
    if (Confeti) Confeti->play();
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
    army_.Clear();
    Report("Merge_Lose");
    resultRoutine_ = start_routine(winScreen());
}

engine::Routine LevelControl::winScreen() {
    return screen_.Show();
}

//------------------------------------------------------------------------------------------
// Taking the reward
//------------------------------------------------------------------------------------------
void LevelControl::Claim2X() {
    if (Pointer)
        if (auto* p = Pointer->get_component<PendulumMerge>()) p->moveSpeed = 0.0f;
    multiple = screen_.Multiplier();
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewarded(
            engine::bind_weak(engine::Ref<LevelControl>(this), &LevelControl::_Claim2X), "Claim2X");
}

void LevelControl::_Claim2X() {
    screen_.Pay(multiple);
}

void LevelControl::MoThanks() {
    if (screen_.Paid()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial("Merge_Fight");
    screen_.Pay(1);
}

void LevelControl::NextLevelAfterWin() {
    keys::LevelMerge.add(1);
    keys::Level.add(1);
    keys::Stage.add(1);
    engine::scenes().load(kRunnerScene);
}

void LevelControl::NextLevelAfterLose() {
    keys::Level.add(1);
    keys::Stage.add(1);
    engine::scenes().load(kRunnerScene);
}

//------------------------------------------------------------------------------------------
// Back to the lab
//------------------------------------------------------------------------------------------
void LevelControl::Restart() {
    StopAutoMerge();
    StopEnemyPlacing();
    finger_.Clear();
    SaveLastTumbo();
    engine::set_active(canvas, false);
    isDeath = true;
    isWin = true;
    screen_.Settle();  // nothing to pay for a board left for the lab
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
