// How a runner level ends: the rocket ride and its numbers, death in empty space, the paired
// jump, and the hand-overs to the battle and the merge fight.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/saved_keys.h"
#include "runner/jumper.h"
#include "runner/runner_level_fixture.h"
#include "runner/ui_manager.h"
#include "support/data_tuning.h"

namespace {

using testing_support::kFinish;
using testing_support::RunnerLevelTest;

// Needs no level, since the three numbers come from static functions of the fat bar alone.
TEST(RocketNumbers, HeightClimbTimeAndLandingFollowTheFatBar) {
    struct Case {
        float weight, height, climb, landing;
    };
    // Climb time is height / 40. Landing is the last whole multiple of 40 within the height, plus
    // 1: weight 79 gives 316, which holds 7 whole steps, so 281. Weights 0 and 5 both give 45, so
    // even an empty bar climbs past the first place at 41.
    const Case cases[] = {
        {100, 400, 10, 401}, {25, 100, 2.5f, 81}, {5, 45, 1.125f, 41},
        {0, 45, 1.125f, 41}, {10, 40, 1, 41},     {79, 316, 7.9f, 281},
    };
    for (const Case& c : cases) {
        // The bar is passed as a fraction from 0 to 1, while the table and the player's fatValue
        // use 0 to 100.
        const float h = Player::RocketHeight(c.weight / 100.0f);
        EXPECT_FLOAT_EQ(h, c.height) << c.weight;
        EXPECT_FLOAT_EQ(Player::RocketClimbTime(h), c.climb) << c.weight;
        EXPECT_FLOAT_EQ(Player::LandingHeight(h), c.landing) << c.weight;
    }
}

class EndingsTest : public RunnerLevelTest {};

class RocketRideTest : public EndingsTest, public ::testing::WithParamInterface<float> {};

TEST_P(RocketRideTest, ClimbsBurnsLandsDancesAndOpensTheWinPanel) {
    const float weight = GetParam();
    load_level(R"({"piece": "ground", "length": 2}, )" + std::string(kFinish));
    // Skipped for zero, so that case rides with the bar as the level starts it.
    if (weight > 0) player().ChangeFatValue(weight);
    play();
    hold();
    ASSERT_TRUE(run_until([&] { return player().isFly; }, 3.0f));
    // Touching the finish line saves the weight as a fraction, so 25 is stored as 0.25, before the
    // ride burns it away.
    EXPECT_FLOAT_EQ(keys::FatValue.get(), weight / 100.0f);
    // The ride needs no finger on the screen, and everything below happens without input.
    release();

    // The climb starts with the background loop; the burn takes 1 weight per 0.1 s.
    auto& bg = *SoundManager::Instance().BG_audiosource;
    ASSERT_TRUE(run_until([&] { return bg.enabled(); }, 6.0f));
    const double climb = eng().time.time;
    EXPECT_TRUE(player().myRocket->active_self());
    EXPECT_FALSE(player().endingRocket->active_self());
    // Without weight the landing starts at once: no burn step, no exhaust left on.
    EXPECT_EQ(player().gasParticles->active_self(), weight > 0.0f);
    ASSERT_TRUE(run_until([&] { return !player().gasParticles->active_self(); }, 12.0f));
    // 25 weight burns for 2.5 s. The tolerance is one and a half frames, as burning and checking
    // both happen in frame steps.
    EXPECT_NEAR(eng().time.time - climb, weight / 10.0f, 1.5 / 60.0) << "landing once burnt out";
    EXPECT_FLOAT_EQ(player().fatValue, 0.0f);
    EXPECT_FLOAT_EQ(UIManager::Instance().far_bar_FG->fill_amount(), 0.0f);

    // Landed on its place, turned round, one step back, dancing; win 0.1 s after the dance.
    const float height = Player::RocketHeight(weight / 100.0f);
    ASSERT_TRUE(run_until([&] { return player().isWin; }, 10.0f));
    const engine::Vec3 at = player().object().position();
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.y, Player::LandingHeight(height));
    // The ride ends 15 beyond the take-off point, and the step back takes 1 off.
    EXPECT_NEAR(at.z, player().targetPoint->position().z + 15.0f - 1.0f, 1e-3f);
    EXPECT_EQ(player().animator->fired_count("Dance"), 1);
    // Undoes the landing formula to get the place's number: 401 gives 10, 81 gives 2 and 41 gives
    // 1.
    const int place = int(Player::LandingHeight(height) - 1.0f) / 40;
    EXPECT_TRUE(shown("landingPlace " + std::to_string(place))) << "it stands on a shown place";
    // The rocket now has the same parent as the player, so it no longer moves with the character.
    EXPECT_EQ(player().myRocket->parent(), player().object().parent()) << "left behind";
    // Progress is already saved when isWin is set, before the panel opens, so leaving during the
    // dance does not lose the win.
    EXPECT_EQ(keys::Level.get(), 1);
    EXPECT_EQ(keys::Stage.get(), 1);
    EXPECT_EQ(game_data_events(), std::vector<std::string>{R"({"LVL_1":"Rocket_Win"})"});
    EXPECT_FALSE(shown("winScreen"));
    // Five frames are 0.083 s, just short of the 0.1 s delay.
    frames(5);
    EXPECT_FALSE(shown("winScreen"));
    frames(1);  // 6 frames: 0.1 s
    EXPECT_TRUE(shown("winScreen"));
    EXPECT_TRUE(shown("mainScreen")) << "with the reward meter";
}

INSTANTIATE_TEST_SUITE_P(Weights, RocketRideTest, ::testing::Values(100.0f, 25.0f, 5.0f, 0.0f));

TEST_F(EndingsTest, FallIntoEmptySpaceOpensTheLosePanelAfterOneSecond) {
    load_level(R"({"piece": "ground", "length": 2},
                  {"piece": "pipe", "mode": 1, "length": 16},
                  {"piece": "ground", "length": 10}, )" +
               std::string(kFinish));
    // The event counts from one, so stage 4 is reported as LVL_5. A loss must leave both keys as
    // they are set here.
    keys::Stage.set(4);
    keys::Level.set(0);
    play();
    hold();
    ASSERT_TRUE(run_until([&] { return player().isDeath; }, 6.0f));  // nobody balances
    const float deathY = player().object().position().y;
    EXPECT_EQ(player().animator->fired_count("Fall"), 1);
    EXPECT_EQ(plays("goInwater"), 1);
    // The camera is detached at death. Still attached, it would fall with the character.
    EXPECT_EQ(engine::world().main_camera()->object().parent(), nullptr) << "the camera stays";
    EXPECT_EQ(game_data_events(), std::vector<std::string>{R"({"LVL_5":"Lose"})"});

    // 0.95 s and then 0.07 s more make 1.02 s, which puts the opening of the panel between the two
    // checks around one second.
    run_for(0.95f);
    EXPECT_FALSE(shown("loseScreen"));
    EXPECT_LT(player().object().position().y, deathY - 2.0f) << "falling at its speed";
    run_for(0.07f);
    EXPECT_TRUE(shown("loseScreen"));
    EXPECT_EQ(plays("lose"), 1);
    EXPECT_EQ(keys::Level.get(), 0);
    EXPECT_EQ(keys::Stage.get(), 4);
    EXPECT_FALSE(keys::FatValue.has()) << "a death saves nothing";
}

TEST_F(EndingsTest, PairedJumpBouncesOffThePadAndRunsOn) {
    load_level(R"({"piece": "ground", "length": 3}, {"piece": "gap"},
                  {"piece": "ground", "length": 20}, )" +
               std::string(kFinish));
    play();
    hold();
    float before = 0.0f;
    // The predicate stores the position on each frame before the jump, so `before` ends as the
    // last one on the ground, and the 20 units below are measured from there.
    ASSERT_TRUE(run_until(
        [&] {
            if (player().isJump) return true;
            before = z();
            return false;
        },
        3.0f));
    EXPECT_EQ(player().animator->fired_count("Jump"), 1);
    EXPECT_EQ(plays("jump"), 1);

    // On the pad: standing until the bounce 0.25 s after touching it.
    Jumper* pad = world().find_component<Jumper>();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(run_until([&] { return pad->animator->fired_count("Jump") == 1; }, 4.0f));
    // Switched off by the time of the bounce, so touching the pad does not count as a death.
    EXPECT_FALSE(pad->deathCollider->enabled());
    ASSERT_TRUE(run_until([&] { return !player().isJump; }, 5.0f));
    EXPECT_NEAR(z(), before + 20.0f, 0.06f) << "two jumps of 10";
    EXPECT_FLOAT_EQ(player().object().position().y, 0.0f);
    // The bounce plays the jump sound again but fires no second trigger, so sounds and animation
    // must be counted apart.
    EXPECT_EQ(plays("jump"), 2);
    EXPECT_EQ(player().animator->fired_count("Jump"), 1) << "the bounce has no \"Jump\" trigger";
    EXPECT_EQ(player().animator->fired_count("Idle"), 1) << "JumpOff";
    const float landed = z();
    run_for(0.5f);
    EXPECT_GT(z(), landed + 1.0f) << "runs on";
    EXPECT_FALSE(player().isDeath);
}

TEST_F(EndingsTest, OneJumpWithoutAPadLeavesTheCharacterStandingButSteerable) {
    load_level(R"({"piece": "ground", "length": 3}, {"piece": "gap"},
                  {"piece": "ground", "length": 20}, )" +
               std::string(kFinish));
    // The pad stays in the level but can no longer be touched, so no bounce follows the first
    // jump.
    world().find_component<Jumper>()->get_component<engine::Collider>()->set_enabled(false);
    play();
    hold();
    ASSERT_TRUE(run_until([&] { return player().isJump; }, 3.0f));
    run_for(4.0f);  // the jump is over
    const float landed = z();
    run_for(1.0f);
    // With no second jump to end it, isJump stays set and holds back the forward run. Steering
    // does not depend on it: a drag of 50 still moves the body sideways by 1.
    EXPECT_TRUE(player().isJump);
    EXPECT_FLOAT_EQ(z(), landed);
    drag(50.0f);
    EXPECT_NEAR(body_x(), 1.0f, 1e-5f);
    EXPECT_FALSE(player().isDeath);
}

class HandOverTest : public EndingsTest {
  protected:
    HandOverTest() {
        // Gives the battle (3) and the merge fight (5) a scene to load, so the hand-over can be
        // seen as a change of the active index.
        for (int index : {3, 5})
            eng().scenes.add(index, "Other " + std::to_string(index),
                             [](engine::World& w) { w.create("otherScene"); });
    }
    // The ad facade sets the log switch when the scene starts; the tests read the log.
    void load(const std::string& pieces) {
        // The level must load first: its facade would set the log switch again. Clearing last
        // leaves only lines from the run itself.
        load_level(pieces);
        engine::set_log_enabled(true);
        engine::clear_log_lines();
    }
    ~HandOverTest() override { engine::set_log_enabled(false); }
};

TEST_F(HandOverTest, BattleLineFliesTheCameraThenLoadsTheBattle) {
    load(R"({"piece": "ground", "length": 2}, {"piece": "finish", "line": "Finish_2"})");
    player().ChangeFatValue(42.0f);
    play();
    hold();
    engine::Camera* cam = engine::world().main_camera();
    // The camera loses its parent on touching the line, which serves here as the sign that the
    // flight has begun.
    ASSERT_TRUE(run_until([&] { return cam->object().parent() == nullptr; }, 3.0f));
    EXPECT_FLOAT_EQ(keys::FatValue.get(), 0.42f);
    EXPECT_EQ(plays("teleport"), 1);
    EXPECT_TRUE(logged("Response to Event : Battle Level : Send by : Player"));
    // Read now, because the take-off point belongs to the level and goes away when the battle
    // loads.
    const engine::Vec3 goal = player().targetPoint->position();
    const float start = z();
    const double touched = eng().time.time;

    float ran = 0.0f;
    engine::Vec3 last{0.0f};
    ASSERT_TRUE(run_until(
        [&] {
            // The scene is tested first. Once it has changed, the player and the camera of the
            // level are gone, so `ran` and `last` keep the values of the last frame before the
            // load.
            if (eng().scenes.active().index != 1) return true;
            ran = z() - start;
            last = cam->object().position();
            return false;
        },
        2.0f));
    EXPECT_EQ(eng().scenes.active().index, 3);
    // Counted from the touch, the load comes after 1.25 s, give or take one and a half frames.
    EXPECT_NEAR(eng().time.time - touched, 1.25, 1.5 / 60.0);
    EXPECT_LT(glm::distance(last, goal), 1e-3f) << "the camera reached the take-off point";
    EXPECT_GT(ran, 1.0f) << "the character runs on during the flight";
}

TEST_F(HandOverTest, MergerLineFliesTheCameraAboveTheCharacterThenLoadsTheFight) {
    load(R"({"piece": "ground", "length": 2}, {"piece": "finish", "line": "Finish_3"})");
    play();
    hold();
    engine::Camera* cam = engine::world().main_camera();
    engine::Vec3 touched{0.0f};  // the root where the line was touched
    ASSERT_TRUE(run_until(
        [&] {
            if (cam->object().parent() == nullptr) return true;
            touched = player().object().position();
            return false;
        },
        3.0f));
    // The goal is 2 above the place where the line was touched, fixed at that moment. It does not
    // follow the character.
    const engine::Vec3 goal = touched + engine::Vec3(0, 2, 0);
    // No weight was collected, and the zero is saved all the same.
    EXPECT_FLOAT_EQ(keys::FatValue.get(), 0.0f);
    EXPECT_TRUE(logged("Response to Event : Merger Level : Send by : Player"));
    engine::Vec3 last{0.0f};
    ASSERT_TRUE(run_until(
        [&] {
            // As in the battle test, the camera is read only while the level is still the active
            // scene.
            if (eng().scenes.active().index != 1) return true;
            last = cam->object().position();
            return false;
        },
        2.0f));
    EXPECT_EQ(eng().scenes.active().index, 5);
    EXPECT_LT(glm::distance(last, goal), 1e-3f);
}

}  // namespace
