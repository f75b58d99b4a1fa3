// The merge board on its real scene: the opening, the saved army (also damaged), the enemy
// army, buying and its refusals, the finger's drops and the tutorial.
#include <gtest/gtest.h>

#include <set>

#include "economy/pendulum_merge.h"
#include "merge/cell_highlight.h"
#include "merge_fixture.h"
#include "monetization/analytics_manager.h"
#include "support/data_tuning.h"

namespace {

using testing_support::MergeTest;

//------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------
TEST_F(MergeTest, TheLargestSavedStageIsLabelledWithoutOverflow) {
    // The label shows the saved stage plus one, so the largest 32-bit value, 2147483647, must come
    // out as 2147483648. That sum needs a type wider than 32 bits; in 32 bits it would overflow.
    keys::Stage.set(INT32_MAX);
    LevelControl& board = load(false);
    EXPECT_EQ(board.lvlText->text, "Level 2147483648");
}

TEST_F(MergeTest, FirstVisitStartsWithOneStarterAndPlacesTheEnemiesOneByOne) {
    // Stages are saved from 0 and shown from 1, so a saved 5 reads "Level 6" below.
    keys::Stage.set(5);
    keys::Cash.set(100);  // enough for the tutorial's purchase
    LevelControl& board = load(false);
    EXPECT_EQ(board.HeroUnits().size(), 1u);
    ASSERT_NE(unit(2, 2), nullptr);
    EXPECT_EQ(unit(2, 2)->object().name(), "Tumbo_2");
    EXPECT_EQ(keys::StageMerge.get(), 1);
    EXPECT_EQ(board.lvlText->text, "Level 6");
    const auto& cam = world().main_camera()->object();
    EXPECT_NEAR(cam.position().y, 16.5f, 1e-4f);
    EXPECT_NEAR(cam.position().z, -14.1f, 1e-4f);
    EXPECT_TRUE(shown("canvas"));
    EXPECT_FALSE(shown("levelCompleteScreen"));
    EXPECT_FALSE(shown("AutoMergingShow"));
    EXPECT_FALSE(shown("playerBar"));
    // Tutorial step 1: only buy button 1 and its hint.
    EXPECT_TRUE(shown("tutObject1"));
    EXPECT_TRUE(shown("GenerateBasicCube"));
    EXPECT_FALSE(shown("GenerateBasicCube2"));
    EXPECT_FALSE(shown("StartFighting"));
    EXPECT_FALSE(shown("Restart"));

    // "LevelMerge" 0 has one enemy; a longer army arrives one unit every 0.05 … 0.1 s.
    ASSERT_TRUE(run_until([&] { return !board.placingEnemies(); }, 1.0f));
    EXPECT_EQ(board.EnemyUnits().size(), 1u);
    keys::LevelMerge.set(12);  // five enemies
    board.StartMergerGame(false);
    std::vector<int> counts;
    // Each count is taken before its frame runs, so the first entry is the state straight after
    // StartMergerGame. Five enemies need four pauses of at most about 6 frames, 24 in all, so 40
    // frames are enough to see the last one arrive.
    for (int i = 0; i < 40; ++i) {
        counts.push_back(int(board.EnemyUnits().size()));
        frames(1);
    }
    EXPECT_EQ(counts.front(), 1) << "the first at once";
    EXPECT_EQ(counts.back(), 5);
    // The number of frames in which exactly two enemies stood is the length of one pause. The
    // upper bound of 7 leaves one frame of slack over the longest pause.
    EXPECT_GE(std::count(counts.begin(), counts.end(), 2), 3) << "then a pause of 3 to 6 frames";
    EXPECT_LE(std::count(counts.begin(), counts.end(), 2), 7);
}

TEST_F(MergeTest, BossPicturesAndBarFollowTheMergeLevel) {
    // Level 0 has picture 0 to itself. After that each picture lasts three levels: the rows follow
    // picture (level - 1) / 3 + 1 and a bar of (level - 1) % 3 thirds. Level 63 gives 62 / 3 + 1 =
    // 21 and 2/3. Level 500 gives 167, which wraps over the 22 pictures 1 to 22 as 166 % 22 + 1 =
    // 13, with the bar at 1/3.
    struct Case {
        int level;
        const char *current, *next;
        float fill;
    } cases[] = {{0, "BossAvatar_Rose_0", "BossAvatar_Brown_1", 0.0f},
                 {4, "BossAvatar_Violet_2", "BossAvatar_Black_3", 0.0f},
                 {3, "BossAvatar_Brown_1", "BossAvatar_Violet_2", 2 / 3.0f},
                 {63, "BossAvatar_Black_21", "BossAvatar_Gold_22", 2 / 3.0f},
                 // past the pictures they start over from picture 1; past the table the
                 // last army
                 {64, "BossAvatar_Gold_22", "BossAvatar_Brown_1", 0.0f},
                 {500, "BossAvatar_Brown_13", "BossAvatar_Violet_14", 1 / 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        keys::LevelMerge.set(c.level);
        // The log is emptied for each case, so the count below belongs to this level alone.
        engine::clear_log_lines();
        LevelControl& board = load();
        EXPECT_EQ(board.currentEnemyImg->sprite, c.current);
        EXPECT_EQ(board.nextEnemyImg->sprite, c.next);
        EXPECT_NEAR(board.curNextEnemyBar->fill_amount(), c.fill, 1e-5f);
        auto reports = [] {
            int n = 0;
            for (const auto& l : engine::reported_lines())
                n += l.find("boss pictures; they start over from picture 1") != std::string::npos;
            return n;
        };
        // Level 64 is the first to report: it shows picture 22 itself, but its next picture would
        // be 23 and wraps to 1.
        EXPECT_EQ(reports(), c.level >= 64 ? 1 : 0);
        // Building the board again at the same level must not repeat the report.
        board.StartMergerGame(false);
        wait_for_enemies();
        EXPECT_EQ(reports(), c.level >= 64 ? 1 : 0) << "said once";
    }
    // The loop ends on level 500, far past the table, so the board must now hold the army of the
    // table's last record.
    EXPECT_EQ(lc().EnemyUnits().size(), lc().levels.back().Enemies.size());
}

// Needs no engine or scene: it reads the content tables directly. An army's strength is taken as
// the sum of its enemies' hit points, so many weak units can equal a few strong ones.
TEST(MergeContent, TemplatesFollowTheLadderAndEveryArmyFitsTheEnemyBoard) {
    const auto armies = content::MergeArmies();
    ASSERT_GE(armies.size(), 40u) << "a long career";
    long previous = 0;
    for (std::size_t L = 0; L < armies.size(); ++L) {
        const auto& enemies = armies[L].Enemies;
        ASSERT_FALSE(enemies.empty()) << L;
        EXPECT_LE(enemies.size(),
                  std::size_t(content::merge_board::kEnemyRows * content::merge_board::kEnemyCells))
            << L;
        long total = 0;
        for (const auto& e : enemies) {
            ASSERT_TRUE(e);
            const auto& list = content::EnemyTemplates();
            // The enemy's position in the template list is its rung on the ladder, and the hit
            // points are looked up by that index.
            const auto k = std::find(list.begin(), list.end(), e) - list.begin();
            total += content::EnemyHitPoints(int(k));
        }
        // Equal totals are allowed; only a drop from one level to the next fails.
        EXPECT_GE(total, previous) << "armies never get weaker, level " << L;
        previous = total;
    }
}

TEST_F(MergeTest, SavedArmyComesBackCellByCellAndBadValuesLeaveTheirCellsEmpty) {
    // A cell stores the index of a unit template, not its power. Index k stands for power 2 << k,
    // so 3 is 16 and 10, the last one, is 2048. Hence 57 lies past the ladder and -4 before it.
    keys::ArmyCell(0, 0).set(3);
    keys::ArmyCell(1, 3).set(10);
    keys::ArmyCell(3, 1).set(57);  // no such unit
    keys::ArmyCell(2, 2).set(-4);
    keys::ArmyCell2(0, 1).set(1);  // lab 2's army stays where it is
    engine::clear_log_lines();
    load();
    // The picture reads row 0 to row 3, split by bars, with a dot for an empty cell. The two good
    // units stay in their own cells although other cells are bad.
    EXPECT_EQ(cells(), "16 . . .|. . . 2048|. . . .|. . . .");
    // The expected line counts 1 and a report about any other cell counts 10, so a total of 1
    // proves one report and no second. Cell (2, 2) is met before (3, 1), so the -4 is the value
    // reported and not the 57.
    int reports = 0;
    for (const auto& l : engine::reported_lines())
        reports += l.find("saved army cell 2_2_ holds -4") != std::string::npos ? 1
                   : l.find("saved army cell") != std::string::npos             ? 10
                                                                                : 0;
    EXPECT_EQ(reports, 1) << "reported once, the first bad cell";

    lc().StartMergerGame(true);
    // The argument true selects lab 2, whose army has its own set of keys. Only the unit saved
    // there appears, and none of lab 1's.
    EXPECT_EQ(cells(), ". 4 . .|. . . .|. . . .|. . . .");
    EXPECT_EQ(unit(0, 1)->object().name(), "TumboLab2_4");
}

TEST_F(MergeTest, AnArmyOfOnlyBadValuesGetsTheStarterAndLevelsOutOfRangeAreClamped) {
    // 11 is one past the last template index, 10, and -1 is one before the first, so both edges of
    // the range are tried. With no usable cell left, the army counts as empty and the starter is
    // placed in (2, 2).
    keys::ArmyCell(0, 0).set(11);
    keys::ArmyCell(0, 1).set(-1);
    keys::LevelMerge.set(-9);
    load();
    EXPECT_EQ(cells(), ". . . .|. . . .|. . 2 .|. . . .");
    EXPECT_EQ(lc().HeroUnits().size(), 1u);
    EXPECT_NE(unit(2, 2), nullptr);
    EXPECT_EQ(lc().currentEnemyImg->sprite, "BossAvatar_Rose_0");
    // Level -9 is played as level 0, so the enemies come from the first record.
    EXPECT_EQ(lc().EnemyUnits().size(), lc().levels.front().Enemies.size());
    int reports = 0;
    for (const auto& l : engine::reported_lines())
        reports +=
            l.find("\"LevelMerge\" is -9, below 0; merge level 0 is played") != std::string::npos;
    EXPECT_EQ(reports, 1);

    // No army records and no boss pictures: nothing is placed, nothing breaks.
    lc().levels.clear();
    lc().enemyImgs.clear();
    lc().StartMergerGame(false);
    frames(30);
    EXPECT_TRUE(lc().EnemyUnits().empty());
    // An empty enemy side must neither start a fight nor, in the frames that follow, be taken for
    // a beaten one; isWin is therefore read only after two more frames.
    lc().StartFighting();
    EXPECT_FALSE(lc().isFight) << "no enemy: no fight";
    EXPECT_TRUE(logged("the fight needs a unit on each side"));
    frames(2);
    EXPECT_FALSE(lc().isWin);
}

TEST_F(MergeTest, EnemyPlacementStopsWhenTheBoardIsFullAndWhenTheBoardIsBuiltAgain) {
    LevelControl& board = load(false);
    // Twenty units are four more than the 16 cells of the enemy board. The surplus is dropped with
    // a log line, and the placing must still come to an end.
    Levels big;
    for (int i = 0; i < 20; ++i) big.Enemies.push_back(content::EnemyTemplates()[0]);
    board.levels = {big};
    board.StartMergerGame(false);
    ASSERT_TRUE(run_until([&] { return !board.placingEnemies(); }, 5.0f));
    EXPECT_EQ(board.EnemyUnits().size(), 16u);
    EXPECT_TRUE(logged("the enemy board is full"));

    board.StartMergerGame(false);
    // After three frames the first routine is far from done: 16 units need 15 pauses of at least
    // 0.05 s. The rebuild therefore interrupts it midway, and the count must still end at exactly
    // one full board.
    frames(3);
    board.StartMergerGame(false);  // the first placing routine stops here
    ASSERT_TRUE(run_until([&] { return !board.placingEnemies(); }, 5.0f));
    EXPECT_EQ(board.EnemyUnits().size(), 16u);
}

//------------------------------------------------------------------------------------------
// Buying
//------------------------------------------------------------------------------------------
TEST_F(MergeTest, BuyButtonsLooksAndPurchases) {
    tutorial_done();
    // Button 1 costs 100 and button 2 costs 190, so 150 pays for the first only. The balance then
    // runs 150, 340 after the ad, 150 after button 2 and 50 after button 1.
    keys::Cash.set(150);
    LevelControl& board = load();
    frames(1);
    EXPECT_EQ(board.inventoryText->text, "100");
    EXPECT_EQ(board.level1Btn->sprite, board.level1);
    EXPECT_EQ(board.level2Btn->sprite, board.level2Ad);
    EXPECT_EQ(board.inventoryText2->text, "");

    tap("GenerateBasicCube2");
    EXPECT_TRUE(logged("No Inventory 2"));
    EXPECT_EQ(AnalyticsManager::PlacementName, "NoInventory2");
    EXPECT_EQ(keys::Cash.get(), 150);
    grant_reward();
    EXPECT_EQ(keys::Cash.get(), 340) << "the ad adds 190, it buys nothing";
    EXPECT_EQ(board.HeroUnits().size(), 1u);

    tap("GenerateBasicCube2");
    EXPECT_EQ(keys::Cash.get(), 150);
    // Each purchase also writes the new balance to the stock key of the button used: 150 here for
    // button 2, 50 below for button 1.
    EXPECT_EQ(keys::Inventory2.get(), 150);
    tap("GenerateBasicCube");
    EXPECT_EQ(keys::Cash.get(), 50);
    EXPECT_EQ(keys::Inventory.get(), 50);
    // The starter and the two purchases make three. Only button 2 gives a power-4 unit, hence the
    // single four counted below.
    EXPECT_EQ(board.HeroUnits().size(), 3u);
    int fours = 0;
    for (Power* p : board.HeroUnits()) fours += p->power == 4;
    EXPECT_EQ(fours, 1);
    frames(1);
    EXPECT_EQ(board.level1Btn->sprite, board.level1Ad);
    EXPECT_EQ(board.inventoryText->text, "");

    // The army is saved at once: what the cash bought survives a restart.
    start_engine();
    // The new engine starts without the scene, so it is registered again before loading. The saved
    // keys outlive the engine, and the army is rebuilt from them.
    eng().scenes.add(kMerge, "Merge", content::BuildMergeScene);
    load();
    EXPECT_EQ(lc().HeroUnits().size(), 3u);
}

TEST_F(MergeTest, RefusalsLogAndTakeNothing) {
    tutorial_done();
    keys::Cash.set(120);
    LevelControl& board = load();
    fill_board();
    AnalyticsManager::PlacementName = "";
    engine::clear_log_lines();
    board.GenerateBasicCube();
    // The whole log is compared, so "No Place" must be the only line. With cash enough and no free
    // cell, the press may not also complain about cash or offer an ad.
    EXPECT_EQ(engine::log_lines(), std::vector<std::string>{"No Place"});
    EXPECT_EQ(keys::Cash.get(), 120);
    EXPECT_EQ(AnalyticsManager::PlacementName, "") << "no ad offered";

    keys::Cash.set(40);
    engine::clear_log_lines();
    board.GenerateBasicCube();
    // Now both reasons hold, 40 being below the price of 100 and the board still full. The missing
    // cash is logged first and, unlike above, the ad placement is set.
    EXPECT_EQ(engine::log_lines().front(), "No Inventory");
    EXPECT_TRUE(logged("No Place"));
    EXPECT_EQ(AnalyticsManager::PlacementName, "NoInventory");

    // Lab 2: stocks, no ads; a negative stock is empty.
    keys::Inventory3.set(-2);
    keys::Inventory4.set(1);
    board.StartMergerGame(true);
    frames(1);
    EXPECT_EQ(board.level12Btn->sprite, board.level12Ad);
    EXPECT_EQ(board.inventoryText4->text, "x 1");
    engine::clear_log_lines();
    // This button draws on Inventory3, which holds -2 and must count as empty. The next one draws
    // on Inventory4 and uses up its single unit.
    board.GenerateBasicCube12();
    EXPECT_EQ(engine::log_lines(), std::vector<std::string>{"No Inventory 3"});
    board.GenerateBasicCube13();
    EXPECT_EQ(keys::Inventory4.get(), 0);
    EXPECT_EQ(board.HeroUnits().size(), 2u);
    EXPECT_EQ(board.HeroUnits()[0]->isLab2, true);
    board.StartFighting();
    // The stock is raised first so that an empty one cannot be the reason for the refusal; only
    // the running fight can.
    board.Inventory4 = 5;
    board.GenerateBasicCube13();
    EXPECT_EQ(board.HeroUnits().size(), 2u) << "nothing is bought during the fight";
}

TEST_F(MergeTest, TutorialPurchaseGoesToItsCellOnlyWhileThatCellIsFree) {
    // The two loops below press the button at most 18 times, 1800 in cash, so money never stops
    // them. What varies is the draw.
    keys::Cash.set(10000);
    LevelControl& board = load();
    // Buy until one is placed by a draw of 1: it stands in (0, 2) and ends step 1.
    for (int i = 0; i < 10 && keys::Tut1.get() != 1; ++i) board.GenerateBasicCube();
    ASSERT_EQ(keys::Tut1.get(), 1);
    EXPECT_NE(unit(0, 2), nullptr);

    // Taken: the next tutorial draw keeps its own cell, and no two units share a cell.
    keys::Tut1.set(0);
    // With "Tut1" back at 0 and (0, 2) occupied, a tutorial draw would again aim at that cell. The
    // loop gives it up to eight chances and stops early once the board is full.
    for (int i = 0; i < 8 && board.isPlaceAvailable(); ++i) board.GenerateBasicCube();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(board.HeroCell(r, c)->child_count(), 1u) << r << "," << c;
}

//------------------------------------------------------------------------------------------
// The finger
//------------------------------------------------------------------------------------------
TEST_F(MergeTest, DropsMergeMoveOrSendBack) {
    tutorial_done();
    LevelControl& board = load();
    clear_board();
    // The arguments are row, column and template index, so the board starts with two 2s, one 4 and
    // two 2048s.
    put(0, 0, 0);
    put(0, 1, 0);
    put(1, 0, 1);
    put(3, 0, 10);
    put(3, 1, 10);

    drag_cells(0, 0, 0, 1);  // merge: the new unit stands in the target cell
    EXPECT_EQ(cells(), ". 4 . .|4 . . .|. . . .|2048 2048 . .");
    EXPECT_EQ(keys::ArmyCell(0, 1).get(), 1) << "saved at once";
    // 100 is the value saved for a cell that has been emptied. It lies outside the template
    // indices 0 to 10, so it cannot be confused with a unit; 0 would mean a power-2 unit.
    EXPECT_EQ(keys::ArmyCell(0, 0).get(), 100);

    drag_cells(1, 0, 0, 1);  // 4 on 4: an 8
    EXPECT_EQ(cells(), ". 8 . .|. . . .|. . . .|2048 2048 . .");

    // 2048 is the top of the ladder and has no next template, so there is nothing to merge into
    // and the dragged unit goes back to its cell.
    drag_cells(3, 0, 3, 1);  // two 2048 never merge
    EXPECT_EQ(cells(), ". 8 . .|. . . .|. . . .|2048 2048 . .");
    EXPECT_NEAR(unit(3, 0)->object().position().z, board.HeroCell(3, 0)->position().z, 1e-4f);

    drag_cells(0, 1, 2, 3);  // into an empty cell
    EXPECT_EQ(cells(), ". . . .|. . . .|. . . 8|2048 2048 . .");
    EXPECT_EQ(keys::ArmyCell(2, 3).get(), 2);

    const engine::Vec3 before = unit(2, 3)->object().position();
    // The release point lies outside the grid. The position is compared as well as the cell,
    // because a unit could keep its cell as parent and still hang where the finger left it.
    drag(cell_point(2, 3), {270, 60});  // off the board: back where it was
    EXPECT_EQ(cells(), ". . . .|. . . .|. . . 8|2048 2048 . .");
    EXPECT_NEAR(glm::length(unit(2, 3)->object().position() - before), 0.0f, 1e-4f);

    drag_cells(1, 1, 2, 3);  // a touch from an empty cell moves nothing
    EXPECT_EQ(cells(), ". . . .|. . . .|. . . 8|2048 2048 . .");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(board.HeroCell(r, c)->get_component<CellHighlight>()->shown());
}

TEST_F(MergeTest, TheHighlightFollowsTheFingerAndAButtonPressPicksNothing) {
    tutorial_done();
    LevelControl& board = load();
    auto lit = [&](int r, int c) {
        return board.HeroCell(r, c)->get_component<CellHighlight>()->shown();
    };
    // The press, the move and the release are fed one at a time, because the state to check exists
    // only while the finger is down.
    eng().input.feed_down(cell_point(2, 2));
    frames(1);
    EXPECT_TRUE(lit(2, 2));
    EXPECT_EQ(board.objectMain.get(), &unit(2, 2)->object());
    eng().input.feed_move(cell_point(1, 1));
    frames(1);
    EXPECT_FALSE(lit(2, 2));
    EXPECT_TRUE(lit(1, 1));
    board.StartMergerGame(false);  // clears the pick and every highlight
    EXPECT_FALSE(lit(1, 1));
    EXPECT_FALSE(board.objectMain);
    // The rebuild happened with the finger still down. Releasing it here makes the press on the
    // button further down a new one.
    eng().input.feed_up();
    frames(1);

    // A button over a unit: pressing it picks no unit behind it.
    clear_board();
    engine::GameObject* fight = world().find("StartFighting");
    auto* fightRect = fight->get_component<engine::RectTransform>();
    const engine::Vec2 over = cell_point(3, 1);
    // Moves the Fight button over cell (3, 1). Touch points run down from the top left of a 540 x
    // 960 screen, while the widget position counts x from the middle column, 270, and y up from
    // the bottom, so a point at y 700 becomes 260.
    fightRect->anchored_position = {over.x - 270.0f, 960.0f - over.y};
    const engine::Vec2 at =
        fight->get_component<engine::RectTransform>()->screen_rect(eng().ui.screen_size).center();
    const auto ray = engine::screen_point_to_ray(*world().main_camera(), at, eng().ui.screen_size);
    // The same ray a press would send, limited to the grid layer. Without a cell behind the button
    // the check that nothing is picked would pass for the wrong reason, so the hit is required and
    // a unit is then put into that very cell.
    const auto hit =
        eng().physics.raycast(world(), ray, engine::layer_mask(LevelControl::kGridLayer));
    ASSERT_TRUE(hit) << "the button lies over a cell";
    world().instantiate(*content::HeroTemplates(false)[0], &hit->collider->object());
    eng().input.feed_down(at);
    frames(1);
    EXPECT_FALSE(board.objectMain) << "the press is the button's";
    eng().input.feed_up();
    frames(1);
    EXPECT_TRUE(board.isFight) << "the Fight button itself does its job";
}

//------------------------------------------------------------------------------------------
// The tutorial
//------------------------------------------------------------------------------------------
TEST_F(MergeTest, TutorialBuyMergeFight) {
    // Enough for exactly three purchases at 100, the most the loop below makes.
    keys::Cash.set(300);
    LevelControl& board = load();
    // Step 1: no dragging yet.
    drag_cells(2, 2, 1, 1);
    EXPECT_NE(unit(2, 2), nullptr);
    for (int i = 0; i < 3 && keys::Tut1.get() != 1; ++i) tap("GenerateBasicCube");
    ASSERT_EQ(keys::Tut1.get(), 1);
    frames(1);
    EXPECT_FALSE(shown("tutObject1"));
    EXPECT_TRUE(shown("tutObject2"));
    EXPECT_FALSE(shown("GenerateBasicCube"));

    // Step 2: the unit bought into (0, 2) may not be the one dragged; the starter may.
    ASSERT_NE(unit(0, 2), nullptr);
    // Both units have power 2 and would merge outside the tutorial. The refusal therefore comes
    // from the step's rule about which unit may be dragged, not from the pair.
    drag_cells(0, 2, 2, 2);
    EXPECT_NE(unit(0, 2), nullptr);
    EXPECT_EQ(unit(2, 2)->power, 2) << "sent back";
    drag_cells(2, 2, 1, 3);
    EXPECT_NE(unit(2, 2), nullptr) << "no moves before the first merge";
    // Same pair, other direction: the starter onto the bought unit is the one drag this step
    // accepts. The result stands in the target cell and "Tut2" records the merge.
    drag_cells(2, 2, 0, 2);
    ASSERT_NE(unit(0, 2), nullptr);
    EXPECT_EQ(unit(0, 2)->power, 4);
    EXPECT_EQ(keys::Tut2.get(), 1);
    frames(1);
    EXPECT_TRUE(shown("tutObject3"));
    EXPECT_TRUE(shown("StartFighting"));
    EXPECT_TRUE(shown("MainPanel")) << "the first power-4 hero is a new character";
    close_popup();

    // Step 3: dragging refused until the fight.
    drag_cells(0, 2, 1, 1);
    EXPECT_NE(unit(0, 2), nullptr);
    tap("StartFighting");
    EXPECT_TRUE(board.isFight);
    EXPECT_EQ(keys::Tut3.get(), 1);
    frames(1);
    EXPECT_FALSE(shown("tutObject3"));
}

// The drag step shows its way: a hand moving from the starter in (2, 2) towards the bought
// fighter in (0, 2). A drag the step refuses (the bought fighter onto the starter) sends the
// unit back and shows the hint again, which hid while the finger held the unit.
TEST_F(MergeTest, TheDragStepShowsItsWayAndARefusedDragShowsTheHintAgain) {
    // With "Tut1" set and a power-2 unit saved in each of the two cells, the board opens directly
    // in step 2, with no purchase and no random draw.
    keys::Tut1.set(1);
    keys::ArmyCell(0, 2).set(0);
    keys::ArmyCell(2, 2).set(0);
    load();
    close_popup();
    frames(1);
    engine::GameObject* hand = world().find("dragPath")->find_child("hand");
    auto hand_shown = [&] { return hand->active_in_hierarchy(); };
    ASSERT_TRUE(shown("tutObject2"));
    ASSERT_TRUE(hand_shown());
    auto hand_at = [&] {
        auto* rect = hand->get_component<engine::RectTransform>();
        return rect->screen_rect(eng().ui.screen_size).center();
    };
    const engine::Vec2 starter = cell_point(2, 2), bought = cell_point(0, 2);
    const engine::Vec2 first = hand_at();
    EXPECT_LT(glm::distance(first, starter), 60.0f) << "it starts at the starter";
    // The hand is sampled twice, one second apart. It must come at least 100 pixels nearer to the
    // target, so a hand that stands still fails.
    run_for(1.0f);
    const engine::Vec2 later = hand_at();
    EXPECT_LT(glm::distance(later, bought), glm::distance(first, bought) - 100.0f)
        << "and moves towards the bought fighter";

    eng().input.feed_down(bought);
    frames(1);
    eng().input.feed_move(starter);
    frames(1);
    EXPECT_FALSE(shown("tutObject2")) << "the finger holds a unit";
    EXPECT_FALSE(hand_shown());
    eng().input.feed_up();
    frames(1);
    EXPECT_EQ(cells(), ". . 2 .|. . . .|. . 2 .|. . . .") << "sent back";
    EXPECT_TRUE(shown("tutObject2")) << "the hint again";
    // The hint is back after the release frame, while the hand is checked only after one more.
    frames(1);
    EXPECT_TRUE(hand_shown());

    drag_cells(2, 2, 0, 2);
    EXPECT_EQ(cells(), ". . 4 .|. . . .|. . . .|. . . .");
    frames(1);
    EXPECT_FALSE(hand_shown()) << "the step is done";
}

// Every unit on the boards shows its power under it, and the pop-up of a new character its
// power.
TEST_F(MergeTest, UnitsShowTheirPowerAndTheNewFighterPopupItsPower) {
    tutorial_done();
    load();
    clear_board();
    // Template 0 has power 2 and template 5 has power 64, which gives the two labels expected
    // below besides the enemies'.
    put(0, 0, 0);
    put(1, 3, 5);
    frames(1);
    // A multiset, because units of equal power each need a label of their own; a plain set would
    // hide a missing one.
    std::multiset<std::string> labels;
    // Only active children count, since the container may hold labels that are not in use.
    for (engine::GameObject* o : world().find_including_inactive("powerLabels")->children())
        if (o->active_self()) labels.insert(o->get_component<engine::Text>()->text);
    std::multiset<std::string> expected{"2", "64"};
    for (Power* e : lc().EnemyUnits()) expected.insert(std::to_string(e->power));
    EXPECT_EQ(labels, expected);

    put(2, 0, 1);  // the first power-4 hero: a new character
    frames(1);
    ASSERT_TRUE(shown("MainPanel"));
    EXPECT_EQ(world().find("powerLabel")->get_component<engine::Text>()->text, "POWER 4");
}

TEST_F(MergeTest, TutorialOffersTheFightWhenItsNextStepCannotSucceed) {
    // With only the starter and no cash, step 1 can neither buy nor go on, so the fight is offered
    // at once. Taking it sets "Tut3" although the earlier steps were never done.
    LevelControl& board = load();  // no cash at all
    frames(1);
    EXPECT_TRUE(board.tutorialFightOffered());
    EXPECT_TRUE(shown("StartFighting"));
    tap("StartFighting");
    EXPECT_TRUE(board.isFight);
    EXPECT_EQ(keys::Tut3.get(), 1);
    frames(1);
    EXPECT_FALSE(shown("tutObject1"));

    // Step 2 with nothing to merge: the way on is the fight again.
    start_engine();
    eng().scenes.add(kMerge, "Merge", content::BuildMergeScene);
    keys::Tut1.set(1);
    keys::Tut2.set(0);
    // The fight above set "Tut3" to 1 and the keys survive the new engine, so it must be reset, or
    // the tutorial would count as over.
    keys::Tut3.set(0);
    keys::ArmyCell(0, 0).set(0);
    // Index 0 is a power-2 unit and index 1 a power-4 one. Unequal powers do not merge, so the
    // step's drag cannot succeed.
    keys::ArmyCell(0, 1).set(1);
    load();
    frames(1);
    EXPECT_TRUE(shown("tutObject2"));
    EXPECT_TRUE(lc().tutorialFightOffered());
    EXPECT_TRUE(shown("StartFighting"));
}

// Step 1 with cash enough but not a free cell: every press is "No Place", so the way on is
// the fight. Taking it ends the tutorial for good: the next board has every button, and
// moves into empty cells and merges from the tutorial's cell (0, 2) are taken although the
// first merge ("Tut2") never happened.
TEST_F(MergeTest, AFullBoardInStepOneOffersTheFightAndTheEscapeOpensTheBoard) {
    // 500 covers the price, which leaves the full board as the only obstacle.
    keys::Cash.set(500);
    LevelControl& board = load();
    fill_board();
    close_popup();
    frames(1);
    EXPECT_TRUE(board.tutorialFightOffered());
    EXPECT_TRUE(shown("StartFighting"));
    engine::clear_log_lines();
    tap("GenerateBasicCube");
    EXPECT_TRUE(logged("No Place"));
    EXPECT_EQ(keys::Cash.get(), 500);
    tap("StartFighting");
    ASSERT_TRUE(board.isFight);
    // The escape leaves the first two steps unrecorded. From here on "Tut3" alone must tell the
    // board that the tutorial is over, which the rebuilt board below puts to the test.
    EXPECT_EQ(keys::Tut1.get(), 0);
    EXPECT_EQ(keys::Tut2.get(), 0);
    EXPECT_EQ(keys::Tut3.get(), 1);
    frames(1);
    for (const char* hint : {"tutObject1", "tutObject2", "tutObject3"})
        EXPECT_FALSE(shown(hint)) << hint;

    // The next visit's board, after the escape.
    board.StartMergerGame(false);
    wait_for_enemies();
    frames(1);
    for (const char* hint : {"tutObject1", "tutObject2", "tutObject3"})
        EXPECT_FALSE(shown(hint)) << hint;
    for (const char* button :
         {"GenerateBasicCube", "GenerateBasicCube2", "StartFighting", "Restart"})
        EXPECT_TRUE(shown(button)) << button;
    clear_board();
    put(0, 2, 0);
    put(1, 1, 0);
    put(3, 3, 1);
    close_popup();
    drag_cells(3, 3, 3, 0);
    EXPECT_EQ(cells(), ". . 2 .|. 2 . .|. . . .|4 . . .") << "a move into an empty cell";
    // Dragging away from (0, 2) is what step 2 refuses, so this merge shows that its rule no
    // longer applies.
    drag_cells(0, 2, 1, 1);
    EXPECT_EQ(cells(), ". . . .|. 4 . .|. . . .|4 . . .") << "a merge from (0, 2)";
}

}  // namespace

namespace {

using testing_support::MergeTest;

// Each template's power, hit points and next template follow the ladder, in both labs and
// for the enemies: a hero has 100 hit points per power, an enemy 50.
TEST_F(MergeTest, UnitTemplatesFollowTheLadder) {
    // The power at index k is 2 << k. Index 3 gives 16, and with it 1600 hit points for a hero and
    // 800 for an enemy.
    const int powers[11] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    const int hero_hp[11] = {200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400, 204800};
    const int enemy_hp[11] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400};
    load();
    // Kind 0 is the lab 1 heroes, 1 the lab 2 heroes and 2 the enemies.
    for (int kind = 0; kind < 3; ++kind) {
        const auto& list =
            kind == 2 ? content::EnemyTemplates() : content::HeroTemplates(kind == 1);
        ASSERT_EQ(list.size(), 11u);
        for (int k = 0; k < 11; ++k) {
            // The trace number holds both counters: 207 means enemy template 7.
            SCOPED_TRACE(kind * 100 + k);
            engine::GameObject& o = world().instantiate(*list[std::size_t(k)]);
            Power* p = o.get_component<Power>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->power, powers[k]);
            EXPECT_EQ(p->isTumbo, kind != 2);
            EXPECT_EQ(p->isLab2, kind == 1);
            EXPECT_EQ(p->xpPower, kind == 2 ? enemy_hp[k] : hero_hp[k]);
            // Each template points to the next one in its own list, so a merge stays within its
            // lab. The last has none, which is what ends the ladder at 2048.
            EXPECT_EQ(p->nextCube, k < 10 ? list[std::size_t(k + 1)] : nullptr);
            world().destroy_immediate(o);
        }
    }
}

}  // namespace
