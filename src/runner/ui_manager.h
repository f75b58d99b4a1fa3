// ui_manager.h - the runner scene's screen switcher and HUD.
//
// Shows one of the start, in-game, win, lose and shop panels, keeps the cash label current
// every frame and holds the HUD elements the runner character drives (fat bar, balance
// gauge). A scene singleton with its own creation step (it hides every panel).
#pragma once

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"

class UIManager : public AbstractSingleton<UIManager> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the scene)
    //--------------------------------------------------------------------------------------
    engine::ObjectRef startScreen, inGameScreen, winScreen, loseScreen, ShopScreen;
    engine::Ref<engine::Text> levelText;     // "LEVEL " + number, shown with start and in-game
    engine::Ref<engine::Text> mainCashText;  // "Cash" in decimal, every frame
    engine::Ref<engine::Image> far_bar_FG;   // fat bar (filled image): weight / 100
    engine::Ref<engine::Image> full_Image;   // fat bar end icon
    engine::Ref<engine::Animator> fatBarAnimation;  // enabled only at weight 100
    engine::ObjectRef balanceBar;                   // balance gauge of pipe mode 1
    engine::ObjectRef balancePointer;               // its needle
    int winCash = 0, loseCash = 0;  // the reward screen's plain cash (from the tuning)

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;   // own creation step: hide every panel and the level label
    void update() override;  // cash label

    //--------------------------------------------------------------------------------------
    // Panels
    //--------------------------------------------------------------------------------------
    void ShowStartScreenPanel();  // start panel and level label; the shop camera off
    void ShowInGameScreen();      // in-game panel and level label, balance gauge hidden
    void ShowShopScreen();        // shop panel only, and the shop camera on
    // Routines: start them on the caller, e.g. start_routine(ui.ShowGameWinScreenPanel(0.1f)).
    // After `time` seconds: the reward meter (winCash, win), win sound, vibration, win panel.
    engine::Routine ShowGameWinScreenPanel(float time);
    // After `time` seconds: the reward meter (loseCash, loss), lose sound, vibration, lose panel.
    engine::Routine ShowGameOverScreenPanel(float time);
};
