// The twerk battle on its real scene: the meter's zones and freeze, the fighters' display,
// the set-up from the saved keys, and whole battles turn by turn with a fixed step and seed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "content/track_palette.h"
#include "content/twerk_scene.h"
#include "foundation/pendulum.h"
#include "foundation/saved_keys.h"
#include "support/data_tuning.h"
#include "support/test_engine.h"
#include "twerk/meter.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace {

using testing_support::EngineTest;

// Loads the real twerk scene into a fresh engine and plays it with fixed 1/60 s frames, checking
// the meter, the fighters, the set-up and whole battles. A test writes its saved keys first, then
// builds the scene, because the powers, skins and level label are set up from those keys at load.
// From there it turns the pointer, touches the screen and counts frames until a blow lands or a
// screen appears. A test that starts another engine has to register the scenes on it again before
// loading.
constexpr int kRunner = 1, kBattle = 3;

// References from load_battle, battle, player and enemy point into the loaded scene. Fetch them
// again after start_engine or a scene change, because the objects behind them are gone by then.
class BattleTest : public EngineTest {
  protected:
    // The base constructor has already started an engine, so the scenes can be registered here.
    BattleTest() { install(); }

    void install() {
        eng().scenes.add(kRunner, "GamePlay", [](engine::World& w) { w.create("runner"); });
        eng().scenes.add(kBattle, "Twerk", content::BuildTwerkScene);
    }
    // Builds the battle and runs its first frame (the first turn starts).
    TwerkController& load_battle() {
        // Keys and seed must be in place before this call. Setting a weight or level afterwards
        // would leave the powers already worked out from the old values.
        eng().scenes.load_now(world(), kBattle);
        frames(1);
        return *world().find_component<TwerkController>();
    }
    TwerkController& battle() { return *world().find_component<TwerkController>(); }
    TwerkCharacter& player() { return *battle().player; }
    TwerkCharacter& enemy() { return *battle().enemy; }
    Meter& meter() { return Meter::Instance(); }

    // Hidden, under a hidden parent and absent all give false, so a misspelt name also satisfies
    // an EXPECT_FALSE on this.
    bool shown(std::string_view name) {
        engine::GameObject* o = world().find_including_inactive(name);
        return o && o->active_in_hierarchy();
    }
    // Stands the pointer at `degrees` from upright (it swings on by one step before a read).
    void aim(float degrees) {
        // The meter's reading matches the z part of this rotation, which is the sine of half the
        // angle: 20 degrees reads about 0.174, which is zone 4.
        meter().pointer->object().set_rotation(engine::angle_axis(degrees, engine::kForward));
    }
    // A touch anywhere on the battle screen, over two frames.
    void touch() { tap_at({270, 500}); }
    // Runs until `done` or `seconds` of game time; true when done.
    bool run_until(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each frame and once more after the last, so nothing runs
        // if it already holds. A limit of 2 s allows 120 frames.
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // This is a running total since the scene was built, so tests compare it with an earlier count
    // or with an exact number.
    int hits_on(TwerkCharacter& fighter) { return fighter.animator->fired_count("Hit"); }
};

//------------------------------------------------------------------------------------------
// The meter
//------------------------------------------------------------------------------------------
TEST(MeterZones, MultiplierByReading) {
    // The values sit on both sides of the zone borders, and several are repeated with a minus sign
    // because the side of the swing must not matter. A border at 0.035 belongs to the lower zone
    // (6), while 0.1 still belongs to the higher one (6, not 5).
    struct Case {
        float t;
        int multiplier;
    };
    for (const Case c : {Case{0.0f, 7},
                         {0.0349f, 7},
                         {-0.0349f, 7},
                         {0.035f, 6},
                         {-0.035f, 6},
                         {0.1f, 6},
                         {0.101f, 5},
                         {-0.167f, 5},
                         {0.168f, 4},
                         {0.235f, 3},
                         {-0.3f, 3},
                         {0.301f, 2},
                         {0.365f, 2},
                         {0.366f, 1},
                         {-0.366f, 1},
                         {0.9f, 1},
                         {-1.0f, 1}})
        EXPECT_EQ(Meter::CheckMultiple(c.t), c.multiplier) << "t = " << c.t;
}

TEST_F(BattleTest, StopReadsThePointerAtTheCallAndFreezesTheText) {
    load_battle();
    // With a base of 10 the text shows 10 times the zone, so an upright pointer gives 70.
    meter().StartMeter(10);
    aim(0.0f);
    frames(1);
    const std::string shown_value = meter().meterPowerText->text;
    EXPECT_EQ(shown_value, "70");
    // Swung into zone 4 since the last frame: the stop pays that zone, the text stays.
    aim(2.0f * std::asin(0.2f) * 180.0f / 3.14159265f);
    // The angle was chosen so that the sine of its half is 0.2. That lies in zone 4, so the stop
    // pays 10 × 4 = 40 although the text still says 70.
    EXPECT_EQ(meter().StopMeter(), 40.0f);
    EXPECT_TRUE(meter().isStoped);
    EXPECT_EQ(meter().pendulum->moveSpeed, 0.0f);
    const engine::Quat frozen = meter().pointer->object().rotation();
    frames(30);
    EXPECT_EQ(meter().meterPowerText->text, shown_value);
    EXPECT_FLOAT_EQ(meter().pointer->object().rotation().z, frozen.z) << "the pointer stands";
    EXPECT_TRUE(shown("mainMeter"));
    // This runs 59 frames on top of the 30 above, 89 in all or about 1.48 s after the stop. The
    // two frames that follow pass the 90th, where 1.5 s is reached.
    run_for(1.5f - 0.5f - 1.0f / 60.0f);
    EXPECT_TRUE(shown("mainMeter"));
    frames(2);
    EXPECT_FALSE(shown("mainMeter")) << "hidden 1.5 s after the stop";
    EXPECT_FALSE(shown("tapMsg"));
}

TEST_F(BattleTest, ABaseOfZeroHitsZeroInEveryZone) {
    load_battle();
    meter().StartMeter(0);
    // Before the swing's own step these angles read 0, about 0.174 and about -0.383, which are
    // zones 7, 4 and 1.
    for (float deg : {0.0f, 20.0f, -45.0f}) {
        aim(deg);
        frames(1);
        EXPECT_EQ(meter().meterPowerText->text, "0");
    }
    EXPECT_EQ(meter().StopMeter(), 0.0f);
}

//------------------------------------------------------------------------------------------
// The fighters
//------------------------------------------------------------------------------------------
TEST_F(BattleTest, PowerBelowZeroShowsZeroFromTheSameFrame) {
    load_battle();
    TwerkCharacter& f = enemy();
    f.SetInitials(100, "Avatar_Blue", content::track::palette().skins[2]);
    f.object().set_local_position({0.8f, 0, 0});
    // The power is pushed below zero directly, without a blow, so the clamp has to come from the
    // fighter's own frame update.
    f.totalPower = -50.0f;
    frames(1);
    EXPECT_EQ(f.totalPower, 0.0f);
    EXPECT_EQ(f.powerText->text, "0");
    EXPECT_EQ(f.powerBar->fill_amount(), 0.0f);
    EXPECT_EQ(f.body->blend_shape_weight(1), 0.0f);
    // This frame's target came from -50 %: 0.8 - 0.5 × 1.5 = 0.05, one step of 1/60 away.
    EXPECT_NEAR(f.object().local_position().x, 0.8f - 1.0f / 60.0f, 1e-5f);
    // The spot follows 0.8 - 0.5 × (1 - share of power left), so an empty fighter belongs at 0.3.
    // At 1/60 per frame the remaining way takes about 29 frames, well within 2 s.
    run_for(2.0f);
    EXPECT_NEAR(f.object().local_position().x, 0.3f, 1e-5f) << "no power: the middle spot";
}

TEST_F(BattleTest, AFighterWithoutStartingPowerIsEmptyAndThin) {
    // No weight means a starting power of 0. The share of power left would then be 0 / 0, and a
    // NaN from it would reach the bar, the body shape and the position, hence the finite check
    // below.
    keys::FatValue.set(0.0f);
    load_battle();
    frames(1);
    EXPECT_EQ(player().exactTotalPower, 0.0f);
    EXPECT_EQ(player().powerText->text, "0");
    EXPECT_EQ(player().powerBar->fill_amount(), 0.0f);
    EXPECT_EQ(player().body->blend_shape_weight(1), 0.0f);
    EXPECT_TRUE(std::isfinite(player().object().local_position().x));
    EXPECT_EQ(enemy().body->blend_shape_weight(1), 100.0f);
    EXPECT_EQ(enemy().powerBar->fill_amount(), 1.0f);
}

//------------------------------------------------------------------------------------------
// Set-up from the saved keys
//------------------------------------------------------------------------------------------
TEST_F(BattleTest, PowersFromTheTableAndTheWeight) {
    const auto& powers = content::TwerkPowers();
    // The cases index entries 0, 2 and 5 and the last one, so the size is checked before the table
    // is read.
    ASSERT_GE(powers.size(), 30u);
    const int last = int(powers.size()) - 1;
    struct Case {
        std::optional<int> tlevel;
        std::optional<float> fat;
        int saved_tlevel;  // -1: not written
        float E, P;
    };
    // The player's power is the enemy's × 0.8 × the weight, and an unset weight counts as 1. The
    // case with nothing set has to come first, since the save directory outlives an engine restart
    // and later cases write both keys.
    const Case cases[] = {
        {{}, {}, -1, powers[0], powers[0] * 0.8f},  // first battle, no weight
        {5, 0.5f, 5, powers[5], powers[5] * 0.4f},  // from the table
        {last + 7, 1.0f, last, powers[std::size_t(last)], powers[std::size_t(last)] * 0.8f},
        {-3, 1.0f, 0, powers[0], powers[0] * 0.8f},  // damaged: the first entry
        {2, 0.0f, 2, powers[2], 0.0f},               // no weight at all
    };
    for (const Case& c : cases) {
        start_engine();
        install();
        if (c.tlevel) keys::TLevel.set(*c.tlevel);
        if (c.fat) keys::FatValue.set(*c.fat);
        TwerkController& b = load_battle();
        SCOPED_TRACE(c.tlevel.value_or(-99));
        // A level outside the table is written back clamped, but an unset one must stay unset
        // after loading.
        if (c.saved_tlevel < 0)
            EXPECT_FALSE(keys::TLevel.has());
        else
            EXPECT_EQ(keys::TLevel.get(), c.saved_tlevel);
        EXPECT_FLOAT_EQ(enemy().exactTotalPower, c.E);
        EXPECT_FLOAT_EQ(player().exactTotalPower, c.P);
        EXPECT_FLOAT_EQ(b.checkValue_E, c.P / 3.0f);
        EXPECT_FLOAT_EQ(b.checkValue, c.E * 0.5f);
        // The base is cut to a whole number. For an enemy power of 150, half is 75 and 75 / 7
        // gives 10, so the best blow is 70.
        EXPECT_EQ(meter().value, int(c.E * 0.5f / 7.0f));
        EXPECT_TRUE(shown("mainMeter"));
        EXPECT_TRUE(b.isOurTurn);
    }
}

TEST_F(BattleTest, TheEnemyNeverWearsThePlayersSkin) {
    const auto& pal = content::track::palette();
    const int skins = int(pal.avatars.size());
    // The enemy's draw is the battle's first random draw: find seeds that draw each index.
    auto first_draw = [&](std::uint64_t seed) { return engine::Random(seed).range(0, skins); };
    int checked_wrap = 0;
    for (std::uint64_t seed = 1; seed < 60; ++seed) {
        const int d = first_draw(seed);
        // Even seeds, and seeds that draw the last skin, put the player in the drawn skin to force
        // a clash. The others move the player three skins on, so the draw can stand.
        const int board = d == skins - 1 || seed % 2 == 0 ? d : (d + 3) % skins;
        start_engine(seed);
        install();
        keys::CurrentBoard.set(board);
        load_battle();
        // On a clash the enemy takes the next skin, and after the last one it starts again at 0.
        const int expected = d != board ? d : (d + 1 < skins ? d + 1 : 0);
        if (d == board && d == skins - 1) ++checked_wrap;
        SCOPED_TRACE(seed);
        EXPECT_EQ(player().avatar->sprite, pal.avatars[std::size_t(board)]);
        EXPECT_EQ(player().body->material, pal.skins[std::size_t(board)]);
        EXPECT_EQ(enemy().avatar->sprite, pal.avatars[std::size_t(expected)]);
        EXPECT_EQ(enemy().body->material, pal.skins[std::size_t(expected)]);
    }
    // Without this the loop could pass even if no seed had drawn the last skin, leaving the wrap
    // to 0 untested.
    EXPECT_GT(checked_wrap, 0) << "the last skin drawn for a player wearing it";
}

// Each seed is played twice: with the player in skin 2, where the enemy shows the skin its
// seed draws (a draw of 2 moves it to 3, never to 0), and then with a saved skin outside the
// list. A seed whose enemy wore skin 0 the first time must give it skin 1 the second time.
TEST_F(BattleTest, ASelectedSkinOutsideTheListWearsTheFirstAndTheEnemyAnother) {
    const auto& pal = content::track::palette();
    // Skins 2 and 3 must both exist. With just three skins a clash on 2 would wrap to 0 and look
    // like a seed that drew 0.
    ASSERT_GT(pal.avatars.size(), 3u);
    int drew_first = 0;
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        start_engine(seed);
        install();
        keys::CurrentBoard.set(2);
        load_battle();
        // Kept as a plain bool because the restart below destroys this scene and its fighters.
        const bool draws_first = enemy().avatar->sprite == pal.avatars[0];

        start_engine(seed);
        install();
        // Odd seeds try an index past the end and even seeds a negative one.
        keys::CurrentBoard.set(seed % 2 ? 42 : -1);
        load_battle();
        EXPECT_EQ(player().avatar->sprite, pal.avatars[0]);
        EXPECT_NE(enemy().avatar->sprite, pal.avatars[0]) << "both fighters in skin 0";
        if (draws_first) {
            ++drew_first;
            EXPECT_EQ(enemy().avatar->sprite, pal.avatars[1]) << "the next skin";
        }
    }
    EXPECT_GT(drew_first, 0) << "a seed whose draw is skin 0";
}

TEST_F(BattleTest, TheLargestSavedStageIsLabelledWithoutOverflow) {
    keys::Stage.set(INT32_MAX);
    TwerkController& b = load_battle();
    // The label shows the stage plus one, which here no longer fits in 32 bits, so the sum has to
    // be made in a wider type.
    EXPECT_EQ(b.levelText->text, "LEVEL 2147483648");
}

TEST_F(BattleTest, ADamagedWeightGivesAPowerWithinTheRules) {
    const float E = content::TwerkPowers()[0];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The weight is held between 0 and 1, and NaN counts as full weight. With E = 150, a weight of
    // 1.5 gives 120, 0.5 gives 60 and minus infinity gives 0.
    const std::pair<float, float> cases[] = {
        {nan, 0.8f * E}, {inf, 0.8f * E},  {-inf, 0.0f},     {1e38f, 0.8f * E},
        {-1e38f, 0.0f},  {1.5f, 0.8f * E}, {0.5f, 0.4f * E},
    };
    for (const auto& [fat, P] : cases) {
        start_engine();
        install();
        keys::FatValue.set(fat);
        load_battle();
        frames(1);
        SCOPED_TRACE(fat);
        EXPECT_FLOAT_EQ(player().exactTotalPower, P);
        // The text shows the power cut to a whole number, so the expected value goes through the
        // same cast.
        EXPECT_EQ(player().powerText->text, std::to_string(static_cast<long long>(P)));
    }
}

//------------------------------------------------------------------------------------------
// Battles
//------------------------------------------------------------------------------------------
TEST_F(BattleTest, UprightTapsWinInThreeBlows) {
    keys::Stage.set(4);
    keys::Level.set(4);
    TwerkController& b = load_battle();
    EXPECT_EQ(b.levelText->text, "LEVEL 5");
    const float E = enemy().exactTotalPower;  // 150: blows of trunc(75 / 7) × 7 = 70
    ASSERT_EQ(E, 150.0f);
    int blows = 0;
    // Three blows of 70 bring 150 down to 80, then 10, then below zero. The limit of five ends the
    // loop if the win never comes.
    while (!b.isWin && blows < 5) {
        ASSERT_TRUE(run_until([&] { return b.isOurTurn; }, 10.0f)) << "blow " << blows;
        // Aimed right before the touch, because the pointer keeps swinging while the enemy has its
        // turn.
        aim(0.0f);
        const int hits_before = hits_on(enemy());
        touch();
        ++blows;
        EXPECT_FALSE(b.isOurTurn);
        EXPECT_EQ(b.reducedPower, 70.0f);
        // The blow lands 0.65 s after the tap (39 frames; the touch took 2 of them).
        frames(36);
        // Now 38 frames after the tap, one short of the blow. The next touch runs two more frames,
        // so the hit falls inside it and the count must rise by exactly one.
        EXPECT_EQ(hits_on(enemy()), hits_before);
        touch();  // ignored: not the player's turn
        EXPECT_EQ(hits_on(enemy()), hits_before + 1);
        EXPECT_EQ(b.reducedPower, 70.0f);
        // Hit_Num tells the animator which reaction to play: 2 for the lethal blow, 1 for the
        // others.
        EXPECT_EQ(enemy().animator->get_int("Hit_Num"), b.isWin ? 2 : 1);
    }
    EXPECT_EQ(blows, 3);
    EXPECT_EQ(keys::TLevel.get(), 1);
    EXPECT_EQ(keys::Level.get(), 5);
    EXPECT_EQ(keys::Stage.get(), 5);
    EXPECT_GE(hits_on(player()), 2) << "the enemy had its turns in between";
    EXPECT_GT(player().totalPower, 0.0f);

    // The last blow landed about one frame ago, so this stops just short of 2 s after it and the
    // 0.2 s below goes past.
    run_for(1.9f);
    EXPECT_FALSE(shown("winScreen"));
    EXPECT_EQ(battle().confeiti->play_count(), 1);
    run_for(0.2f);
    EXPECT_TRUE(shown("winScreen"));
    EXPECT_TRUE(shown("mainScreen")) << "the reward meter";
    EXPECT_FALSE(shown("inGameScreen"));
    EXPECT_TRUE(shown("levelText"));
    EXPECT_EQ(battle().player->animator->fired_count("Win"), 1);
}

TEST_F(BattleTest, NoWeightLosesAtTheFirstEnemyBlowAndChangesNoKey) {
    keys::FatValue.set(0.0f);
    TwerkController& b = load_battle();
    // The pointer is not aimed, as any zone will do: even the best blow takes 70 of the enemy's
    // 150, so the enemy survives to strike.
    touch();
    ASSERT_TRUE(run_until([&] { return hits_on(player()) == 1; }, 5.0f));
    EXPECT_EQ(player().animator->get_int("Hit_Num"), 2) << "0 >= 0 is lethal";
    EXPECT_TRUE(b.isDeath);
    EXPECT_FALSE(shown("loseScreen"));
    run_for(1.5f + 2.0f + 0.05f);
    EXPECT_TRUE(shown("loseScreen"));
    EXPECT_TRUE(shown("mainScreen"));
    EXPECT_FALSE(shown("levelText"));
    EXPECT_FALSE(shown("winScreen"));
    EXPECT_EQ(enemy().animator->fired_count("Win"), 1);
    // Unset keys show that a loss writes nothing, which comparing values could not tell from
    // writing a default.
    for (auto key : {keys::TLevel, keys::Level, keys::Stage, keys::Cash})
        EXPECT_FALSE(key.has()) << key.name;

    // SKIP waits while the reward meter offers its choice; once the meter is gone, skipping
    // from the lose screen advances every level key once and returns to the runner.
    touch();  // taps after the end do nothing
    EXPECT_EQ(world().find("SkipLevel"), nullptr);
    world().find("mainScreen")->set_active(false);
    frames(1);
    engine::GameObject* skip = world().find("SkipLevel");
    ASSERT_NE(skip, nullptr);
    skip->get_component<engine::Button>()->click();
    // The scene changes during this frame. The fighters and the controller must not be touched
    // after it, so the checks below read just the scene index and the keys.
    frames(1);
    EXPECT_EQ(eng().scenes.active().index, kRunner);
    EXPECT_EQ(keys::TLevel.get(), 1);
    EXPECT_EQ(keys::Level.get(), 1);
    EXPECT_EQ(keys::Stage.get(), 1);
}

TEST_F(BattleTest, AHitEqualToTheRemainingPowerIsLethal) {
    TwerkController& b = load_battle();
    aim(0.0f);
    touch();
    // Set after the tap has fixed the blow and before it lands, so the two are equal at the hit. A
    // strict comparison in the battle would leave the enemy standing at zero.
    enemy().totalPower = b.reducedPower;  // exactly what the blow takes
    frames(40);
    EXPECT_TRUE(b.isWin);
    EXPECT_EQ(enemy().animator->get_int("Hit_Num"), 2);
    EXPECT_EQ(enemy().totalPower, 0.0f);
}

TEST_F(BattleTest, DecliningTheRewardAfterAWinReturnsToTheRunner) {
    TwerkController& b = load_battle();
    aim(0.0f);
    touch();
    // Any blow of at least 1 is now lethal, which brings the win at the first hit.
    enemy().totalPower = 1.0f;
    ASSERT_TRUE(run_until([&] { return shown("noThanksButton"); }, 8.0f));
    EXPECT_TRUE(b.isWin);
    engine::GameObject* no = world().find("MoThanks");
    ASSERT_NE(no, nullptr);
    no->get_component<engine::Button>()->click();
    frames(1);
    EXPECT_EQ(eng().scenes.active().index, kRunner);
    EXPECT_EQ(keys::Cash.get(), 500);
    EXPECT_EQ(keys::TLevel.get(), 1) << "advanced once, by the win";
    EXPECT_EQ(keys::Level.get(), 1);
}

//------------------------------------------------------------------------------------------
// How the battle reads: sizes of the face-off, the blows' numbers, the lens push
//------------------------------------------------------------------------------------------
TEST_F(BattleTest, TheFaceOffShowsThePowersAndEveryBlowItsNumberWithoutChangingTheTurn) {
    keys::FatValue.set(0.5f);  // the player at 0.4 of the enemy's power
    TwerkController& b = load_battle();
    // The height of the Body child is compared, since the fighter's own object carries the
    // position.
    auto size = [](TwerkCharacter& f) { return f.object().find_child("Body")->local_scale().y; };
    EXPECT_LT(size(player()), 0.85f * size(enemy())) << "the weaker body looks weaker";
    EXPECT_TRUE(shown("faceOff"));
    EXPECT_EQ(world().find("playerPower")->get_component<engine::Text>()->text,
              std::to_string(int(player().exactTotalPower)));
    EXPECT_EQ(world().find("enemyPower")->get_component<engine::Text>()->text,
              std::to_string(int(enemy().exactTotalPower)));
    run_for(2.0f);
    EXPECT_FALSE(shown("faceOff")) << "gone before long";

    engine::Camera& cam = *b.cam->get_component<engine::Camera>();
    // Taken before the tap, while the lens is at rest, as the value it must come back to exactly.
    const float fov = cam.field_of_view;
    aim(0.0f);
    touch();
    // Copied now because the controller's value may change once the turn passes on.
    const float blow = b.reducedPower;
    ASSERT_GT(blow, 0.0f);
    ASSERT_TRUE(run_until([&] { return hits_on(enemy()) == 1; }, 2.0f));
    frames(1);
    engine::GameObject* number = world().find("blowNumber");
    ASSERT_NE(number, nullptr);
    // The sign is the real minus character U+2212, not a hyphen, so a blow of 70 reads −70.
    EXPECT_EQ(number->get_component<engine::Text>()->text, "\u2212" + std::to_string(int(blow)));
    frames(3);
    EXPECT_LT(cam.field_of_view, fov) << "the lens pushes in";
    // By now the lens must be back at the very same value, so that repeated blows cannot make the
    // view drift.
    run_for(0.5f);
    EXPECT_FLOAT_EQ(cam.field_of_view, fov) << "and back";
    // The enemy's turn comes as it always did: its blow 1.5 … 2.5 s + 1.3 s after ours.
    EXPECT_TRUE(run_until([&] { return hits_on(player()) == 1; }, 4.0f));
}

}  // namespace
