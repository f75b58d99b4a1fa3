/*
 * Switches the runner scene between its panels by setting scene objects active or inactive. The
 * active flags are the only record of which panel is up, so each switch names the panels it hides
 * as well as the one it shows. Among the panel methods only ShowStartScreenPanel takes the shop
 * panel and its camera down again. The two reward panels are routines that do their work after a
 * delay, and update() refreshes the cash label independently of all of them.
 */
#include "runner/ui_manager.h"

#include <string>

#include "economy/shop_manager.h"
#include "economy/speed_meter.h"
#include "foundation/saved_keys.h"
#include "foundation/sound_manager.h"

namespace {
void show(const engine::ObjectRef& o, bool on) {
    engine::set_active(o, on);
}
// Same switch for a component reference: the whole object that carries the component goes on or
// off, and an empty reference is skipped.
template <class T>
void show(const engine::Ref<T>& c, bool on) {
    if (c) c->object().set_active(on);
}
}  // namespace

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void UIManager::awake() {
    show(levelText, false);
    show(loseScreen, false);
    show(winScreen, false);
    show(startScreen, false);
    show(inGameScreen, false);
    show(ShopScreen, false);
}

void UIManager::update() {
    // Read from the saved value every frame, so code that changes the cash has no need to notify
    // the label.
    if (mainCashText) mainCashText->text = std::to_string(keys::Cash.get());
}

//------------------------------------------------------------------------------------------
// Panels
//------------------------------------------------------------------------------------------
void UIManager::ShowStartScreenPanel() {
    show(ShopScreen, false);
    show(ShopManager::Instance().ShopCamera, false);
    show(levelText, true);
    show(inGameScreen, false);
    show(loseScreen, false);
    show(winScreen, false);
    show(startScreen, true);
}

void UIManager::ShowInGameScreen() {
    show(balanceBar, false);
    show(levelText, true);
    show(loseScreen, false);
    show(winScreen, false);
    show(startScreen, false);
    show(inGameScreen, true);
}

void UIManager::ShowShopScreen() {
    show(levelText, false);
    show(loseScreen, false);
    show(winScreen, false);
    show(startScreen, false);
    show(inGameScreen, false);
    show(ShopScreen, true);
    show(ShopManager::Instance().ShopCamera, true);
}

engine::Routine UIManager::ShowGameWinScreenPanel(float time) {
    // Nothing changes on screen until the wait is over. This object's fields are read after it, so
    // it must outlive the delay.
    co_await engine::wait_seconds(time);
    SpeedMeter::Instance().StartSpeedoMeter(winCash, true);
    SoundManager::Instance().WInSound();
    SoundManager::Instance().Vibrate();
    show(levelText, false);
    show(inGameScreen, false);
    show(loseScreen, false);
    show(startScreen, false);
    show(winScreen, true);
}

engine::Routine UIManager::ShowGameOverScreenPanel(float time) {
    co_await engine::wait_seconds(time);
    SpeedMeter::Instance().StartSpeedoMeter(loseCash, false);
    SoundManager::Instance().LoseSound();
    SoundManager::Instance().Vibrate();
    show(levelText, false);
    show(winScreen, false);
    show(inGameScreen, false);
    show(startScreen, false);
    show(loseScreen, true);
}
