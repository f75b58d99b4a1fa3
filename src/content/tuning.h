// tuning.h - the numbers a designer tunes, from data/tuning.json.
//
//   {"rewards": {"runnerWin": 500, "runnerLoss": 300, "battleWin": 500, "battleLoss": 300,
//                "mergeWin": 300, "mergeLoss": 100},
//    "shop": {"skinPriceStep": 1500},
//    "fighters": {"basic": 100, "strong": 190},
//    "food": {"weight": 2.5, "gateWeight": 2.5},
//    "battle": {"enemyPowers": [150, 170, …]},
//    "merge": {"armies": [[2], [8], [16], [16, 16], …]}}
// Rewards are the result screens' plain cash (the reward meter multiplies it); a skin costs
// skinPriceStep for each skin already owned; fighters are the merge board's two buy buttons;
// food is the weight a food item or gate of a level file gets when it names none; the
// battle's enemy starts with enemyPowers["TLevel"]; each merge level's enemy army is a list
// of unit powers (2 … 2048, at most the enemy board's 16).
// RegisterBuildList reads the file as a whole: every key is required and checked, unknown
// keys are errors, and a file that fails changes nothing. The scene builders hand the values
// to the components they make.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content {

struct Tuning {
    struct Rewards {
        int runnerWin, runnerLoss, battleWin, battleLoss, mergeWin, mergeLoss;
    } rewards;
    int skinPriceStep;
    int fighterBasic, fighterStrong;
    float foodWeight, gateWeight;
    std::vector<float> enemyPowers;
    std::vector<std::vector<int>> mergeArmies;  // unit powers per merge level
};

// Reads and checks the whole file; false and one line ("data/tuning.json: /shop/skinPriceStep:
// expected a whole number from 0 to 1000000") when it cannot, `out` untouched then.
bool LoadTuning(const std::filesystem::path& file, Tuning& out, std::string& error);
void SetTuning(Tuning tuning);  // what the scenes built from now on use
// LoadTuning, then SetTuning when it read the file; false and the one line when it did not.
bool UseTuningFile(const std::filesystem::path& file, std::string& error);
bool HasTuning();
const Tuning& CurrentTuning();  // a failed check when none was ever set

}  // namespace content
