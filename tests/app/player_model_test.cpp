// The bot's player models: the parameters a person sets, and what the models do in the real
// binary (the expert's runs do not depend on the seed; the novice's do, and it fails).
#include "app/player_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "app/command_line.h"
#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

TEST(PlayerModelTest, PresetsAndChangesFromTheCommandLine) {
    // The preset applies first, whatever the order; then each change in order.
    auto r =
        app::parse_command_line({"--autoplay", "--player-set", "reaction=0.5", "--player", "novice",
                                 "--player-set", "watchAds=0", "--player-set", "reaction=0.25"});
    // The 0.5 given before --player is neither lost to the preset nor final: the later 0.25
    // replaces it. merges was not changed and keeps the novice's value.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.player.name, "novice");
    EXPECT_FLOAT_EQ(r.options.player.reaction, 0.25f);
    EXPECT_FLOAT_EQ(r.options.player.watchAds, 0.0f);
    EXPECT_FLOAT_EQ(r.options.player.merges, app::PlayerModel::preset("novice")->merges);

    // Without --player the bot is the expert: every number at its best.
    const auto plain = app::parse_command_line({"--autoplay"}).options.player;
    // The whole line is compared, so a new parameter or a changed default has to be entered here
    // too.
    EXPECT_EQ(plain.describe(),
              "expert reaction=0 steerError=0 missFood=0 beamSlack=0 meterError=0 "
              "battleError=0 buys=1 merges=1 useAuto=0 fightRatio=8 watchAds=1");

    // Each case lists the arguments and a piece of the error they must give. nan is a case of its
    // own because it compares false with both ends of a range, and the last case has a player but
    // no bot to use it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--autoplay", "--player", "pro"}, "--player expects expert, average or novice"},
        {{"--autoplay", "--player-set", "luck=1"}, "unknown parameter \"luck\""},
        {{"--autoplay", "--player-set", "reaction"}, "reaction expects a number from 0 to 2"},
        {{"--autoplay", "--player-set", "missFood=1.5"}, "missFood expects a number"},
        {{"--autoplay", "--player-set", "watchAds=nan"}, "watchAds expects a number"},
        {{"--player", "novice"}, "they need --autoplay"},
    };
    for (const auto& [args, message] : bad) {
        const auto e = app::parse_command_line(args);
        EXPECT_NE(e.error.find(message), std::string::npos) << args.back() << " -> " << e.error;
    }
}

TEST(PlayerModelTest, DiceAreFixedBySeedAndStayOutOfTheWayAtZero) {
    app::PlayerDice a(7), b(7), c(8);
    std::vector<double> da, db, dc;
    for (int i = 0; i < 5; ++i) {
        da.push_back(a.uniform());
        db.push_back(b.uniform());
        dc.push_back(c.uniform());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // At 0 and 1 the dice must give a fixed answer. The expert relies on this: with errors of 0
    // and chances of 1, no seed can change its play.
    EXPECT_EQ(a.spread(0.0f), 0.0f);
    EXPECT_FALSE(a.chance(0.0f));
    EXPECT_TRUE(a.chance(1.0f));
    for (int i = 0; i < 100; ++i) {
        const float s = a.spread(2.0f);
        // The lower end can occur, the upper one cannot.
        EXPECT_TRUE(s >= -2.0f && s < 2.0f) << s;
    }
}

struct ModelRun {
    std::vector<std::string> lines;  // the printed level lines
    std::vector<nlohmann::json> rows;
};

// One bot run from a fresh save in a folder of its own under `dir`.
ModelRun play_as(const std::string& player, int seed, const std::filesystem::path& dir) {
    // The counter gives every run a new folder, even for the same player and seed, so no run
    // starts from another's save.
    static int runs = 0;
    const auto own = dir / std::to_string(++runs);
    const auto save = own / "save";
    const auto summary = own / "summary.jsonl";
    std::filesystem::create_directories(own);
    // The paths are in single quotes because the command goes through a shell.
    const std::string cmd = std::string("'") + TT_BINARY +
                            "' --headless --autoplay --seconds 300 --seed " + std::to_string(seed) +
                            " --player " + player + " --save-dir '" + save.string() +
                            "' --summary-json '" + summary.string() + "'";
    const auto run = testing_support::run_program(cmd);
    EXPECT_EQ(run.exit_code, 0) << cmd;
    ModelRun r;
    // rfind at position 0 tests for a prefix; other output is left out of the comparison.
    for (const std::string& l : testing_support::lines_of(run.out))
        if (l.rfind("level ", 0) == 0) r.lines.push_back(l);
    // Each line of the summary is a JSON object of its own. A broken line throws, which fails the
    // test.
    for (const std::string& l : testing_support::lines_of(testing_support::file_text(summary)))
        r.rows.push_back(nlohmann::json::parse(l));
    return r;
}

TEST(PlayerModelTest, TheExpertPlaysTheSameEverySeedTheNoviceDiffersAndFails) {
    const auto dir = testing_support::unique_temp_dir("player-models");
    const ModelRun e1 = play_as("expert", 1, dir), e2 = play_as("expert", 2, dir);
    EXPECT_EQ(e1.lines, e2.lines);
    // Two runs that printed nothing would also be equal, so there must be lines.
    ASSERT_FALSE(e1.lines.empty());
    for (const auto& row : e1.rows) {
        EXPECT_EQ(row["player"], "expert");
        EXPECT_EQ(row["knockBacks"], 0) << row.dump();
        EXPECT_NE(row["ending"], "death") << row.dump();
    }

    // Holds each seed's complete list of lines. Equal games fall together in the set, so its size
    // is 3 only if all three differ.
    std::set<std::vector<std::string>> novices;
    int failures = 0, knockBacks = 0;
    for (int seed = 1; seed <= 3; ++seed) {
        const ModelRun n = play_as("novice", seed, dir);
        // Plays the seed a second time: the novice varies between seeds, but not within one.
        EXPECT_EQ(n.lines, play_as("novice", seed, dir).lines) << "seed " << seed;
        novices.insert(n.lines);
        for (const auto& row : n.rows) {
            const std::string ending = row["ending"];
            // Each lost ending adds 1. The sums run over all three seeds, so no single seed has to
            // contain a failure or a knock-back.
            failures += ending == "death" || ending == "battle lost" || ending == "merge lost";
            knockBacks += row["knockBacks"].get<int>();
        }
    }
    EXPECT_EQ(novices.size(), 3u) << "each seed plays its own game";
    EXPECT_GT(failures, 0);
    EXPECT_GT(knockBacks, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
