// What the merge fight keeps: unlocks and their pop-up, the lab book, the result figure,
// the auto-merge, and the way back to the lab and onto a board again.
#include <gtest/gtest.h>

#include "merge/book.h"
#include "merge/lab_pad.h"
#include "merge/mutant_unlocked_popup_ui.h"
#include "merge_fixture.h"

namespace {

using testing_support::MergeTest;

// The power-2 hero is dragged onto the power-2 starter in cell 2,2. They merge into a power 4,
// whose key Tumbo(4, 1), power then lab, is set as the pop-up opens.
TEST_F(MergeTest, TheFirstHeroOfAPowerUnlocksItsCharacterAndOpensThePopup) {
    tutorial_done();
    LevelControl& board = load();
    EXPECT_FALSE(shown("MainPanel")) << "the lab-1 power-2 character needs no unlock";
    put(0, 0, 0);
    drag_cells(0, 0, 2, 2);
    EXPECT_EQ(keys::Tumbo(4, 1).get(), 1);
    EXPECT_TRUE(shown("MainPanel"));
    auto& popup = *board.newMutantUnlockedPOPUP;
    // The pop-up shows 100 times the power as hit points and 10 times as strength, so power 4
    // gives 400 and 40.
    EXPECT_EQ(popup.hearText->text, "400");
    EXPECT_EQ(popup.powerText->text, "40");
    EXPECT_EQ(popup.RenderImage->sprite, "Portrait_1");

    // Claim only asks for the ad. The pop-up stays and no cash is paid until grant_reward runs the
    // waiting reward.
    tap("Claim");
    EXPECT_TRUE(shown("MainPanel")) << "until the ad pays";
    grant_reward();
    EXPECT_FALSE(shown("MainPanel"));
    EXPECT_EQ(keys::Cash.get(), 100);

    put(1, 1, 1);  // a second power-4 hero: no pop-up
    EXPECT_FALSE(shown("MainPanel"));
}

TEST_F(MergeTest, ResultFigureAndBookShowTheUnlockedCharacters) {
    // Lab 1 gets powers 4 and 16, lab 2 only power 4. Lab 1's power 2 is open without a key, which
    // is why its best is chosen from indices 0, 1 and 3.
    for (int p : {4, 16}) keys::Tumbo(p, 1).set(1);
    keys::Tumbo(4, 2).set(1);
    LevelControl& board = load();
    board.ManageUICharacter(true);
    // Gives the highest index among the active figures, or -1 when none is active.
    auto figure_shown = [&] {
        int n = -1;
        for (std::size_t i = 0; i < board.UICharacters.size(); ++i)
            if (board.UICharacters[i]->active_self()) n = int(i);
        return n;
    };
    EXPECT_EQ(figure_shown(), 3) << "lab 1: the best of 0, 1 and 3";
    board.isLab2 = true;
    board.ManageUICharacter(true);
    // Lab 2's figures follow the 11 of lab 1, so its power 4, at ladder index 1, is figure 11 + 1
    // = 12.
    EXPECT_EQ(figure_shown(), 12);

    tap("OpenBook");
    ASSERT_TRUE(shown("Book"));
    Book& book = *world().find_component<Book>();
    // One card for each ladder power from 2 to 2048, which makes 11 a page.
    ASSERT_EQ(book.parent_1->child_count(), 11u);
    ASSERT_EQ(book.parent_2->child_count(), 11u);
    auto card = [](const engine::ObjectRef& page, int i) {
        return page->child(std::size_t(i))->get_component<MiniPOPUP>();
    };
    EXPECT_EQ(card(book.parent_1, 0)->hearText->text, "200");
    EXPECT_EQ(card(book.parent_1, 0)->powerText->text, "20");
    EXPECT_EQ(card(book.parent_1, 3)->hearText->text, "1600");
    EXPECT_EQ(card(book.parent_1, 2)->hearText->text, "?") << "power 8 still locked";
    EXPECT_EQ(card(book.parent_2, 1)->hearText->text, "400");
    // Lab 2's power 2 has no free unlock, unlike lab 1's, so without its key the card shows a
    // question mark.
    EXPECT_EQ(card(book.parent_2, 0)->powerText->text, "?");
    EXPECT_TRUE(shown("Lab1"));
    tap("OpenLab2");
    EXPECT_TRUE(shown("Lab2"));
    EXPECT_FALSE(shown("Lab1"));
    EXPECT_FLOAT_EQ(book.Lab1Btn->local_scale().x, 0.7f);
    // The book is closed while on lab 2's page and opened again. It must come back on lab 1's
    // page, and with 11 cards rather than 22.
    tap("CloseBook");
    tap("OpenBook");
    EXPECT_EQ(book.parent_1->child_count(), 11u) << "built afresh each time";
    EXPECT_TRUE(shown("Lab1"));
}

// The row 2 4 2 4 goes in two merges. The first 2 joins the other in cell 0,2 and makes a 4; then
// the 4 from cell 0,1 joins that one and makes an 8. The 4 in cell 0,3 is left without a partner,
// and 2048 is the top of the ladder, so those two stay.
TEST_F(MergeTest, AutoMergeMergesOnePairAPassAndRemembersOnePower) {
    tutorial_done();
    LevelControl& board = load();
    clear_board();
    put(0, 0, 0);
    put(0, 1, 1);
    put(0, 2, 0);
    put(0, 3, 1);
    put(1, 0, 10);
    put(1, 1, 10);
    close_popup();
    frames(1);
    EXPECT_TRUE(shown("AutoMerge")) << "offered while a pair can merge";
    tap("AutoMerge");
    EXPECT_TRUE(shown("AutoMergingShow"));
    EXPECT_FALSE(shown("AutoMerge"));
    ASSERT_TRUE(run_until([&] { return !board.isAutoMerge && board.n > 0; }, 30.0f));
    EXPECT_EQ(cells(), ". . 8 4|2048 2048 . .|. . . .|. . . .");
    EXPECT_EQ(board.n, 10);
    EXPECT_FALSE(shown("AutoMergingShow"));
    frames(1);
    EXPECT_FALSE(shown("AutoMerge")) << "the two 2048s are no pair";
    // Cell 0,2 holds the 8, saved as its ladder index 2.
    EXPECT_EQ(keys::ArmyCell(0, 2).get(), 2) << "each merge is saved";
}

TEST_F(MergeTest, AutoMergeEndsCleanlyWhenItsUnitsVanishOrTheFightStarts) {
    tutorial_done();
    LevelControl& board = load();
    clear_board();
    // The pair stands in opposite corners, so the slide is still under way after four frames.
    put(0, 0, 0);
    put(3, 3, 0);
    close_popup();
    board.AutoMerge();
    frames(4);  // the slide has begun
    // The sliding unit is still found in cell 0,0, because it stays that cell's child during the
    // slide. With it gone the auto-merge must end by itself and leave its partner as it was.
    world().destroy_immediate(unit(0, 0)->object());
    ASSERT_TRUE(run_until([&] { return !board.isAutoMerge; }, 2.0f));
    EXPECT_EQ(cells(), ". . . .|. . . .|. . . .|. . . 2");

    put(0, 0, 0);
    board.AutoMerge();
    frames(4);
    // StartFighting has to stop the auto-merge at once: the checks follow with no frame in
    // between. Both units must still be there unmerged, or one of them would be missing from the
    // fight.
    board.StartFighting();
    EXPECT_FALSE(board.isAutoMerge);
    EXPECT_TRUE(board.isFight);
    EXPECT_EQ(cells(), "2 . . .|. . . .|. . . .|. . . 2") << "the sliding unit is back in its cell";
}

// A second press in the auto-merge's first frame starts nothing more; and a running
// auto-merge, however it was started, is stopped by a board built again and by the way back
// to the lab: the pairs laid out afterwards stay unmerged.
TEST_F(MergeTest, AutoMergeRunsOnceAndABoardBuiltAgainOrTheLabStopsIt) {
    for (const bool lab : {false, true}) {
        SCOPED_TRACE(lab ? "back to the lab" : "board built again");
        tutorial_done();
        // Each pass loads the scene anew, so the second case does not inherit the first one's
        // board.
        LevelControl& board = load();
        clear_board();
        for (int c = 0; c < 4; ++c) put(0, c, 0);
        close_popup();
        // Counted before the presses, since other routines may already be running. Two presses may
        // add just one.
        const std::size_t before = engine::routines().count();
        board.AutoMerge();
        board.AutoMerge();  // the same frame: isAutoMerge is set only by the first pass
        EXPECT_EQ(engine::routines().count(), before + 1) << "one auto-merge";
        frames(2);
        if (lab) {
            board.Restart();
            // Lets the removal that Restart delays by 0.5 s finish before a new board is built.
            run_for(0.6f);
        }
        board.StartMergerGame(false);
        wait_for_enemies();
        EXPECT_FALSE(board.isAutoMerge);
        clear_board();
        // A fresh pair is the bait: an auto-merge still running would join the two within the 3 s
        // below.
        put(1, 0, 0);
        put(1, 1, 0);
        close_popup();
        run_for(3.0f);
        EXPECT_EQ(cells(), ". . . .|2 2 . .|. . . .|. . . .") << "nothing merges by itself";
        EXPECT_FALSE(shown("AutoMergingShow"));
    }
}

TEST_F(MergeTest, BackToTheLabSavesTheBoardAndItsPadsBuildABoardAgain) {
    tutorial_done();
    LevelControl& board = load();
    // Ladder 3 is power 16. With the starter in cell 2,2 the army saved is index 3 in one cell and
    // index 0 in the other.
    put(0, 0, 3);
    close_popup();
    tap("Restart");
    EXPECT_EQ(keys::ArmyCell(0, 0).get(), 3);
    EXPECT_EQ(keys::ArmyCell(2, 2).get(), 0);
    EXPECT_EQ(keys::FTBTLab.get(), 1);
    EXPECT_FALSE(shown("canvas"));
    // Going back to the lab sets both result flags together. Building the next board clears isWin
    // again.
    EXPECT_TRUE(board.isWin && board.isDeath);
    // The list of fighters is emptied at once, while the units themselves stand in their cells for
    // another 0.5 s.
    EXPECT_TRUE(board.tumbosPowers.empty());
    EXPECT_FALSE(board.HeroUnits().empty());
    run_for(0.55f);
    EXPECT_TRUE(board.HeroUnits().empty()) << "every unit goes 0.5 s later";
    EXPECT_TRUE(board.EnemyUnits().empty());
    EXPECT_TRUE(shown("labScreen"));
    EXPECT_TRUE(shown("padModel"));

    tap("Teleport1");  // lab 2
    EXPECT_TRUE(board.isLab2);
    EXPECT_TRUE(shown("canvas"));
    EXPECT_FALSE(board.isWin);
    // Lab 2 keeps an army of its own, so the 16 saved for lab 1 does not appear, only the starter.
    EXPECT_EQ(cells(), ". . . .|. . . .|. . 2 .|. . . .");
    EXPECT_FALSE(shown("labScreen"));
    // While a board is open the pads' colliders are off, so a tap on the board cannot hit a pad.
    EXPECT_FALSE(world().find("Teleport")->get_component<engine::Collider>()->enabled());

    tap("Restart");
    tap("Teleport");  // lab 1 again, with its saved army
    EXPECT_FALSE(board.isLab2);
    // The army is rebuilt from the keys: index 3 gives 16 and index 0 gives 2, each in its old
    // cell.
    EXPECT_EQ(cells(), "16 . . .|. . . .|. . 2 .|. . . .");
}

TEST_F(MergeTest, TheLabOffersLabTwoOnlyAfterTheTutorialAndMissingPadsAreSkipped) {
    // Tut3 is left unset, which is enough to hold back lab 2's pad while lab 1's is offered.
    keys::Tut1.set(1);
    keys::Tut2.set(1);
    LevelControl& board = load();
    board.Restart();
    frames(1);
    EXPECT_FALSE(world().find("Teleport1")->get_component<LabPad>()->offered());
    EXPECT_TRUE(world().find("Teleport")->get_component<LabPad>()->offered());

    // With both pads destroyed, opening a board and going back to the lab must still run through,
    // though each switches the pads.
    for (const char* pad : {"Teleport", "Teleport1"}) world().destroy_immediate(*world().find(pad));
    board.StartMergerGame(false);
    board.Restart();  // nothing to switch on: nothing breaks
    EXPECT_FALSE(shown("canvas"));
}

}  // namespace
