// The level director on the real runner scene: which level resource is built and labelled,
// the wrap from 30 to 12, tap to play, the rebuild operations and damaged saves.
#include "runner/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/game_event.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "runner/runner_scene_fixture.h"
#include "runner/ui_manager.h"

namespace {

using testing_support::RunnerSceneTest;

// Tests set the saved keys, load the runner scene and then call the director directly, reading the
// outcome from the built level's name, the label and the shown screens. Level and Stage are
// zero-based: Level picks the resource, Stage gives the number on the label.
class GameManagerTest : public RunnerSceneTest {
  protected:
    // Asks for the instance on each call, so a test that loads the scene again gets the new
    // director and not a stale reference.
    GameManager& gm() { return GameManager::Instance(); }
    // Looks at the roots and one level below them, since the holder normally hangs under the
    // director's object. Children already marked as destroyed are not counted.
    int holders() {
        int n = 0;
        for (engine::GameObject* root : world().roots()) {
            if (root->name() == "GenerateLevels") ++n;
            for (engine::GameObject* c : root->children())
                if (c->name() == "GenerateLevels" && !c->destroyed()) ++n;
        }
        return n;
    }
};

TEST_F(GameManagerTest, FreshInstallBuildsTheFirstLevelOnTheStartScreen) {
    load_runner();
    EXPECT_EQ(built_level(), "Levels/Level 1");
    EXPECT_EQ(level_label(), "LEVEL 1");
    EXPECT_TRUE(shown("startScreen"));
    EXPECT_TRUE(shown("levelText"));
    for (const char* hidden : {"inGameScreen", "winScreen", "loseScreen", "ShopScreen"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(gm().isTap);

    // The level sits under the holder, the holder under the director's object.
    engine::GameObject* holder = gm().StageHolder.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "GenerateLevels");
    EXPECT_EQ(holder->parent(), &gm().object());
    EXPECT_EQ(gm().level->parent(), holder);

    // A sky texture from the list, and the banner asked for.
    const auto& sky = eng().render_settings.skybox;
    ASSERT_TRUE(sky);
    // Accepts whichever texture of the list was used, so the test does not depend on the choice.
    EXPECT_NE(std::find(gm().textures.begin(), gm().textures.end(), sky->main_texture),
              gm().textures.end());
    ASSERT_NE(AdsManager::Instance(), nullptr);
    EXPECT_TRUE(AdsManager::Instance()->BannerStatus);
}

TEST_F(GameManagerTest, LastLevelWrapsToThirteenWhileTheLabelCountsOn) {
    // 29 is the last valid zero-based level and stands for the resource "Level 30".
    keys::Level.set(29);
    keys::Stage.set(29);
    load_runner();
    EXPECT_EQ(built_level(), "Levels/Level 30");
    EXPECT_EQ(level_label(), "LEVEL 30");

    gm().AddProgressValue();  // what the rocket ending does before the win screen
    // Counting progress does not wrap: Level may stand at 30, one past the last level, until the
    // next build.
    EXPECT_EQ(keys::Level.get(), 30);
    EXPECT_EQ(keys::Stage.get(), 30);

    gm().NextLevel();
    // The build turns 30 into 12, which is the resource "Level 13". Stage is left at 30, so the
    // label goes on to 31.
    EXPECT_EQ(keys::Level.get(), 12);
    EXPECT_EQ(keys::Stage.get(), 30);
    EXPECT_EQ(built_level(), "Levels/Level 13");
    EXPECT_EQ(level_label(), "LEVEL 31");
    EXPECT_TRUE(engine::reported_lines().empty()) << "the designed wrap is not a damaged save";
}

TEST_F(GameManagerTest, TheLargestSavedStageIsLabelledWithoutOverflowAndStaysThere) {
    // Level is an ordinary value here, so only the handling of Stage is put to the test.
    keys::Level.set(3);
    keys::Stage.set(INT32_MAX);
    load_runner();
    // The label is Stage + 1, which no longer fits in 32 bits, so the sum has to be made in a
    // wider type.
    EXPECT_EQ(level_label(), "LEVEL 2147483648");
    gm().SkipLevel();
    EXPECT_EQ(keys::Stage.get(), INT32_MAX) << "a count stops at the limit";
    EXPECT_EQ(level_label(), "LEVEL 2147483648");
}

TEST_F(GameManagerTest, RebuildOperationsAndTheirProgress) {
    keys::Level.set(4);
    keys::Stage.set(4);
    load_runner();
    ASSERT_EQ(built_level(), "Levels/Level 5");

    gm().RestartGameAfterLose();  // a death saved nothing: the same level
    EXPECT_EQ(built_level(), "Levels/Level 5");
    EXPECT_EQ(level_label(), "LEVEL 5");

    // Skipping counts as progress: both keys go up by one before the rebuild.
    gm().SkipLevel();
    EXPECT_EQ(built_level(), "Levels/Level 6");
    EXPECT_EQ(level_label(), "LEVEL 6");
    EXPECT_EQ(keys::Level.get(), 5);
    EXPECT_EQ(keys::Stage.get(), 5);

    // The win raises both keys to 6; replaying takes them back to 5, so the same level and label
    // return.
    gm().AddProgressValue();     // won level 6
    gm().RestartGameAfterWin();  // play it again
    EXPECT_EQ(built_level(), "Levels/Level 6");
    EXPECT_EQ(level_label(), "LEVEL 6");
    EXPECT_EQ(keys::Level.get(), 5);

    // Every rebuild replaces the previous level: one holder, with one level in it.
    frames(1);
    EXPECT_EQ(holders(), 1);
    // Four builds have run by now: the load, the restart after a loss, the skip and the replay.
    // Old levels left in place would show up in this count.
    EXPECT_EQ(gm().StageHolder->child_count(), 1u);
    EXPECT_TRUE(shown("startScreen"));
}

TEST_F(GameManagerTest, FirstTapStartsPlayOnceUntilTheNextRebuild) {
    load_runner();
    tap("TapToPlay");
    EXPECT_TRUE(gm().isTap);
    EXPECT_TRUE(shown("inGameScreen"));
    EXPECT_FALSE(shown("startScreen"));
    EXPECT_TRUE(shown("levelText"));

    // A second tap changes nothing: the balance gauge the character showed stays.
    UIManager::Instance().balanceBar->set_active(true);
    gm().TapToPlay();
    EXPECT_TRUE(shown("balanceBar"));

    gm().RestartGameAfterLose();
    // The rebuild clears isTap, which is what lets the next tap start play again.
    EXPECT_FALSE(gm().isTap);
    EXPECT_TRUE(shown("startScreen"));
    tap("TapToPlay");
    EXPECT_TRUE(gm().isTap);
    EXPECT_FALSE(shown("balanceBar"));
}

TEST_F(GameManagerTest, CameraIsPutBackBeforeTheOldLevelGoes) {
    load_runner();
    engine::Camera* cam = world().main_camera();
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 start = cam->object().position();
    const float fov = cam->field_of_view;

    // The character takes the camera along (it rides on the level), moves and zooms it.
    cam->object().set_parent(gm().level.get());
    cam->object().set_local_position({3, 40, 7});
    cam->field_of_view = 90;
    gm().NextLevel();
    frames(1);

    // Fetched again, since the earlier pointer would be invalid if the camera had gone with the
    // level.
    cam = world().main_camera();
    ASSERT_NE(cam, nullptr) << "the camera was destroyed with the old level";
    EXPECT_EQ(cam->object().parent(), nullptr);
    EXPECT_NEAR(glm::distance(cam->object().position(), start), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->field_of_view, fov);
}

TEST_F(GameManagerTest, DamagedLevelIsWrappedIntoTheCycleAndReportedOnce) {
    // A level out of range is folded into the 18 levels from 12 to 29 as 12 + (saved - 12) mod 18,
    // with the remainder made non-negative. So 31 gives 19 mod 18 = 1, hence 13, and -1 gives -13
    // mod 18 = 5, hence 17. The table starts at 31 because 30 is the regular wrap. The last row
    // computes in long long, since subtracting 12 from the smallest int would overflow.
    struct Case {
        int saved, expected_level;  // expected zero-based "Level" after the build
    } cases[] = {{31, 13},
                 {47, 29},
                 {48, 12},
                 {-1, 17},
                 {-6, 12},
                 {1000000, 12 + (1000000 - 12) % 18},
                 {-2147483647 - 1, 12 + int(((-2147483648LL - 12) % 18 + 18) % 18)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Each case gets a fresh engine and an empty log, so the single report expected below can
        // only come from its own value.
        start_engine();
        install();
        engine::clear_log_lines();
        keys::Level.set(c.saved);
        keys::Stage.set(7);
        load_runner();
        EXPECT_EQ(keys::Level.get(), c.expected_level);
        EXPECT_EQ(built_level(), "Levels/Level " + std::to_string(c.expected_level + 1));
        // The repair touches Level alone: Stage 7 still gives label 8.
        EXPECT_EQ(level_label(), "LEVEL 8");
        const auto reports = engine::reported_lines();
        ASSERT_EQ(reports.size(), 1u);
        // The report has to name the damaged value as it was saved, not the repaired one.
        EXPECT_NE(reports[0].find(std::to_string(c.saved)), std::string::npos) << reports[0];

        gm().RestartGameAfterLose();  // the repaired value stays: nothing more to report
        EXPECT_EQ(engine::reported_lines().size(), 1u);
    }
}

TEST_F(GameManagerTest, MissingLevelFallsBackToTheFirstThenToAnEmptyLevel) {
    keys::Level.set(6);
    missing = {"Levels/Level 7"};
    load_runner();
    EXPECT_EQ(built_level(), "Levels/Level 1");
    // Stage was never set, so the label is 0 + 1. It would read the same without the fallback.
    EXPECT_EQ(level_label(), "LEVEL 1");

    missing = {"Levels/Level 7", "Levels/Level 1"};
    // The first part of the test loaded "Level 1", so without this the cached copy could be used
    // and the second fallback would not be reached.
    eng().resources.clear_cache();
    gm().RestartGameAfterLose();
    // With no resource left the director still makes a level object under the holder, so code that
    // uses `level` has something to work on.
    ASSERT_NE(gm().level.get(), nullptr);
    EXPECT_EQ(gm().level->parent(), gm().StageHolder.get());
    EXPECT_EQ(gm().level->child_count(), 0u);
    frames(2);  // and the scene keeps running
    EXPECT_TRUE(shown("startScreen"));
}

TEST_F(GameManagerTest, TestModeBuildsTheDummyWhateverTheKeysHold) {
    keys::Level.set(20);
    keys::Stage.set(40);
    load_runner();
    // Set after the load, so the first build is a normal one and NextLevel is the first to use the
    // dummy. The label is then the dummy's name followed by "Test", whatever Stage holds.
    gm().isTest = true;
    gm().levelDummy = std::make_shared<const engine::Prefab>(engine::Prefab{
        "Sandbox", [](engine::World& w) -> engine::GameObject& { return w.create("Sandbox"); }});
    gm().NextLevel();
    EXPECT_EQ(built_level(), "Sandbox");
    EXPECT_EQ(level_label(), "Sandbox Test");
}

TEST_F(GameManagerTest, FinishLineEventIsAnsweredWithALogLine) {
    load_runner();
    engine::set_log_enabled(true);  // the ad facade switches the log off outside debug mode
    engine::clear_log_lines();
    engine::GameObject& runner = world().create("Player");
    // The sender is a component, and the logged name is that of the object it sits on. An animator
    // will do, as the test needs no real character.
    auto& sender = runner.add_component<engine::Animator>();
    GameEvents::Get("FinishLineEvent")->Raise(&sender, "Simple Level");
    const auto lines = engine::log_lines();
    const std::string expected = "### : Response to Event : Simple Level : Send by : Player";
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(expected) != std::string::npos; }),
        lines.end());
    engine::set_log_enabled(false);
}

TEST_F(GameManagerTest, SecondVisitOfTheSceneFindsItsOwnDirector) {
    load_runner();
    eng().scenes.load(1);  // the battle and the merge fight come back this way
    frames(1);
    // Read only after the reload. The instance must be the director found in the current world,
    // not one kept from the first visit.
    GameManager* second = &gm();
    EXPECT_EQ(world().find_component<GameManager>(), second);
    EXPECT_EQ(second->object().name(), "GameManager");
    EXPECT_EQ(built_level(), "Levels/Level 1");
}

}  // namespace
