// A first session as the player sees it, in the real runner scene with small levels of its
// own, driven by scripted taps and drags: the hints come and go when they should, gates and
// food show their numbers, a solid wall's stun is shown for exactly as long as it lasts,
// and the win's dance leaves the rocket beside the dancer while coins fly to the counter.
#include <gtest/gtest.h>

#include <fstream>

#include "app/script.h"
#include "content/build_list.h"
#include "content/track_labels.h"
#include "content/track_palette.h"
#include "foundation/saved_keys.h"
#include "runner/game_manager.h"
#include "runner/player.h"
#include "support/script_test.h"

namespace {

using testing_support::ScriptTest;

// Runs the real runner scene on levels a test writes for itself. A test calls start with its
// pieces, queues taps and drags with play, then steps frames until the game reaches a state and
// checks which named objects are shown.
class FirstSession : public ScriptTest {
  protected:
    FirstSession() : ScriptTest("first.script") {}
    // Levels 1 and 2 are made of `pieces` (of a level file); the runner starts on level 1.
    void start(const std::string& pieces) {
        // The pieces land between the brackets of a JSON array, so callers pass objects separated
        // by commas, without brackets of their own. The files must exist before the scene loads.
        const auto data = save_dir() / "data";
        std::filesystem::create_directories(data / "Levels");
        for (const char* n : {"1", "2"})
            std::ofstream(data / "Levels" / ("Level " + std::string(n) + ".json"))
                << R"({"name": "Level )" << n << R"(", "pieces": [)" << pieces << "]}";
        content::RegisterBuildList(eng(), data);
        eng().scenes.load_now(world(), content::kRunnerScene);
    }
    // False both for a hidden object and for a name that isn't in the scene, so a renamed object
    // passes an EXPECT_FALSE unnoticed.
    bool shown(std::string_view name) {
        engine::GameObject* o = world().find_including_inactive(name);
        return o && o->active_in_hierarchy();
    }
    // The shown objects called `name`.
    std::vector<engine::GameObject*> all_shown(std::string_view name) {
        std::vector<engine::GameObject*> out, todo = world().roots();
        // The list grows while it is walked, breadth first. It needs an index because push_back
        // can invalidate iterators. A hidden object is skipped with everything under it.
        for (std::size_t i = 0; i < todo.size(); ++i) {
            if (!todo[i]->active_in_hierarchy()) continue;
            for (engine::GameObject* c : todo[i]->children()) todo.push_back(c);
            if (todo[i]->name() == name) out.push_back(todo[i]);
        }
        return out;
    }
    std::vector<std::string> texts_of(std::string_view name) {
        std::vector<std::string> out;
        for (engine::GameObject* o : all_shown(name))
            if (auto* t = o->get_component<engine::Text>()) out.push_back(t->text);
        return out;
    }
    // Looked up anew on each call and null while the scene has no player, hence the player() && in
    // some of the waits.
    Player* player() { return world().find_component<Player>(); }
    std::optional<app::ScriptPlayer> script_;
};

TEST_F(FirstSession, HintsNumbersAndTheStunOfAWallAreShownForAsLongAsTheyHold) {
    // The items stand in the order the test checks them: food at 4, a +10 gate at 10 and the wall
    // at 20.
    start(R"({"piece": "ground", "length": 40, "items": [
                 {"item": "food", "x": 0, "z": 4},
                 {"item": "gate", "x": 0, "z": 10, "weight": 10, "width": 3},
                 {"item": "wall", "kind": "solid", "x": 0, "z": 20}]},
             {"piece": "finish", "line": "Finish"})");
    // The finger goes down and stays still. Without a move the drag hint has no reason to leave
    // until the end of the test.
    play("at 0.5 tap TapToPlay\nafter 0.2 down 270 820\n");
    ASSERT_TRUE(run_until([&] { return shown("dragHint"); }, 2.0f));
    EXPECT_FALSE(shown("balanceHint"));
    // Comparing the whole list also proves that there is just one gate label.
    EXPECT_EQ(texts_of("gateLabel"), std::vector<std::string>{"+10"});
    const engine::Vec4 gate = content::track::palette().gatePlus->color;
    const engine::Vec4 label = all_shown("gateLabel")[0]->get_component<engine::Text>()->color;
    EXPECT_NEAR(label.x, gate.x, 0.05f) << "in the gate's own colour";
    EXPECT_NEAR(label.y, gate.y, 0.05f);
    EXPECT_NEAR(label.z, gate.z, 0.05f);

    ASSERT_TRUE(run_until([&] { return player()->fatValue > 0.0f; }, 5.0f));
    // The popup is looked for one frame after the weight changes.
    step();
    EXPECT_EQ(texts_of("pop"), std::vector<std::string>{"+2.5"});
    // The food's 2.5 and the gate's 10 make 12.5, which a float holds exactly.
    ASSERT_TRUE(run_until([&] { return player()->fatValue >= 12.5f; }, 5.0f));
    EXPECT_TRUE(texts_of("gateLabel").empty()) << "an eaten gate has no label";

    // The wall: dazed and "STUNNED!" from the hit until the character may move again.
    ASSERT_TRUE(run_until([&] { return player()->isCollided; }, 8.0f));
    int stunned_frames = 0;
    EXPECT_TRUE(shown("stunHint")) << "from the frame of the hit";
    EXPECT_TRUE(shown("dazedStars"));
    // The limit of 600 frames, ten seconds, makes a stun that never ends fail the test instead of
    // hanging it.
    while (player()->isCollided && stunned_frames < 600) {
        EXPECT_TRUE(shown("stunHint"));
        step();
        ++stunned_frames;
    }
    // Frames are counted at 60 a second, and one and a half frames of slack allow for the pause
    // starting or ending between two frames.
    EXPECT_NEAR(stunned_frames / 60.0f, Player::kStandAfterHit, 1.5f / 60.0f)
        << "the knock-back's pause keeps its length";
    step();
    EXPECT_FALSE(shown("stunHint"));
    EXPECT_FALSE(shown("dazedStars"));

    // The first drag ends the drag hint for good.
    EXPECT_TRUE(shown("dragHint"));
    play("after 0.1 move 300 820\nafter 0.1 move 320 820\n");
    // The condition is never true, so this simply runs 0.3 seconds, enough for both moves, which
    // are due after 0.1 and 0.2.
    run_until([] { return false; }, 0.3f);
    EXPECT_FALSE(shown("dragHint"));
}

TEST(WeightTexts, SignAndWholeNumbersAsThePlayerReadsThem) {
    // The minus is the typographic U+2212, not a hyphen. One decimal is kept unless it is zero,
    // and rounding comes first: 9.96 becomes 10.0 and reads "+10". Zero takes a plus.
    const std::pair<float, const char*> cases[] = {
        {2.5f, "+2.5"},       {10.0f, "+10"}, {-10.0f, "\u221210"}, {-5.0f, "\u22125"},
        {-2.5f, "\u22122.5"}, {0.0f, "+0"},   {15.0f, "+15"},       {9.96f, "+10"}};
    for (const auto& [change, text] : cases)
        EXPECT_EQ(content::weight_text(change), text) << change;
}

TEST_F(FirstSession, TheFirstBeamSaysDragToBalanceInsteadOfTheDragHint) {
    start(R"({"piece": "ground", "length": 4},
             {"piece": "pipe", "mode": 1, "length": 20},
             {"piece": "finish", "line": "Finish"})");
    // The finger is held without moving, so nothing corrects the balance and the fall awaited
    // below must come.
    play("at 0.5 tap TapToPlay\nafter 0.2 down 270 820\n");
    ASSERT_TRUE(run_until([&] { return player() && player()->isPipe_1; }, 5.0f));
    step();
    EXPECT_TRUE(shown("balanceHint"));
    EXPECT_TRUE(shown("balanceBar"));
    EXPECT_FALSE(shown("dragHint"));
    ASSERT_TRUE(run_until([&] { return player()->isDeath; }, 5.0f)) << "nobody balances";
    step();
    EXPECT_FALSE(shown("balanceHint"));
}

TEST_F(FirstSession, TheWinDancesBesideItsRocketAndTheRewardFliesIntoTheCounter) {
    start(R"({"piece": "ground", "length": 4}, {"piece": "finish", "line": "Finish"})");
    play(
        "at 0.5 tap TapToPlay\nafter 0.2 down 270 820\nwhen-shown noThanksButton\n"
        "after 0.2 tap MoThanks\n");
    ASSERT_TRUE(run_until([&] { return player() && player()->isFly; }, 5.0f));
    Player& p = *player();
    // A count of exactly one also fails the test if the dance is set off twice before the check.
    ASSERT_TRUE(run_until([&] { return p.animator->fired_count("Dance") == 1; }, 20.0f));
    run_for(0.6f);
    const engine::Vec3 rocket = p.myRocket->position(), body = p.child->position();
    // Only the distance along the ground counts, so height can't hide an overlap. An offset of 1
    // and 1 gives 1.41 and passes, while 1 and 0.5 gives 1.12 and fails.
    EXPECT_GT(glm::length(engine::Vec2(rocket.x - body.x, rocket.z - body.z)), 1.2f)
        << "the rocket stands beside the dancer, not inside it";
    EXPECT_GT(p.child->child(0)->local_position().y, 0.0f) << "hopping";

    // The money is saved in full while the coins are still in the air. They are only for show, so
    // the amount must be the same 500 after they land.
    ASSERT_TRUE(run_until([&] { return keys::Cash.get() == 500; }, 20.0f));
    step();
    EXPECT_GT(all_shown("flyingCoin").size(), 3u) << "coins fly into the counter";
    run_for(1.2f);
    EXPECT_TRUE(all_shown("flyingCoin").empty()) << "and land there";
    EXPECT_EQ(keys::Cash.get(), 500) << "the reward as it was";
}

}  // namespace
