// Sound, vibration and the settings panel, on the real runner scene.
#include "foundation/sound_manager.h"

#include <gtest/gtest.h>

#include "foundation/saved_keys.h"
#include "foundation/vibration.h"
#include "runner/runner_scene_fixture.h"

namespace {

using testing_support::RunnerSceneTest;

// The helpers fetch the singleton again on every call, so they read the manager as it is at that
// moment and can be used after load_runner() without keeping a reference.
class SoundManagerTest : public RunnerSceneTest {
  protected:
    SoundManager& sm() { return SoundManager::Instance(); }
    std::size_t plays() { return sm().audiosource->plays().size(); }
    // Neither lookup is checked for null, so the name must belong to an existing object with an
    // Image.
    std::string sprite(std::string_view name) {
        return find_any(name)->get_component<engine::Image>()->sprite;
    }
    // This is the animator's flag, which changes with the press itself; whether the panel is on
    // screen is a separate check, made after some frames have run.
    bool panel_open() { return sm().settingAnimator->get_bool("Show"); }
    // A point over the 3D scene (no widget takes it) while the start screen is up.
    engine::Vec2 scene_point() {
        const engine::Vec2 p{480, 245};  // between the level strip and the tap area
        // If the layout ever puts a widget here, this check fails at the cause and not later in a
        // panel test.
        EXPECT_FALSE(eng().ui.is_pointer_over_ui(world(), p));
        return p;
    }
};

TEST_F(SoundManagerTest, FreshInstallPlaysEverySoundAndVibrates) {
    load_runner();
    using Op = void (SoundManager::*)();
    const std::pair<Op, const char*> ops[] = {
        {&SoundManager::WInSound, "win"},
        {&SoundManager::LoseSound, "lose"},
        {&SoundManager::CoinSound, "coin"},
        {&SoundManager::EdiblePlusSound, "ediblePlus"},
        {&SoundManager::EdibleMinusSound, "edibleMinus"},
        {&SoundManager::JumpSound, "jump"},
        {&SoundManager::WaterDeathSound, "goInwater"},
        {&SoundManager::HurdleSound, "hurdleSound"},
        {&SoundManager::BrickWallSound, "brickWall"},
        {&SoundManager::GlassWallSound, "glassWall"},
        {&SoundManager::WoodenWallSound, "woodenWall"},
        {&SoundManager::TeleportSound, "teleport"},
        {&SoundManager::SkinChangeSound, "skinChange"},
    };
    // The clip names all differ, so a call that played nothing would leave the previous clip at
    // the back and fail here.
    for (const auto& [op, clip] : ops) {
        (sm().*op)();
        EXPECT_EQ(sm().audiosource->plays().back(), clip);
    }
    // Thirteen calls must give thirteen plays, which rules out a method that plays its clip twice.
    EXPECT_EQ(plays(), std::size(ops));
    sm().Vibrate();
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_EQ(eng().device.vibrations().size(), 1u);
    EXPECT_EQ(eng().device.vibrations().back(), 50);
    EXPECT_EQ(sprite("SoundOnOff"), sm().SoundOn);
    EXPECT_EQ(sprite("VibrateOnOff"), sm().VibrationOn);
    EXPECT_FALSE(sm().BG_audiosource->enabled()) << "the background source starts off";
}

TEST_F(SoundManagerTest, SwitchesToggleAndThePicturesFollow) {
    load_runner();
    sm().SoundOnOff();
    // The stored switch is inverted: 1 means muted and 0 means on.
    EXPECT_EQ(keys::Sound.get(), 1);
    EXPECT_EQ(sprite("SoundOnOff"), sm().SoundOff);
    sm().WInSound();
    EXPECT_EQ(plays(), 0u);
    sm().SoundOnOff();
    EXPECT_EQ(keys::Sound.get(), 0);
    EXPECT_EQ(sprite("SoundOnOff"), sm().SoundOn);

    sm().VibrateOnOff();
    EXPECT_EQ(keys::Vibrate.get(), 1);
    EXPECT_EQ(sprite("VibrateOnOff"), sm().VibrationOff);
    sm().Vibrate();
    EXPECT_TRUE(eng().device.vibrations().empty());
    sm().VibrateOnOff();
    sm().Vibrate();
    // One buzz and not two: the call made while switched off was dropped, not kept for later.
    EXPECT_EQ(eng().device.vibrations().size(), 1u);
}

TEST_F(SoundManagerTest, AnyNonZeroStoredSwitchMutesAndOnePressTurnsItOn) {
    // Both keys are set before the scene loads, so the pictures checked below are the ones it
    // starts with. 2 and -1 are values the toggles themselves do not write.
    keys::Sound.set(2);
    keys::Vibrate.set(-1);
    load_runner();
    EXPECT_EQ(sprite("SoundOnOff"), sm().SoundOff);
    EXPECT_EQ(sprite("VibrateOnOff"), sm().VibrationOff);
    sm().JumpSound();
    sm().Vibrate();
    sm().BGSound();
    EXPECT_EQ(plays(), 0u);
    EXPECT_TRUE(eng().device.vibrations().empty());
    EXPECT_FALSE(sm().BG_audiosource->enabled()) << "BGSound while muted";

    sm().SettingPanelOnOff();
    run_for(0.3f);      // the panel has dropped in
    tap("SoundOnOff");  // the real button on the open panel
    // The press turns 2 into 0; a toggle that only compared with 1 could have left the sound
    // muted.
    EXPECT_EQ(keys::Sound.get(), 0);
    EXPECT_EQ(sprite("SoundOnOff"), sm().SoundOn);
}

TEST_F(SoundManagerTest, BackgroundSourceIsSwitchedAsAWhole) {
    load_runner();
    sm().BGSound();
    EXPECT_TRUE(sm().BG_audiosource->is_playing());
    sm().SoundOnOff();  // muting does not stop what already plays
    EXPECT_TRUE(sm().BG_audiosource->is_playing());
    sm().OFFBGSound();
    EXPECT_FALSE(sm().BG_audiosource->enabled());
}

TEST_F(SoundManagerTest, SettingsPanelClosesOnAPressOutsideTheScreens) {
    load_runner();
    EXPECT_FALSE(shown("settingPanel"));
    tap("SettingPanelOnOff");
    EXPECT_TRUE(sm().isPanelOn);
    EXPECT_TRUE(panel_open());
    run_for(0.3f);
    EXPECT_TRUE(shown("settingPanel"));

    tap("VibrateOnOff");  // a press on the panel's own buttons leaves it open
    EXPECT_TRUE(sm().isPanelOn);
    EXPECT_EQ(keys::Vibrate.get(), 1);

    tap_at(scene_point());  // a press on the 3D scene closes it
    EXPECT_FALSE(sm().isPanelOn);
    EXPECT_FALSE(panel_open());
    // The flags drop with the press, but the panel object needs a frame to disappear.
    frames(1);
    EXPECT_FALSE(shown("settingPanel"));

    tap("SettingPanelOnOff");
    tap("SettingPanelOnOff");  // the settings button closes it too
    EXPECT_FALSE(sm().isPanelOn);
    tap_at(scene_point());  // and a press outside a closed panel leaves it closed
    EXPECT_FALSE(sm().isPanelOn);
}

TEST_F(SoundManagerTest, VibrationWrapperBuzzesThePatternsOnLengths) {
    Vibration::Vibrate(50);
    // The pattern alternates pauses and buzzes: wait 0, buzz 100, wait 50, buzz 200. The device
    // therefore records 100 and 200 after the single 50.
    Vibration::Vibrate({0, 100, 50, 200}, -1);
    EXPECT_EQ(eng().device.vibrations(), (std::vector<std::int64_t>{50, 100, 200}));
    EXPECT_TRUE(Vibration::HasVibrator());
}

}  // namespace
