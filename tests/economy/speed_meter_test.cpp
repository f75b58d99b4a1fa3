// The reward multiplier meter on the real runner scene: zones, pointer, claim and decline.
#include "economy/speed_meter.h"

#include <gtest/gtest.h>

#include "economy/pendulum_merge.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "monetization/analytics_manager.h"
#include "runner/game_manager.h"
#include "runner/runner_scene_fixture.h"

namespace {

using testing_support::RunnerSceneTest;

// Plays the reward meter through its payouts: it opens with an amount and a win flag, the pointer
// slides, its position picks a multiple, and a claim or a decline ends in saved cash. The scene
// must be loaded before the meter or its pointer is touched, because both are looked up in it. A
// claim only stops the pointer and waits for the ad's reward, while a decline pays the plain
// amount at once. The zone bounds are tested first without a scene, since CheckMultiple needs
// nothing but a number.
TEST(CheckMultipleTest, ZonesHaveTheirAsymmetricBounds) {
    // The x5 zone is -55 < t < 70, x3 reaches out to -190 and 200, and x1 is everything beyond. A
    // value exactly on a border takes the lower multiple: 69.9 gives 5 but 70 gives 3.
    const std::pair<float, int> cases[] = {
        {0, 5},      {1, 5},   {69.9f, 5},   {70, 3},   {199.9f, 3}, {200, 1},  {240, 1},   {-1, 5},
        {-54.9f, 5}, {-55, 3}, {-189.9f, 3}, {-190, 1}, {-240, 1},   {1e9f, 1}, {-1e9f, 1},
    };
    for (const auto& [t, m] : cases) EXPECT_EQ(SpeedMeter::CheckMultiple(t), m) << t;
}

class SpeedMeterTest : public RunnerSceneTest {
  protected:
    SpeedMeter& meter() { return SpeedMeter::Instance(); }
    PendulumMerge& pendulum() { return *meter().Pointer->get_component<PendulumMerge>(); }
    // A reference, so that a test can place the pointer in a chosen zone as well as read it.
    float& pointer_x() { return pendulum().rectTransform->anchored_position.x; }
    // Opens the meter as the runner's result panels do, and lets a frame pass.
    void open(int cash, bool win) {
        // By the time the frame is over the pointer has already moved, so a position set before
        // opening is no longer exact.
        meter().StartSpeedoMeter(cash, win);
        frames(1);
    }
    // Plays the ad network's part: a claim stays pending until this is called.
    void grant_reward() { AdsManager::Instance()->InvokeReward(); }
    void load_at_level(int level) {
        // The keys are set before the load because the scene builds its level from them: a saved 3
        // gives "Levels/Level 4".
        keys::Level.set(level);
        keys::Stage.set(level);
        load_runner();
    }
};

TEST_F(SpeedMeterTest, BarArtworkMatchesTheZones) {
    load_runner();
    engine::GameObject* bar = find_any("meterBar");
    ASSERT_NE(bar, nullptr);
    for (engine::GameObject* zone : bar->children()) {
        // rfind with position 0 is a "starts with" test; the bar's other children carry no
        // multiple to parse.
        if (zone->name().rfind("zone x", 0) != 0) continue;
        const auto* rect = zone->get_component<engine::RectTransform>();
        const int m = std::stoi(zone->name().substr(6));
        const float from = rect->anchored_position.x - rect->size.x / 2;
        const float to = rect->anchored_position.x + rect->size.x / 2;
        // Half a unit inside each edge, since the edge itself belongs to just one of the two
        // neighbours: around 70, 69.5 reads x5 and 70.5 reads x3.
        EXPECT_EQ(SpeedMeter::CheckMultiple(from + 0.5f), m) << zone->name();
        EXPECT_EQ(SpeedMeter::CheckMultiple(to - 0.5f), m) << zone->name();
    }
    EXPECT_FALSE(shown("mainScreen")) << "hidden before the first opening";
}

TEST_F(SpeedMeterTest, PointerSlidesBetweenItsLimitsAndTextsFollowIt) {
    load_runner();
    open(500, true);
    PendulumMerge& p = pendulum();
    ASSERT_GT(p.moveSpeed, 0.0f);
    const float x0 = pointer_x();
    frames(1);
    // One frame is 1/60 s, so a moveSpeed of 60 would give a step of 5 units, first to the right.
    EXPECT_NEAR(pointer_x() - x0, p.moveSpeed * 5.0f / 60.0f, 1e-3f);

    // The meter reads the pointer before the pointer moves in a frame.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        // Taken before the frame runs; read afterwards, it would name the wrong zone whenever the
        // pointer crosses a border in that frame.
        const float read_at = pointer_x();
        frames(1);
        lo = std::min(lo, pointer_x());
        hi = std::max(hi, pointer_x());
        const int m = SpeedMeter::CheckMultiple(read_at);
        ASSERT_EQ(text_of("multiplierText"), "x" + std::to_string(m));
        ASSERT_EQ(text_of("cashText"), "+" + std::to_string(500 * m));
    }
    const float step = p.moveSpeed * 5.0f / 60.0f;
    // The pointer turns only after passing a limit, so the extremes lie just outside it, by less
    // than two frames' steps.
    EXPECT_LT(lo, p.leftAngle);
    EXPECT_GT(lo, p.leftAngle - 2 * step);
    EXPECT_GT(hi, p.rightAngle);
    EXPECT_LT(hi, p.rightAngle + 2 * step);
}

TEST_F(SpeedMeterTest, NoThanksShowsThreeSecondsAfterEachOpening) {
    load_runner();
    open(500, true);
    EXPECT_TRUE(shown("mainScreen"));
    EXPECT_FALSE(shown("noThanksButton"));
    // 2.9 s and then 0.15 s more bracket the 3 s wait from both sides.
    run_for(2.9f);
    EXPECT_FALSE(shown("noThanksButton"));
    run_for(0.15f);
    EXPECT_TRUE(shown("noThanksButton"));
    open(300, false);
    EXPECT_FALSE(shown("noThanksButton"));
}

TEST_F(SpeedMeterTest, WinClaimPaysTheZoneMultipleOnlyWhenTheRewardIsGranted) {
    load_at_level(3);
    GameManager::Instance().AddProgressValue();  // the rocket ending
    open(500, true);
    pointer_x() = 100;  // the x3 zone
    tap("Claim2X");
    // Read after the tap instead of taken as 100, as the pointer may still slide before the tap
    // stops it.
    const float stopped = pointer_x();
    EXPECT_EQ(pendulum().moveSpeed, 0.0f);
    EXPECT_EQ(meter().multiple, 3);
    EXPECT_EQ(AnalyticsManager::PlacementName, "Claim_2X_Rev");
    frames(30);
    EXPECT_EQ(keys::Cash.get(), 0) << "nothing before the ad grants the reward";
    EXPECT_TRUE(shown("mainScreen"));
    EXPECT_EQ(pointer_x(), stopped) << "the pointer stays where it stopped";

    grant_reward();
    EXPECT_EQ(keys::Cash.get(), 1500);
    EXPECT_FALSE(shown("mainScreen"));
    // The choice closes the meter; the win panel's buttons lead on from there.
    EXPECT_EQ(built_level(), "Levels/Level 4");
    // The cash label catches up with the saved value on the next frame.
    frames(1);
    EXPECT_EQ(text_of("mainCashText"), "1500");
    grant_reward();  // a second grant of the same opening
    EXPECT_EQ(keys::Cash.get(), 1500) << "paid once";
}

TEST_F(SpeedMeterTest, WinDeclinePaysThePlainRewardAtOnce) {
    load_at_level(3);
    GameManager::Instance().AddProgressValue();
    open(500, true);
    // Past the 3 s wait, as the decline button cannot be tapped while hidden.
    run_for(3.1f);
    tap("MoThanks");
    EXPECT_EQ(keys::Cash.get(), 500);
    EXPECT_EQ(AnalyticsManager::PlacementName, "NoThanks");
    EXPECT_FALSE(shown("mainScreen"));
    EXPECT_EQ(built_level(), "Levels/Level 4");  // the panel's buttons lead on
    grant_reward();                              // nothing is pending any more
    meter().MoThanks();                          // a second choice of the same opening
    EXPECT_EQ(keys::Cash.get(), 500);
}

TEST_F(SpeedMeterTest, LossPaysTheConsolationAndKeepsTheLevel) {
    load_at_level(3);
    open(300, false);
    pointer_x() = 0;  // x5
    // Called directly instead of tapped, so no frame moves the pointer off 0 and the loss pays 300
    // * 5 = 1500.
    meter().Claim2X();
    grant_reward();
    EXPECT_EQ(keys::Cash.get(), 1500);
    EXPECT_EQ(built_level(), "Levels/Level 4");  // the level stays until RETRY or SKIP
    EXPECT_EQ(keys::Level.get(), 3);

    open(300, false);
    meter().MoThanks();
    // The plain 300 is added to the 1500 already saved.
    EXPECT_EQ(keys::Cash.get(), 1800);
    EXPECT_EQ(built_level(), "Levels/Level 4");
}

TEST_F(SpeedMeterTest, ReopeningRestartsThePointerWhereItStopped) {
    load_runner();
    open(500, true);
    pointer_x() = -120;  // x3
    meter().Claim2X();
    frames(10);
    ASSERT_NEAR(pointer_x(), -120.0f, 1e-4f);
    // Ends the first opening while its claim is still pending, leaving the pointer at -120.
    meter().MoThanks();

    open(300, false);
    PendulumMerge& p = pendulum();
    // The claim set moveSpeed to 0, so reopening has to restore it from the default or the pointer
    // would stay still.
    EXPECT_EQ(p.moveSpeed, p.moveSpeedDefault);
    EXPECT_NE(pointer_x(), -120.0f) << "moving again from its last position";
    // The bound allows two steps either way, whichever direction the pointer resumes in.
    EXPECT_NEAR(pointer_x(), -120.0f, 2 * p.moveSpeed * 5.0f / 60.0f);
    // 300 * 3: the new amount has replaced the earlier 500.
    EXPECT_EQ(text_of("cashText"), "+900");
}

TEST_F(SpeedMeterTest, RewardArrivingAfterTheSceneIsGoneDoesNothing) {
    load_runner();
    open(500, true);
    meter().Claim2X();
    eng().scenes.load(1);  // the scene is replaced while the ad is on screen
    // This frame lets the requested load take effect, so the grant arrives when the old meter is
    // gone.
    frames(1);
    grant_reward();  // the facade survives loads and still holds the callback
    EXPECT_EQ(keys::Cash.get(), 0);
    EXPECT_TRUE(shown("startScreen"));
}

}  // namespace
