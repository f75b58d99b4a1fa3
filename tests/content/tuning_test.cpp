// The tuning file: today's values, the whole-file checks, and what the game makes of it.
#include "content/tuning.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/level_format.h"
#include "merge/merge_rules.h"
#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

// The shipped tuning file is read in place by the first test and serves as the intact original for
// the tests that break it. Those write their broken copies to temporary folders, so the data
// folder itself is never changed.
const std::filesystem::path kTuningFile = std::filesystem::path(TT_DATA_DIR) / "tuning.json";

// Reports a failed load with EXPECT_TRUE because ASSERT_TRUE can't be used in a function that
// returns a value. After a failure the caller still gets a Tuning and goes on comparing, so read
// the load error first.
content::Tuning read_data_tuning() {
    content::Tuning t;
    std::string error;
    EXPECT_TRUE(content::LoadTuning(kTuningFile, t, error)) << error;
    return t;
}

TEST(TuningTest, TheDataHoldsTodaysValues) {
    const content::Tuning t = read_data_tuning();
    // Paired by position with the list of expected numbers below, so both need the same length and
    // order. The names serve only to say which value differs.
    const std::vector<std::pair<const char*, double>> values = {
        {"runner win", t.rewards.runnerWin},  {"runner loss", t.rewards.runnerLoss},
        {"battle win", t.rewards.battleWin},  {"battle loss", t.rewards.battleLoss},
        {"merge win", t.rewards.mergeWin},    {"merge loss", t.rewards.mergeLoss},
        {"skin price step", t.skinPriceStep}, {"basic fighter", t.fighterBasic},
        {"strong fighter", t.fighterStrong},  {"food weight", t.foodWeight},
        {"gate weight", t.gateWeight},
    };
    const std::vector<double> today = {500, 300, 500, 300, 300, 100, 1500, 100, 190, 2.5, 2.5};
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].second, today[i]) << values[i].first;

    // Exact order and length both count. The steps grow along the list, from 20 at the start (150
    // to 170) to 100 at the end (2000 to 2100).
    EXPECT_EQ(t.enemyPowers,
              (std::vector<float>{150,  170,  190,  210,  230,  250,  275,  300,  325,  350,
                                  380,  410,  440,  470,  500,  540,  580,  620,  660,  700,
                                  750,  800,  850,  900,  950,  1000, 1060, 1120, 1180, 1240,
                                  1300, 1380, 1460, 1540, 1620, 1700, 1800, 1900, 2000, 2100}));

    // Merge level L: 1 + L / 3 enemies (at most 16), together at most 100 + 500 × L hit
    // points (50 a unit of power), each raised a step in turn, never weaker than before.
    auto hp = [](int ladder) { return 50L * merge::kPowers[std::size_t(ladder)]; };
    std::vector<std::vector<int>> armies;
    long previous = 0;
    for (int L = 0; L < 60; ++L) {
        // Every unit starts on the lowest step. Level 0 has one unit, level 6 has three, and from
        // level 45 on (1 + 45 / 3 = 16) the cap holds.
        std::vector<int> ladder(std::size_t(std::min(1 + L / 3, 16)), 0);
        long total = long(ladder.size()) * hp(0);
        const long target = std::max(100L + 500L * L, previous);
        // Each pass gives a unit at most one step, which keeps the army even. A unit whose next
        // step costs too much is passed over while a later, cheaper one may still fit. The loop
        // ends after a pass that raises nobody.
        for (bool raised = true; raised;) {
            raised = false;
            for (int& k : ladder)
                if (k < 10 && total + hp(k + 1) - hp(k) <= target) {
                    total += hp(k + 1) - hp(k);
                    ++k;
                    raised = true;
                }
        }
        // A new unit changes how the steps add up, so the passes above can stop short of the
        // previous army's total. The weakest unit then climbs until the total catches up, even if
        // that goes over the target.
        while (total < previous) {
            int& weakest = *std::min_element(ladder.begin(), ladder.end());
            // When the weakest is on step 10, all are, since no unit goes higher. Without this
            // exit the loop would read past step 10.
            if (weakest >= 10) break;
            total += hp(weakest + 1) - hp(weakest);
            ++weakest;
        }
        previous = total;
        std::vector<int> powers;
        for (int k : ladder) powers.push_back(merge::kPowers[std::size_t(k)]);
        armies.push_back(powers);
    }
    // Units are compared in ladder order, so the same powers listed in another order would fail.
    EXPECT_EQ(t.mergeArmies, armies);
}

// A file that fails says where and why in one line and leaves what was read before alone.
TEST(TuningTest, ABadFileIsRefusedAsAWholeWithTheKeyAndTheReason) {
    const nlohmann::json good = nlohmann::json::parse(testing_support::file_text(kTuningFile));
    // Each case makes one change to a fresh copy of the good document, so the error can only come
    // from that change. The message is matched as a part of the error, which is why some stop at
    // "expected".
    const std::vector<std::pair<std::function<void(nlohmann::json&)>, std::string>> cases = {
        {[](auto& j) { j["rewards"].erase("mergeLoss"); }, "/rewards/mergeLoss: missing"},
        {[](auto& j) { j["rewards"]["runnerWin"] = "500"; },
         "/rewards/runnerWin: expected a whole number from 0 to 1000000"},
        {[](auto& j) { j["shop"]["skinPriceStep"] = 1500.5; }, "/shop/skinPriceStep: expected"},
        {[](auto& j) { j["fighters"]["basic"] = -1; }, "/fighters/basic: expected"},
        {[](auto& j) { j["food"]["weight"] = 1000; },
         "/food/weight: expected a number from -100 to 100"},
        {[](auto& j) { j["battle"]["enemyPowers"] = nlohmann::json::array(); },
         "/battle/enemyPowers: expected a list, not empty"},
        {[](auto& j) { j["battle"]["enemyPowers"][3] = 0; }, "/battle/enemyPowers/3: expected"},
        {[](auto& j) { j["merge"]["armies"][2] = {24}; },
         "/merge/armies/2/0: expected a unit power"},
        {[](auto& j) { j["merge"]["armies"][5] = nlohmann::json::array(); },
         "/merge/armies/5: expected a list of 1 to 16 unit powers"},
        {[](auto& j) { j["shop"]["skinPrice"] = 1; }, "/shop/skinPrice: unknown key"},
        {[](auto& j) { j.erase("battle"); }, "/battle: missing"},
        {[](auto& j) { j = nlohmann::json::array(); }, "/: expected an object"},
    };
    const auto dir = testing_support::unique_temp_dir("tuning");
    for (const auto& [change, message] : cases) {
        nlohmann::json doc = good;
        change(doc);
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before LoadTuning opens it. Each round overwrites the file of the round before.
        std::ofstream(dir / "tuning.json") << doc.dump();
        content::Tuning t;
        t.skinPriceStep = -7;  // untouched by a refused file
        std::string error;
        EXPECT_FALSE(content::LoadTuning(dir / "tuning.json", t, error)) << message;
        EXPECT_NE(error.find("tuning.json: " + message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(t.skinPriceStep, -7) << message;
    }
    // Text cut off in the middle can't be made by changing a parsed document, so this case is
    // written by hand.
    std::ofstream(dir / "tuning.json") << "{\"rewards\": ";
    content::Tuning t;
    std::string error;
    EXPECT_FALSE(content::LoadTuning(dir / "tuning.json", t, error));
    EXPECT_NE(error.find("tuning.json: not JSON"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(TuningTest, FoodWithoutAWeightTakesTheTuningsFoodValues) {
    const auto doc = nlohmann::json::parse(R"({"pieces": [{"piece": "ground", "length": 10,
        "items": [{"item": "food", "z": 2}, {"item": "gate", "z": 4},
                  {"item": "food", "z": 6, "weight": -5}]}, {"piece": "finish", "line": "Finish"}]})");
    content::level::LevelDesc level;
    std::string error;
    // The two numbers are the food and gate defaults. They differ from each other and from the 2.5
    // in the data, so a swapped pair or a built-in default would show. The third item's own -5
    // must win over the 4.
    ASSERT_TRUE(content::level::ParseLevel(doc, {4.0f, 1.5f}, level, error)) << error;
    const auto& items = level.pieces[0].items;
    EXPECT_EQ(items[0].weight, 4.0f);
    EXPECT_EQ(items[1].weight, 1.5f);
    EXPECT_EQ(items[2].weight, -5.0f);
}

// The binary: a refused tuning file and a missing data folder each stop it with one line.
TEST(TuningTest, TheGameStopsOnABadTuningFileOrNoDataWithOneLine) {
    const auto dir = testing_support::unique_temp_dir("tuning-binary");
    // A full copy with one changed value leaves the tuning file as the only difference from the
    // data the game normally runs on.
    std::filesystem::copy(TT_DATA_DIR, dir / "data", std::filesystem::copy_options::recursive);
    auto doc = nlohmann::json::parse(testing_support::file_text(dir / "data" / "tuning.json"));
    doc["fighters"]["strong"] = "cheap";
    std::ofstream(dir / "data" / "tuning.json") << doc.dump();
    struct Case {
        std::string data, message;
        int code;
    };
    // The exit code tells the two failures apart: 2 for a refused file, 1 for a folder that isn't
    // there. Nothing creates "nowhere".
    const Case cases[] = {
        {(dir / "data").string(), "tuning.json: /fighters/strong: expected a whole number", 2},
        {(dir / "nowhere").string(), "no game data in", 1},
    };
    for (const Case& c : cases) {
        const auto err = dir / "stderr.txt";
        // The variable before the command points only this run at the case's data. Errors go to
        // their own file, so the output checked below holds none of them, and the single quotes
        // keep paths with spaces whole.
        const auto run =
            testing_support::run_program("TUMMYTREK_DATA_DIR='" + c.data + "' '" + TT_BINARY +
                                         "' --headless --autoplay --seconds 5 --save-dir '" +
                                         (dir / "save").string() + "' 2>'" + err.string() + "'");
        const std::string text = testing_support::file_text(err);
        EXPECT_EQ(run.exit_code, c.code) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        // Counting line ends also demands that the one line is finished with a newline.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(run.out, "") << "nothing played";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
