// The six-cell level strip on the start screen, as the real scene lays it out.
#include "runner/indicator.h"

#include <gtest/gtest.h>

#include "foundation/saved_keys.h"
#include "runner/game_manager.h"
#include "runner/runner_scene_fixture.h"

namespace {

using testing_support::RunnerSceneTest;

class IndicatorTest : public RunnerSceneTest {
  protected:
    Indicator& cell(int i) {
        return *find_any("indicator" + std::to_string(i))->get_component<Indicator>();
    }
    // "P", "C" or "N" for an earlier, the current or a later level, from the cell's sprite.
    std::string looks() {
        std::string out;
        for (int i = 1; i <= 6; ++i) {
            Indicator& c = cell(i);
            const engine::Image* shown_look = c.isFlat ? c.flat.get() : c.ass.get();
            const engine::Image* other = c.isFlat ? c.ass.get() : c.flat.get();
            EXPECT_TRUE(shown_look->object().active_self()) << i;
            EXPECT_FALSE(other->object().active_self()) << i;
            const std::string& s = shown_look->sprite;
            out += s.ends_with("_Pre")    ? 'P'
                   : s.ends_with("_Cur")  ? 'C'
                   : s.ends_with("_Next") ? 'N'
                                          : '?';
        }
        return out;
    }
    std::string numbers() {
        std::string out;
        for (int i = 1; i <= 6; ++i) out += (i > 1 ? " " : "") + cell(i).text->text;
        return out;
    }
};

TEST_F(IndicatorTest, StripShowsTheCurrentBlockOfSix) {
    struct Case {
        int stage;
        const char* numbers;
        const char* looks;
    } cases[] = {
        {0, "1 2 3 4 5 6", "CNNNNN"},
        {5, "1 2 3 4 5 6", "PPPPPC"},
        {6, "7 8 9 10 11 12", "CNNNNN"},
        {14, "13 14 15 16 17 18", "PPCNNN"},
        // The largest saved stage: level 2147483648, the second cell of the last block.
        {INT32_MAX, "2147483647 2147483648 2147483649 2147483650 2147483651 2147483652", "PCNNNN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        keys::Stage.set(c.stage);
        load_runner();
        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(looks(), c.looks);
    }
}

TEST_F(IndicatorTest, StripTurnsOverWhenTheStartScreenComesBack) {
    keys::Level.set(5);
    keys::Stage.set(5);
    load_runner();
    ASSERT_EQ(numbers(), "1 2 3 4 5 6");
    tap("TapToPlay");
    GameManager::Instance().SkipLevel();  // level 7 now, back on the start screen
    EXPECT_EQ(numbers(), "7 8 9 10 11 12");
    EXPECT_EQ(looks(), "CNNNNN");
}

TEST_F(IndicatorTest, CellsOfBattlesAndMergeFightsStandOutAfterTheWrapToo) {
    endings = {{"Levels/Level 8", "Finish_2"},
               {"Levels/Level 10", "Finish_3"},
               {"Levels/Level 14", "Finish_3"}};
    // '.' a plain cell, 'b' a battle's, 'm' a merge fight's, each by its own sprites.
    auto special = [&] {
        std::string out;
        for (int i = 1; i <= 6; ++i) {
            const Indicator& c = cell(i);
            const std::string& sprite = (c.isFlat ? c.flat : c.ass)->sprite;
            out += c.isFlat                               ? '.'
                   : sprite.find("Indicator_Merge_") == 0 ? 'm'
                   : sprite.find("Indicator_Ass_") == 0   ? 'b'
                                                          : '?';
        }
        return out;
    };
    keys::Stage.set(6);  // 7 … 12
    load_runner();
    EXPECT_EQ(special(), ".b.m..");
    // Stage 30 shows 31 … 36, which play the resources 13 … 18.
    EXPECT_EQ(Indicator::ResourceOfStage(30), 13);
    EXPECT_EQ(Indicator::ResourceOfStage(47), 30);
    EXPECT_EQ(Indicator::ResourceOfStage(48), 13);
    keys::Stage.set(30);
    keys::Level.set(12);
    load_runner();
    EXPECT_EQ(special(), ".m....") << "cell 32 leads to level 14";
}

}  // namespace
