/*
 * Plays the runner scene's clips, switches the background source and drives the settings panel.
 * The clip methods funnel through PlayOneShot(), which hands the shared audiosource and the chosen
 * clip to the feedback helper. The two switches live in the saved keys rather than in members, so
 * a toggle writes its key first and then lets SpriteChanger() redraw both buttons from what was
 * saved. start() has to run before update() can tell a press on a widget from one beside it,
 * because it fetches the game manager.
 */
#include "foundation/sound_manager.h"

#include "foundation/feedback.h"
#include "foundation/saved_keys.h"
#include "runner/game_manager.h"

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void SoundManager::start() {
    if (BG_audiosource) BG_audiosource->set_enabled(false);
    gameManager = &GameManager::Instance();
    SpriteChanger();
}

void SoundManager::update() {
    if (!engine::input().pointer_pressed() || !isPanelOn) return;
    // A press on a widget, such as one of the panel's own switches, must not close the panel.
    // While gameManager is unset this test is skipped and any press closes it.
    if (gameManager && gameManager->IsPointerOverUIObject()) return;
    SetPanel(false);
}

//------------------------------------------------------------------------------------------
// One-shot sounds
//------------------------------------------------------------------------------------------
void SoundManager::PlayOneShot(const engine::AudioClipPtr& clip) {
    feedback::PlayOneShot(audiosource, clip);
}

void SoundManager::WInSound() {
    PlayOneShot(win);
}
void SoundManager::LoseSound() {
    PlayOneShot(lose);
}
void SoundManager::CoinSound() {
    PlayOneShot(coin);
}
void SoundManager::EdiblePlusSound() {
    PlayOneShot(ediblePlus);
}
void SoundManager::EdibleMinusSound() {
    PlayOneShot(edibleMinus);
}
void SoundManager::JumpSound() {
    PlayOneShot(jump);
}
void SoundManager::WaterDeathSound() {
    PlayOneShot(goInwater);
}
void SoundManager::HurdleSound() {
    PlayOneShot(hurdleSound);
}
void SoundManager::BrickWallSound() {
    PlayOneShot(brickWall);
}
void SoundManager::GlassWallSound() {
    PlayOneShot(glassWall);
}
void SoundManager::WoodenWallSound() {
    PlayOneShot(woodenWall);
}
void SoundManager::TeleportSound() {
    PlayOneShot(teleport);
}
void SoundManager::SkinChangeSound() {
    PlayOneShot(skinChange);
}

//------------------------------------------------------------------------------------------
// Background source and vibration
//------------------------------------------------------------------------------------------
void SoundManager::BGSound() {
    // The switch is looked at only here, when the source is turned on; SoundOnOff() does not touch
    // the source.
    if (feedback::SoundOn() && BG_audiosource) BG_audiosource->set_enabled(true);
}

void SoundManager::OFFBGSound() {
    if (BG_audiosource) BG_audiosource->set_enabled(false);
}

void SoundManager::Vibrate() {
    feedback::Vibrate();
}

//------------------------------------------------------------------------------------------
// Settings panel
//------------------------------------------------------------------------------------------
void SoundManager::SoundOnOff() {
    // Any value but 0 counts as muted, so a saved 5 becomes 0 and the next call writes 1.
    keys::Sound.set(keys::Sound.get() == 0 ? 1 : 0);
    SpriteChanger();
}

void SoundManager::VibrateOnOff() {
    keys::Vibrate.set(keys::Vibrate.get() == 0 ? 1 : 0);
    SpriteChanger();
}

void SoundManager::_SoundOnOff() {
    SpriteChanger();
}

void SoundManager::SpriteChanger() {
    if (SoundButtonImage) SoundButtonImage->sprite = keys::Sound.get() != 0 ? SoundOff : SoundOn;
    if (VibrationButtonImage)
        VibrationButtonImage->sprite = keys::Vibrate.get() != 0 ? VibrationOff : VibrationOn;
}

void SoundManager::SettingPanelOnOff() {
    SetPanel(!isPanelOn);
}

void SoundManager::SetPanel(bool open) {
    isPanelOn = open;
    if (settingAnimator) settingAnimator->set_bool("Show", open);
}
