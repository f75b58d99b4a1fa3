// The pieces along the track: edibles, breaking walls, see-through parts, and the scenery
// components (pendulum, environment choice, fixed rotation).
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/pendulum.h"
#include "runner/change_materials.h"
#include "runner/edible.h"
#include "runner/env_selection.h"
#include "runner/fix_rotation.h"
#include "runner/jumper.h"
#include "runner/obstacle.h"
#include "runner/runner_level_fixture.h"

namespace {

using testing_support::EngineTest;
using testing_support::kFinish;
using testing_support::RunnerLevelTest;

// These tests put edibles, walls and scenery parts into small scenes and check what each does to
// the character and to itself. The level tests go through run_into, which loads one stretch of
// ground followed by a finish, starts play and puts the finger down; the test then runs frames
// until an effect shows and reads weight, sounds, vibrations and objects. The scenery tests build
// their objects by hand on a bare engine, with no level or character. Distances and times are
// compared with small tolerances, because the state is only seen between frames.
class TrackPiecesTest : public RunnerLevelTest {
  protected:
    // A level with the given items on a ground piece, played with the finger held.
    void run_into(const std::string& items, float startWeight = 0.0f) {
        load_level(R"({"piece": "ground", "length": 100, "items": [)" + items + "]}, " + kFinish,
                   startWeight);
        play();
        hold();
    }
};

//------------------------------------------------------------------------------------------
// Edibles
//------------------------------------------------------------------------------------------
struct EdibleCase {
    const char* item;
    float start, after;
    // The clip that must play exactly once; the test also adds up both edible clips to 1, so the
    // other one has to stay silent.
    const char* sound;
};

class EdibleTest : public TrackPiecesTest, public ::testing::WithParamInterface<EdibleCase> {};

TEST_P(EdibleTest, EatingChangesWeightPlaysItsSoundAndHidesTheItemOnce) {
    const EdibleCase& c = GetParam();
    run_into(c.item, c.start);
    Edible* food = world().find_component<Edible>();
    ASSERT_NE(food, nullptr);
    engine::Ref<Edible> ref = food;
    auto* volume = food->get_component<engine::Collider>();
    const engine::Vec3 at = food->object().position();
    // Counted before the item is eaten, so the later check sees just the one buzz that eating
    // adds, whatever starting the run has caused.
    const std::size_t buzzes = eng().device.vibrations().size();

    ASSERT_TRUE(run_until([&] { return !ref->object().active_self(); }, 2.0f));
    EXPECT_FLOAT_EQ(player().fatValue, c.after);
    EXPECT_EQ(plays("ediblePlus") + plays("edibleMinus"), 1);
    EXPECT_EQ(plays(c.sound), 1);
    EXPECT_EQ(eng().device.vibrations().size(), buzzes + 1);
    EXPECT_FALSE(volume->enabled()) << "the character switches the volume off";

    // The effect rides with the character, made where the item was, 1.8 higher.
    engine::GameObject* fx = player().object().find_child("eatParticles");
    ASSERT_NE(fx, nullptr);
    // Compared with the position saved in `at` before the run.
    EXPECT_NEAR(fx->position().y, at.y + 1.8f, 1e-4f);
    run_for(2.1f);
    EXPECT_EQ(player().object().find_child("eatParticles"), nullptr) << "gone after its lifetime";
}

// The first item names no weight and adds 2.5. The second starts at 3 and takes 5, which would
// give -2, but the weight stops at 0. The third has weight 0: the character stays at 10, and the
// minus sound plays, so only a gain above zero gets the plus sound.
INSTANTIATE_TEST_SUITE_P(Values, EdibleTest,
                         ::testing::Values(EdibleCase{R"({"item": "food", "z": 3})", 0.0f, 2.5f,
                                                      "ediblePlus"},
                                           EdibleCase{R"({"item": "food", "z": 3, "weight": -5})",
                                                      3.0f, 0.0f, "edibleMinus"},
                                           EdibleCase{R"({"item": "food", "z": 3, "weight": 0})",
                                                      10.0f, 10.0f, "edibleMinus"}));

TEST_F(TrackPiecesTest, FoodAnimatesAndTakesItsPoseWhileAGateKeepsItsOwn) {
    run_into(R"({"item": "food", "z": 10, "pose": "up"},
                {"item": "food", "x": 2, "z": 10, "pose": "tilt"},
                {"item": "gate", "x": -2, "z": 12, "weight": 10})");
    frames(1);
    // The checks by index below rely on the items coming back in the order the level text lists
    // them: up, tilt, gate.
    std::vector<Edible*> items = world().find_components<Edible>();
    ASSERT_EQ(items.size(), 3u);
    for (Edible* e : items) {
        ASSERT_TRUE(e->parent2 && e->mainEdible);
        // The pivot lies three first-children below the item and the visible model is the pivot's
        // first child, so a change to the nesting of the built item breaks these links.
        EXPECT_EQ(e->parent2.get(), e->object().child(0)->child(0)->child(0));
        EXPECT_EQ(e->mainEdible.get(), e->parent2->child(0));
    }
    EXPECT_TRUE(items[0]->tweenAnimation->IsPlaying());
    // A turn of 270 degrees about x is the same as -90. The angle between the two rotations is
    // compared, not their components, since one turn can be written in more than one way.
    EXPECT_LT(engine::angle_between(items[0]->mainEdible->rotation(), engine::euler(270, 0, 0)),
              0.01f);
    EXPECT_LT(engine::angle_between(items[1]->mainEdible->rotation(), engine::euler(-45, 0, 0)),
              0.01f);
    EXPECT_TRUE(items[2]->isGate);
    EXPECT_FALSE(items[2]->tweenAnimation->IsPlaying());
    EXPECT_FLOAT_EQ(engine::angle_between(items[2]->mainEdible->rotation(), engine::kIdentity),
                    0.0f);
}

//------------------------------------------------------------------------------------------
// Obstacles
//------------------------------------------------------------------------------------------
TEST(ObstaclePieces, DistanceIsMeasuredToThePiecesFoot) {
    struct Case {
        engine::Vec3 body, piece;
        float d;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0.5f, 1}, std::sqrt(2.0f)},  // body at height 1, piece 1 ahead
        {{0, 0, 0}, {1.5f, 2.0f, 0}, 1.5f},          // the piece's height does not count
        {{2, 0, 5}, {-1, 1, 1}, 5.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Obstacle::PieceDistance(c.body, c.piece), c.d);
    EXPECT_LT(std::sqrt(2.0f), Obstacle().distance) << "that piece breaks with the default radius";
}

TEST_F(TrackPiecesTest, GlassWallCostsWeightLetsThroughAndBreaksOnlyNearPieces) {
    run_into(R"({"item": "wall", "kind": "glass", "z": 4})", 50.0f);
    Obstacle* wall = world().find_component<Obstacle>();
    ASSERT_NE(wall, nullptr);
    auto* volume = wall->get_component<engine::Collider>();
    ASSERT_TRUE(run_until([&] { return player().fatValue < 50.0f; }, 3.0f));
    // Taken in the frame where the weight drops from 50 to 40, as the start of the wait for the
    // glass to break.
    const double hit = eng().time.time;
    EXPECT_FLOAT_EQ(player().fatValue, 40.0f);
    EXPECT_FALSE(player().isCollided) << "a breaking wall lets the character run on at once";
    EXPECT_EQ(player().animator->fired_count("InWall"), 1);
    EXPECT_EQ(plays("hurdleSound"), 0);

    // 1 / speed seconds later (speed 4.2 at weight 40) the glass breaks.
    const double delay = 1.0 / player().movingSpeed;
    ASSERT_TRUE(run_until([&] { return plays("glassWall") == 1; }, 1.0f));
    EXPECT_NEAR(eng().time.time - hit, delay, 1.5 / 60.0);
    // The body's position must be read before any more frames run. The character keeps moving, and
    // a later position would sort the pieces into near and far differently from the wall.
    const engine::Vec3 b = body().position();
    int broken = 0, kept = 0;
    // Engine references rather than plain pointers, because broken pieces are destroyed before the
    // last count and a reference then tests false.
    std::vector<engine::ObjectRef> pieces;
    for (engine::GameObject* piece : wall->opaqueObject->children()) {
        pieces.emplace_back(piece);
        const bool near = Obstacle::PieceDistance(b, piece->position()) < wall->distance;
        // Only pieces inside the wall's radius get a body and a solid box; the others stay as they
        // were. The two counts below make sure that the wall has pieces of both kinds, so neither
        // branch passes unchecked.
        EXPECT_EQ(piece->get_component<engine::Rigidbody>() != nullptr, near);
        auto* box = piece->get_component<engine::BoxCollider>();
        EXPECT_EQ(box != nullptr, near);
        if (box) {
            EXPECT_FALSE(box->is_trigger);
        }
        (near ? broken : kept)++;
    }
    EXPECT_GT(broken, 0);
    EXPECT_GT(kept, 0);
    EXPECT_TRUE(volume->enabled()) << "an obstacle's volume is never switched off";

    run_for(5.05f);
    int left = 0;
    for (auto& p : pieces) left += bool(p);
    EXPECT_EQ(left, kept) << "broken pieces vanish 5 s later";
}

TEST_F(TrackPiecesTest, PassingAWallTurnsItSeeThrough) {
    run_into(R"({"item": "wall", "kind": "stone", "z": 4})");
    Obstacle* wall = world().find_component<Obstacle>();
    ASSERT_NE(wall, nullptr);
    frames(1);
    ASSERT_FALSE(wall->materials.empty());
    for (auto& m : wall->materials) EXPECT_FALSE(m->meshRenderer->material()->transparent);
    // The wall stands at 4, so at 7 the character is well past it and the swap of materials has
    // taken place.
    ASSERT_TRUE(run_until([&] { return z() > 7.0f; }, 4.0f));
    for (auto& m : wall->materials) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->meshRenderer->materials, m->mats);
        EXPECT_TRUE(m->meshRenderer->material()->transparent);
    }
    EXPECT_EQ(plays("brickWall"), 1);
}

TEST_F(TrackPiecesTest, OnlyTheStretchNearTheCharacterIsLive) {
    // Both items lie 2 to the side, out of the character's way. If the near one were eaten it
    // would switch off at about z = 4, and the distance check would fail.
    run_into(R"({"item": "food", "x": -2, "z": 4}, {"item": "food", "x": -2, "z": 90})");
    std::vector<Edible*> items;
    // The far item is already inactive, so the search walks down from the roots and asks for
    // inactive objects too.
    for (engine::GameObject* root : world().roots())
        for (Edible* e : root->get_components_in_children<Edible>(true)) items.push_back(e);
    ASSERT_EQ(items.size(), 2u);
    engine::GameObject& near = items[0]->object();
    engine::GameObject& far = items[1]->object();
    EXPECT_TRUE(near.active_self());
    EXPECT_FALSE(far.active_self()) << "90 ahead: off";
    // Each reaches its volume's half depth (0.5) and 4 more units either way.
    ASSERT_TRUE(run_until([&] { return !near.active_self(); }, 10.0f));
    // The item at 4 goes off when the character is 15 + 4.5 past it, at about z = 23.5. The one at
    // 90 comes on at 90 - 54.5 = 35.5, so it must still be off here.
    EXPECT_NEAR(z() - 4.0f, 15.0f + 4.5f, 0.1f) << "off 15 behind";
    EXPECT_FALSE(far.active_self());
    ASSERT_TRUE(run_until([&] { return far.active_self(); }, 10.0f));
    EXPECT_NEAR(90.0f - z(), 50.0f + 4.5f, 0.1f) << "on 50 ahead";
}

//------------------------------------------------------------------------------------------
// Scenery
//------------------------------------------------------------------------------------------
class SceneryTest : public EngineTest {};

TEST_F(SceneryTest, PendulumTurnsBackOncePastItsLimit) {
    engine::GameObject& o = world().create("swing");
    o.add_component<engine::Rigidbody2D>();
    auto& p = o.add_component<Pendulum>();
    p.moveSpeed = 90.0f;
    p.rightAngle = 0.5f;  // sin 30°: 60° of turn
    p.leftAngle = -0.5f;
    float widest = 0.0f;
    bool reversed = false;
    // The loop is bounded at 120 frames, two seconds, so a pendulum that never turns back fails
    // the test instead of hanging it.
    for (int i = 0; i < 120 && !reversed; ++i) {
        frames(1);
        widest = std::max(widest, o.rotation().z);
        reversed = p.rb2d->angular_velocity < 0.0f;
    }
    ASSERT_TRUE(reversed);
    EXPECT_GT(widest, 0.5f);
    // The z of a rotation about z is the sine of half the turn, so twice the arcsine gives the
    // angle back: 0.5 becomes 30 and then 60 degrees. The swing goes slightly past the limit
    // before it reverses, hence the 2 degrees of slack.
    EXPECT_NEAR(2.0f * std::asin(widest) * 180.0f / 3.14159265f, 60.0f, 2.0f);
    EXPECT_FALSE(p.movingClockwise);
}

TEST_F(SceneryTest, EnvironmentChoiceShowsOneAndFixedRotationHoldsItsWorldTurn) {
    engine::GameObject* envs[3];
    {
        engine::World::BuildScope build(world());
        engine::GameObject& root = world().create("Environment");
        auto& choice = root.add_component<EnvSelection>();
        for (auto*& e : envs) {
            e = &world().create("env", &root);
            choice.envs.emplace_back(e);
        }
    }
    // Which of the three is shown does not matter, only that exactly one is. No frame has run
    // since the scope closed, so the choice must be made by then.
    int shown = 0;
    for (auto* e : envs) shown += e->active_self();
    EXPECT_EQ(shown, 1);

    engine::GameObject& parent = world().create("parent");
    engine::GameObject& kept = world().create("kept", &parent);
    kept.set_local_rotation(engine::euler(0, 30, 0));
    kept.add_component<FixRotation>();
    const engine::Quat before = kept.rotation();
    // Without the component the child would follow its parent's 40 degrees; after one frame its
    // world turn has to be the one saved before.
    parent.set_rotation(engine::euler(0, 0, 40));
    frames(1);
    EXPECT_LT(engine::angle_between(kept.rotation(), before), 1e-3f);
}

TEST_F(SceneryTest, JumpPadSprings) {
    engine::GameObject& pad = world().create("jumper");
    auto& jumper = pad.add_component<Jumper>();
    jumper.animator = pad.add_component<engine::Animator>();
    jumper.JumpAnimation();
    EXPECT_EQ(jumper.animator->fired_count("Jump"), 1);
}

}  // namespace
