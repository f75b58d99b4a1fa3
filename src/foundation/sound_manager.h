// sound_manager.h - the runner scene's one-shot sounds, vibration and settings panel.
//
// A scene singleton with its own (empty) creation step, so it is found by the lookup only.
// Each one-shot sound plays its clip on `audiosource` while the saved "Sound" is 0;
// Vibrate() buzzes 50 ms while "Vibrate" is 0. Both switches are read afresh at every use.
// The settings panel opens and closes through the animator bool "Show"; a press anywhere
// outside the screen widgets closes it.
#pragma once

#include <string>

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"

class GameManager;

class SoundManager : public AbstractSingleton<SoundManager> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the scene)
    //--------------------------------------------------------------------------------------
    engine::AudioClipPtr win, coin, lose, hurdleSound, ediblePlus, edibleMinus, jump, goInwater,
        brickWall, glassWall, woodenWall, teleport, skinChange;
    engine::Ref<engine::AudioSource> audiosource;     // plays every one-shot clip
    engine::Ref<engine::AudioSource> BG_audiosource;  // switched on and off as a whole
    engine::Ref<engine::Image> SoundButtonImage, VibrationButtonImage;
    std::string SoundOn, SoundOff, VibrationOn, VibrationOff;  // switch sprites
    bool isPanelOn = false;
    engine::Ref<GameManager> gameManager;           // GameManager::Instance(), taken at start
    engine::Ref<engine::Animator> settingAnimator;  // bool "Show" opens the settings panel

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override {}  // own creation step: does nothing, no registration
    void start() override;    // BG off, gameManager, SpriteChanger()
    void update() override;   // a press outside the UI closes an open panel

    //--------------------------------------------------------------------------------------
    // One-shot sounds (only while "Sound" is 0)
    //--------------------------------------------------------------------------------------
    void WInSound();          // win
    void LoseSound();         // lose
    void CoinSound();         // coin
    void EdiblePlusSound();   // ediblePlus
    void EdibleMinusSound();  // edibleMinus
    void JumpSound();         // jump
    void WaterDeathSound();   // goInwater
    void HurdleSound();       // hurdleSound
    void BrickWallSound();    // brickWall
    void GlassWallSound();    // glassWall
    void WoodenWallSound();   // woodenWall
    void TeleportSound();     // teleport
    void SkinChangeSound();   // skinChange

    //--------------------------------------------------------------------------------------
    // Background source, vibration, settings panel
    //--------------------------------------------------------------------------------------
    void BGSound();            // BG_audiosource on, only while "Sound" is 0
    void OFFBGSound();         // BG_audiosource off, whatever "Sound" holds
    void Vibrate();            // 50 ms, only while "Vibrate" is 0
    void SoundOnOff();         // toggles "Sound" between 0 and 1, then SpriteChanger()
    void VibrateOnOff();       // toggles "Vibrate" between 0 and 1, then SpriteChanger()
    void _SoundOnOff();        // SpriteChanger() only
    void SpriteChanger();      // switch pictures follow the saved switches
    void SettingPanelOnOff();  // opens or closes the settings panel

  private:
    void PlayOneShot(const engine::AudioClipPtr& clip);
    void SetPanel(bool open);
};
