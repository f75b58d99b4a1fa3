#include "economy/speed_meter.h"

#include <string>

#include "economy/pendulum_merge.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"

namespace {
PendulumMerge* pendulum_of(const engine::ObjectRef& pointer) {
    return pointer ? pointer->get_component<PendulumMerge>() : nullptr;
}
}  // namespace

//------------------------------------------------------------------------------------------
// Every frame
//------------------------------------------------------------------------------------------
void SpeedMeter::update() {
    const int m = CheckMultiple(PointerX());
    if (cashText) cashText->text = "+" + std::to_string(cashValue * m);
    if (multiplierText) multiplierText->text = "x" + std::to_string(m);
}

float SpeedMeter::PointerX() const {
    if (!Pointer) return 0.0f;  // a meter made on demand, outside a result screen
    auto* rect = Pointer->get_component<engine::RectTransform>();
    return rect ? rect->anchored_position.x : 0.0f;
}

// A boundary belongs to the outer zone: 69 gives 5, 70 gives 3 and 200 gives 1, while -54 gives 5,
// -55 gives 3 and -190 gives 1.
int SpeedMeter::CheckMultiple(float t) {
    // The zones are not symmetric: x3 starts at 70 on the right but at -55 on the left.
    if (t >= 0.0f) return t < 70.0f ? 5 : t < 200.0f ? 3 : 1;
    if (t < 0.0f) return t > -55.0f ? 5 : t > -190.0f ? 3 : 1;
    return 1;  // not a number
}

//------------------------------------------------------------------------------------------
// Opening, claiming, declining
//------------------------------------------------------------------------------------------
void SpeedMeter::StartSpeedoMeter(int cash, bool win) {
    isWin = win;
    cashValue = cash;
    paid_ = false;
    if (noThanksButton) noThanksButton->set_active(false);
    if (mainScreen) mainScreen->set_active(true);
    start_routine(ShowNoThanks());
    if (PendulumMerge* p = pendulum_of(Pointer)) p->moveSpeed = p->moveSpeedDefault;
}

engine::Routine SpeedMeter::ShowNoThanks() {
    co_await engine::wait_seconds(kNoThanksDelay);
    if (noThanksButton) noThanksButton->set_active(true);
}

void SpeedMeter::Claim2X() {
    if (PendulumMerge* p = pendulum_of(Pointer)) p->moveSpeed = 0.0f;
    // Fixed now, since the reward comes later: with 500 cash and the pointer at -60 the zone is
    // x3, and _Claim2X will pay 1500.
    multiple = CheckMultiple(PointerX());
    // The reward may arrive after this screen is gone (a scene change while the ad shows):
    // the callback holds a weak handle and does nothing then.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewarded(engine::bind_weak(engine::Ref<SpeedMeter>(this), &SpeedMeter::_Claim2X),
                          "Claim_2X_Rev");
}

void SpeedMeter::_Claim2X() {
    if (paid_) return;
    paid_ = true;
    keys::Cash.add(cashValue * multiple);
    Raise(isWin ? TwerkWinClaim2x : TwerkLoseClaim2x);
    if (mainScreen) mainScreen->set_active(false);
}

void SpeedMeter::MoThanks() {
    if (paid_) return;
    paid_ = true;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial("NoThanks");
    keys::Cash.add(cashValue);
    Raise(isWin ? TwerkWinNoThanks : TwerkLoseNoThanks);
    if (mainScreen) mainScreen->set_active(false);
}

void SpeedMeter::Raise(const std::shared_ptr<GameEvent>& event) {
    if (event) event->Raise();
}
