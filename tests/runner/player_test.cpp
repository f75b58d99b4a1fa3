// The runner character: weight and speed, running while held, steering and its bounds, the
// knock-back of a solid wall, both pipe modes and the side volumes.
#include "runner/player.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>

#include "runner/obstacle.h"
#include "runner/runner_level_fixture.h"
#include "runner/ui_manager.h"

namespace {

using testing_support::kFinish;
using testing_support::RunnerLevelTest;

// Plays short levels in the real runner scene and checks the character through its fields, its
// animator and the UI. A test first builds its level with load_level, then lets the run begin with
// play() and puts the finger down with hold(); drag() and run_until() advance it frame by frame
// from there. The finger position and the character persist from step to step, so an expected
// value usually depends on the steps before it. Two cases differ: the lane test calls a static
// function without a scene, and the last one writes the mode flags directly.
class PlayerTest : public RunnerLevelTest {};

// The weight is clamped to 0..100 and the speed is 3 + 0.03 × weight: 99 gives 5.97, and 99 - 150
// ends at 0. The rows share one character, so reordering them changes the expected values.
TEST_F(PlayerTest, WeightSetsSpeedFatBarIconAndBarAnimation) {
    load_level(kFinish);
    struct Case {
        float change, weight, speed;
        bool full;
    };
    // Applied one after another from weight 0 and base speed 3.
    const Case cases[] = {
        {50.0f, 50.0f, 4.5f, false},  {50.0f, 100.0f, 6.0f, true},  {20.0f, 100.0f, 6.0f, true},
        {-1.0f, 99.0f, 5.97f, false}, {-150.0f, 0.0f, 3.0f, false},
    };
    UIManager& ui = UIManager::Instance();
    for (const Case& c : cases) {
        player().ChangeFatValue(c.change);
        SCOPED_TRACE(c.weight);
        EXPECT_FLOAT_EQ(player().fatValue, c.weight);
        EXPECT_NEAR(player().movingSpeed, c.speed, 1e-4f);
        EXPECT_FLOAT_EQ(ui.far_bar_FG->fill_amount(), c.weight / 100.0f);
        // The full icon and the bar animation belong to exactly 100: the row that drops to 99 must
        // switch both back.
        EXPECT_EQ(ui.full_Image->sprite, c.full ? player().full_Image_1 : player().full_Image_0);
        EXPECT_EQ(ui.fatBarAnimation->enabled(), c.full);
    }

    // Body shape and animation follow the weight every frame of play.
    player().ChangeFatValue(40.0f);
    play();
    frames(1);
    // The last row left the weight at 0, so adding 40 gives 40. The blend shape takes it on the
    // 0..100 scale, the animator as a fraction.
    EXPECT_FLOAT_EQ(player().bodySkin->blend_shape_weight(1), 40.0f);
    EXPECT_FLOAT_EQ(player().animator->get_float("Fat"), 0.4f);
}

// Lanes lie at -2, 0 and 2. The pairs around ±1 fix the ties: a point halfway between two lanes
// goes to the lower one, so 1 gives 0 and -1 gives -2.
TEST(PlayerLanes, NearestPipeLocation) {
    const std::pair<float, float> cases[] = {{1.0f, 0.0f},    {1.01f, 2.0f}, {-1.0f, -2.0f},
                                             {-0.99f, 0.0f},  {0.0f, 0.0f},  {3.0f, 2.0f},
                                             {-4.99f, -2.0f}, {-5.0f, 2.0f}, {-7.0f, 2.0f}};
    for (auto [x, lane] : cases) EXPECT_EQ(Player::GetNearestPipeLocation(x), lane) << x;
}

TEST_F(PlayerTest, RunsOnlyWhileTheFingerIsHeldAndAfterTheTap) {
    load_level(R"({"piece": "ground", "length": 40}, )" + std::string(kFinish));
    hold();
    run_for(0.5f);
    EXPECT_FLOAT_EQ(z(), 0.0f) << "no running before the tap to play";
    release();

    play();
    frames(1);
    run_for(0.5f);
    EXPECT_FLOAT_EQ(z(), 0.0f);
    EXPECT_FALSE(player().animator->get_bool("Walk"));

    hold();  // this frame runs too
    run_for(1.0f);
    // The run covers 61 frames at speed 3: the one inside hold() and the 60 of the following
    // second, 3.05 units together.
    EXPECT_NEAR(z(), 3.0f + 3.0f / 60.0f, 1e-3f);
    EXPECT_TRUE(player().animator->get_bool("Walk"));
    EXPECT_FALSE(player().animator->get_bool("Roll"));

    release();
    // Sampled after release(), which runs a frame itself, so the comparison starts once the
    // character has seen the finger go up.
    const float stopped = z();
    run_for(0.5f);
    EXPECT_FLOAT_EQ(z(), stopped);
    EXPECT_FALSE(player().animator->get_bool("Walk"));
    // Feeds the move directly because drag() would also change the fixture's stored finger
    // position.
    eng().input.feed_move({finger.x + 100.0f, finger.y});
    frames(2);
    EXPECT_FLOAT_EQ(body_x(), 0.0f) << "no steering while the finger is up";
}

TEST_F(PlayerTest, SteeringFollowsTheFingerWithinItsBounds) {
    load_level(R"({"piece": "ground", "length": 200}, )" + std::string(kFinish));
    play();
    hold();
    drag(50.0f);
    EXPECT_NEAR(body_x(), 1.0f, 1e-5f) << "0.02 units per pixel";

    struct Case {
        bool left, right;
        float dx, expected;
    };
    // Each row starts where the previous one left the body, and 1000 px is 20 units, enough to
    // overshoot every bound. The open track allows -3..3, the right half 1..3 and the left half
    // -3..-1.
    const Case cases[] = {
        {false, false, -1000.0f, -3.0f}, {false, false, 1000.0f, 3.0f},
        {false, true, -1000.0f, 1.0f},   {false, true, 1000.0f, 3.0f},
        {true, false, 1000.0f, -1.0f},   {true, false, -1000.0f, -3.0f},
    };
    for (const Case& c : cases) {
        player().isLeftSide = c.left;
        player().isRightSide = c.right;
        drag(c.dx);
        EXPECT_FLOAT_EQ(body_x(), c.expected) << c.left << c.right << c.dx;
    }
}

TEST_F(PlayerTest, SideVolumesConfineTheBodyToOneHalfAndRelease) {
    load_level(R"({"piece": "ground", "length": 2},
                  {"piece": "side", "side": "right", "length": 6},
                  {"piece": "ground", "length": 10}, )" +
               std::string(kFinish));
    play();
    hold();
    drag(-100.0f);  // body at -2, in the half that is about to close
    ASSERT_TRUE(run_until([&] { return player().isRightSide; }, 2.0f));
    frames(1);  // the next drag report clamps
    EXPECT_FLOAT_EQ(body_x(), 1.0f);
    drag(-500.0f);
    EXPECT_FLOAT_EQ(body_x(), 1.0f);
    // The finger has not moved since the last drag, so the body still stands at 1 when the volume
    // is left; the next drag must then reach the full track's bound.
    ASSERT_TRUE(run_until([&] { return !player().isRightSide; }, 4.0f));
    drag(-500.0f);
    EXPECT_FLOAT_EQ(body_x(), -3.0f);
}

TEST_F(PlayerTest, SolidWallThrowsBackThenStandsForTheKnockBackTime) {
    load_level(R"({"piece": "ground", "length": 40, "items": [
                     {"item": "wall", "kind": "solid", "x": 0, "z": 4}]}, )" +
                   std::string(kFinish),
               30.0f);
    play();
    hold();
    float hitZ = 0.0f;  // where it stood when the wall was touched
    ASSERT_TRUE(run_until(
        [&] {
            // run_until asks this before every frame, so hitZ ends as the position before the
            // frame that brought the contact, not after it.
            if (player().isCollided) return true;
            hitZ = z();
            return false;
        },
        3.0f));
    const double hit = eng().time.time;
    EXPECT_FLOAT_EQ(player().fatValue, 20.0f);
    EXPECT_EQ(player().animator->fired_count("HitFall"), 1);
    EXPECT_TRUE(player().hitObstaclePartcles->is_playing());
    EXPECT_EQ(plays("hurdleSound"), 1);

    // Another contact while collided changes nothing; steering is blocked.
    auto* wall = world().find_component<Obstacle>();
    ASSERT_NE(wall, nullptr);
    // Calls the contact handler by hand, since the volume would not report a second entry at a
    // chosen moment. The first hit took 30 down to 20; a second charge would show as 10.
    player().on_trigger_enter(*wall->get_component<engine::Collider>());
    EXPECT_FLOAT_EQ(player().fatValue, 20.0f);
    drag(100.0f);
    EXPECT_FLOAT_EQ(body_x(), 0.0f);

    run_for(0.4f);
    EXPECT_NEAR(z(), hitZ - 5.0f, 0.06f) << "5 units back, linear over 0.4 s";
    // The two waits bracket the knock-back time: still collided 3.6 s after the hit, free one
    // frame after 3.65 s. The small addition keeps rounding in the summed clock from ending the
    // wait a frame early.
    run_until([&] { return eng().time.time >= hit + 3.6; }, 4.0f);
    EXPECT_TRUE(player().isCollided);
    run_until([&] { return eng().time.time >= hit + 3.65 + 1e-6; }, 1.0f);
    frames(1);
    EXPECT_FALSE(player().isCollided);

    // The wall's volume stays on: running on hits it again and costs again.
    ASSERT_TRUE(run_until([&] { return player().isCollided; }, 3.0f));
    // The finger was never lifted, so the character ran into the wall again by itself, and 20
    // became 10.
    EXPECT_FLOAT_EQ(player().fatValue, 10.0f);
    EXPECT_EQ(player().animator->fired_count("HitFall"), 2);
}

class PipeTest : public PlayerTest {
  protected:
    // Returns as soon as the beam flag is set, so callers can measure time and distance from the
    // entry. The beam lies at x 0.5, off the body's middle, to make the sideways walk onto it
    // visible.
    void enter_beam() {
        load_level(R"({"piece": "ground", "length": 2},
                      {"piece": "pipe", "mode": 1, "length": 16, "x": 0.5},
                      {"piece": "ground", "length": 10}, )" +
                   std::string(kFinish));
        play();
        hold();
        ASSERT_TRUE(run_until([&] { return player().isPipe_1; }, 3.0f));
    }
};

TEST_F(PipeTest, BeamWithoutSteeringTipsOverAfterAboutTwoAndAThirdSeconds) {
    enter_beam();
    const double entered = eng().time.time;
    UIManager& ui = UIManager::Instance();
    EXPECT_TRUE(ui.balanceBar->active_self());
    // On the beam the camera hangs from the character's own object instead of the body, so the
    // body's tilt does not turn it.
    EXPECT_EQ(engine::world().main_camera()->object().parent(), &player().object());

    ASSERT_TRUE(run_until([&] { return body().position().y < -1e-3f; }, 4.0f));
    // 15°/s away from 0, beyond 35°: 141 frames of 0.25°.
    EXPECT_NEAR(eng().time.time - entered, 141.0 / 60.0, 1.5 / 60.0);
    EXPECT_LT(player().pipeRotationValue, -35.0f) << "0 counts as not positive: it tips left";
    EXPECT_NEAR(ui.balancePointer->rotation().z, body().local_rotation().z, 1e-6f);
    ASSERT_TRUE(run_until([&] { return player().isDeath; }, 0.5f)) << "into the empty space";
}

TEST_F(PipeTest, BalancedBeamWalksAtFixedSpeedToTheBeamAndOut) {
    enter_beam();
    player().ChangeFatValue(100.0f);  // speed 6 off the beam, still 3 on it
    const float start = z();
    // A pixel turns the body by -0.1°, so the first term cancels the present tilt and the extra
    // 2.5 px goes 0.25° past it, one frame's worth of tipping. At -5° the drag is -47.5 px, which
    // turns by +4.75° and leaves -0.25°.
    for (int i = 0; i < 60; ++i) drag(player().pipeRotationValue / 0.1f + 2.5f);
    EXPECT_NEAR(z() - start, 3.0f, 0.06f);
    EXPECT_NEAR(std::fabs(player().pipeRotationValue), 0.0f, 1.0f);
    EXPECT_NEAR(body_x(), 0.5f, 1e-4f) << "the body walks over to the beam";
    // The weight is 100 here, yet the balancing animation gets 0.
    EXPECT_FLOAT_EQ(player().animator->get_float("Fat"), 0.0f);

    ASSERT_TRUE(run_until(
        [&] {
            if (!player().isPipe_1) return true;
            // Steers from inside the condition, because run_until runs the next frame right after
            // it returns false. At -0.5° the finger moves -5 px, which turns the body back by
            // 0.5°.
            eng().input.feed_move({finger.x -= player().pipeRotationValue / -0.1f, finger.y});
            return false;
        },
        6.0f));
    EXPECT_FALSE(player().isDeath);
    EXPECT_FALSE(UIManager::Instance().balanceBar->active_self());
    EXPECT_EQ(engine::world().main_camera()->object().parent(), &body());
    EXPECT_FLOAT_EQ(engine::angle_between(body().local_rotation(), engine::kIdentity), 0.0f);
}

TEST_F(PipeTest, LevelOpeningWithABeamStartsOnTheBeam) {
    // The character stands on the beam's entry volume when the level is built: the contact
    // comes in the level's first frame, after the character's start.
    load_level(R"({"piece": "pipe", "mode": 1, "length": 12}, )" + std::string(kFinish));
    // Checked before play(): the contact alone must set up the beam, without the tap.
    EXPECT_TRUE(player().isPipe_1);
    EXPECT_TRUE(UIManager::Instance().balanceBar->active_self());
    EXPECT_EQ(engine::world().main_camera()->object().parent(), &player().object());
    play();
    hold();
    ASSERT_TRUE(run_until([&] { return player().isDeath; }, 4.0f)) << "unsteered, it tips over";
}

TEST_F(PlayerTest, TubeSnapsToLanesRollsAtFixedSpeedAndLeavesUpright) {
    load_level(R"({"piece": "ground", "length": 3},
                  {"piece": "pipe", "mode": 2, "length": 20},
                  {"piece": "ground", "length": 10}, )" +
               std::string(kFinish));
    play();
    hold();
    drag(65.0f);  // x 1.3: lane 2
    ASSERT_TRUE(run_until([&] { return player().isPipe_2; }, 3.0f));
    // The body snaps to the lane at x 2, not to the steered 1.3, and is raised by 0.5 while in the
    // tube.
    EXPECT_EQ(body().local_position(), engine::Vec3(2.0f, 0.5f, 0.0f));
    EXPECT_EQ(engine::world().main_camera()->object().parent(), &player().object());

    release();  // the tube rolls on without the finger
    const float start = z();
    run_for(0.5f);
    // Half a second gives 3 units, so the tube runs at 6 although weight 0 means a speed of 3
    // elsewhere.
    EXPECT_NEAR(z() - start, 3.0f, 0.11f);
    EXPECT_TRUE(player().animator->get_bool("Roll"));
    EXPECT_FALSE(player().animator->get_bool("Walk"));
    EXPECT_GT(engine::angle_between(body().child(0)->local_rotation(), engine::kIdentity), 1.0f);

    hold();
    drag(-60.0f);  // 1.3 - 1.2 = 0.1: the middle lane
    EXPECT_FLOAT_EQ(body_x(), 0.0f);
    // Steering adds to the unsnapped value, 1.3, not to the lane's 2. Starting from 2 would give
    // 0.8, which is also the middle lane, so only this check tells them apart.
    EXPECT_NEAR(player().pipe2XVal, 0.1f, 1e-5f);
    drag(-60.0f);  // -1.1: the left lane
    EXPECT_FLOAT_EQ(body_x(), -2.0f);

    ASSERT_TRUE(run_until([&] { return !player().isPipe_2; }, 4.0f));
    EXPECT_FLOAT_EQ(body().local_position().y, 0.0f);
    EXPECT_FLOAT_EQ(engine::angle_between(body().child(0)->local_rotation(), engine::kIdentity),
                    0.0f);
    EXPECT_EQ(engine::world().main_camera()->object().parent(), &body());
}

// Every combination of the ten mode flags, one frame each with the finger moved 25 px to the
// right: running stops on a hit, a jump or the rocket and needs the finger (pipes run without
// it), at the mode's speed; steering goes on in a jump but not after a hit or the rocket, and
// needs the finger; a won or lost level does neither. The mode read from the flags says the same.
TEST_F(PlayerTest, EveryCombinationOfTheModeFlagsRunsAndSteersByItsRules) {
    using Phase = RunnerMode::Phase;
    using Track = RunnerMode::Track;
    // Long enough for all 1024 passes: each moves at most 0.1 units, about 102 in total.
    load_level(R"({"piece": "ground", "length": 400}, )" + std::string(kFinish));
    play();
    hold();
    Player& p = player();
    // The order fixes the bit numbers; the named masks below and the trace text rely on it.
    bool* const flags[] = {&p.isWin, &p.isDeath,    &p.isDrag,      &p.isCollided, &p.isJump,
                           &p.isFly, &p.isLeftSide, &p.isRightSide, &p.isPipe_1,   &p.isPipe_2};
    const float start_x = finger.x;
    for (unsigned bits = 0; bits < 1024; ++bits) {
        // Finger back to its start while nothing acts, body to the middle, upright.
        p.isWin = true;
        // The won flag set just above keeps this move from steering or running. Without the
        // return, the finger would drift 25 px further on each pass.
        drag(start_x - finger.x);
        body().set_local_position({0, 0, 0});
        body().set_local_rotation(engine::kIdentity);
        p.pipeRotationValue = p.pipe2XVal = 0.0f;
        // Comes after the reset because it also overwrites the won flag that held everything
        // still.
        for (int i = 0; i < 10; ++i) *flags[i] = (bits >> i) & 1u;
        const bool win = bits & 1u, death = bits & 2u, held = bits & 4u, hit = bits & 8u,
                   jump = bits & 16u, fly = bits & 32u, left = bits & 64u, right = bits & 128u,
                   beam = bits & 256u, tube = bits & 512u;
        SCOPED_TRACE(testing::Message() << "flags " << std::bitset<10>(bits)
                                        << " (pipe2 pipe1 right left fly jump hit held death win)");

        // The first match wins: an ended level hides a hit, and a hit or the rocket hides a jump.
        // The track below ranks the same way, so with both pipe flags set the beam counts.
        const Phase phase = win || death ? Phase::Ended
                            : hit || fly ? Phase::Stopped
                            : jump       ? Phase::Jumping
                                         : Phase::Running;
        const Track track = beam    ? Track::Beam
                            : tube  ? Track::Tube
                            : right ? Track::RightHalf
                            : left  ? Track::LeftHalf
                                    : Track::Open;
        EXPECT_EQ(p.Mode(), (RunnerMode{phase, track, held}));

        const float z0 = z();
        drag(25.0f);
        const bool over = win || death;
        // The pointer stays down throughout; the held flag alone decides here.
        const bool runs = !over && !hit && !jump && !fly && (beam || tube || held);
        const bool steers = !over && !hit && !fly && held;
        const float speed = beam ? 3.0f : tube ? 6.0f : p.movingSpeed;
        EXPECT_NEAR(z() - z0, runs ? speed * kStep : 0.0f, 1e-4f);
        if (beam) {
            const float steered = steers ? 25.0f * -0.1f : 0.0f;
            // Steering and tipping are separate: 25 px turn by -2.5°, and a running frame adds
            // -0.25°. In a jump with the finger held only the first applies.
            EXPECT_NEAR(p.pipeRotationValue, steered - (runs ? 15.0f * kStep : 0.0f), 1e-4f);
        } else if (tube) {
            EXPECT_FLOAT_EQ(p.pipe2XVal, steers ? 0.5f : 0.0f);
            EXPECT_FLOAT_EQ(body_x(), 0.0f) << "lane 0";
        } else {
            // From the middle, 25 px lead to 0.5, which the right half lifts to 1 and the left
            // half pulls to -1. Without steering nothing is clamped, so the body stays at 0 even
            // with a half closed.
            EXPECT_FLOAT_EQ(body_x(), !steers ? 0.0f : right ? 1.0f : left ? -1.0f : 0.5f);
        }
    }
}

}  // namespace
