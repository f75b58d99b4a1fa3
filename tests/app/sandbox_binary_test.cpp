// The program with its sandbox ad networks: the settings options and their one-line errors,
// FREE CASH through a watched ad, "No, thanks" and its interstitial, repeatable runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

// The result of one run of the program; the code stays -1 until a run fills it in.
struct SandboxRun {
    int code = -1;
    std::string out, err;
    nlohmann::json prefs() const {  // the last line of standard output
        // Parses without exceptions: if the last line is not JSON, the result is a discarded
        // value. The line holds the preferences only when the run was given --dump-prefs.
        return nlohmann::json::parse(testing_support::last_line(out), nullptr, false);
    }
};

class SandboxBinaryTest : public ::testing::Test {
  protected:
    // Every test has a folder of its own, which is removed with everything in it when the test
    // ends.
    SandboxBinaryTest() : dir(testing_support::unique_temp_dir("sandbox-binary")) {}
    ~SandboxBinaryTest() override { std::filesystem::remove_all(dir); }

    // All runs of one test share the save folder, so a second run continues from what the first
    // one saved unless the test removes it. Standard error goes to a file, which keeps it apart
    // from the standard output that prefs() reads.
    SandboxRun run(const std::string& args, const std::string& script = "") {
        std::string all = args + " --save-dir '" + (dir / "save").string() + "'";
        if (!script.empty()) {
            // The stream is a temporary and closes at the end of the statement, so the script is
            // completely written before the program starts.
            std::ofstream(dir / "s.txt") << script;
            all += " --script '" + (dir / "s.txt").string() + "'";
        }
        const auto err_file = dir / "stderr.txt";
        const std::string cmd =
            std::string("'") + TT_BINARY + "' " + all + " 2>'" + err_file.string() + "'";
        const auto run = testing_support::run_program(cmd);
        SandboxRun r;
        r.out = run.out;
        r.code = run.exit_code;
        r.err = testing_support::file_text(err_file);
        return r;
    }
    std::filesystem::path dir;
};

TEST_F(SandboxBinaryTest, BadSandboxSettingsAreOneLineAndExitCodeTwo) {
    // One file is valid JSON with a value of the wrong type, the other is not JSON at all.
    // none.json, used below, is never created.
    std::ofstream(dir / "bad.json") << R"({"admob": {"rewarded": {"fillRate": "x"}}})";
    std::ofstream(dir / "broken.json") << "{";
    const struct {
        std::string args, error;
    } cases[] = {
        {"--sandbox-set admob.bogus=1", "tummytrek: unknown sandbox setting admob.bogus\n"},
        {"--sandbox-set admob.rewarded.fillRate=maybe",
         "tummytrek: --sandbox-set admob.rewarded.fillRate: \"maybe\" is not a JSON value\n"},
        {"--sandbox '" + (dir / "bad.json").string() + "'",
         "tummytrek: --sandbox " + (dir / "bad.json").string() +
             ": sandbox setting admob.rewarded.fillRate must be a number\n"},
        {"--sandbox '" + (dir / "broken.json").string() + "'",
         "tummytrek: --sandbox " + (dir / "broken.json").string() +
             ": the sandbox settings are not valid JSON\n"},
        {"--sandbox '" + (dir / "none.json").string() + "'",
         "tummytrek: --sandbox " + (dir / "none.json").string() + ": cannot open the file\n"},
        {"--sandbox-set nothing", "tummytrek: --sandbox-set expects PATH=JSON, got \"nothing\"\n"},
        // A viewer that would never close the ad.
        {"--sandbox-set viewer.interstitial='\"internal\"'",
         "tummytrek: sandbox setting viewer.interstitial must be one of \"watch\", "
         "\"closeEarly\", \"script\"\n"},
        // Outside text in the line is shown escaped: no line break, no terminal control.
        {"--sandbox-set 'no\nthing\x1b[2J'",
         "tummytrek: --sandbox-set expects PATH=JSON, got \"no\\nthing\\x1b[2J\"\n"},
    };
    for (const auto& c : cases) {
        const SandboxRun r = run("--headless --frames 1 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        // Outside text must not add lines of its own: the case with a real line break and an
        // escape byte still gives one line, with both spelled out as \n and \x1b.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err, c.error) << c.args;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(SandboxBinaryTest, DurationsPastAnHourAreTakenAsAnHourWithOneLine) {
    // Both values are far beyond the limit, and 1e19 is already more than a signed 64-bit integer
    // can hold. The warning names the two settings in a single line, admob before viewer although
    // the command gives them the other way round.
    const SandboxRun r =
        run("--headless --frames 1 --record '" + (dir / "rec").string() +
            "' --sandbox-set viewer.reaction=1e19 --sandbox-set admob.interstitial.duration=1e300");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "tummytrek: sandbox settings admob.interstitial.duration, viewer.reaction are longer "
              "than 3600 s; taken as 3600 s\n");
    // The recording must hold the values the run really used, not the ones typed.
    const auto recorded =
        nlohmann::json::parse(testing_support::file_text(dir / "rec" / "sandbox.json"));
    EXPECT_EQ(recorded["viewer"]["reaction"], 3600.0);
    EXPECT_EQ(recorded["admob"]["interstitial"]["duration"], 3600.0);
}

TEST_F(SandboxBinaryTest, FreeCashPaysFiveHundredAfterTheWatchedAdAndTheRunRepeatsExactly) {
    // Through the start: the policy accepted before, the kit starts its networks.
    const std::string script =
        "when-shown ShowShopScreen\nafter 5 tap ShowShopScreen\nafter 0.3 tap FreeCash\n";
    // The 14 s have to cover the wait for the shop button, the 5 s before it is tapped, and the
    // whole ad.
    const std::string args = "--headless --seconds 14 --dump-prefs --log --set-pref accept=int:1";
    const SandboxRun a = run(args, script);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.prefs()["Cash"], 500) << a.err;
    EXPECT_NE(a.err.find("] reward "), std::string::npos) << "paid by the ad's reward";
    EXPECT_EQ(a.err.find("{\""), std::string::npos) << "no log line carries a JSON object";
    // Without this the second run would start with the 500 already earned and would not be the
    // same run.
    std::filesystem::remove_all(dir / "save");
    const SandboxRun b = run(args, script);
    // Keeps only the lines that begin with "[Sandbox"; the rest of standard error takes no part in
    // the comparison.
    auto sandbox_lines = [](const std::string& err) {
        std::string out;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("[Sandbox", 0) == 0) out += l + "\n";
        return out;
    };
    EXPECT_EQ(sandbox_lines(a.err), sandbox_lines(b.err)) << "the same run, line for line";
}

TEST_F(SandboxBinaryTest, NoThanksShowsTheNoThanksInterstitialAndPaysThePlainReward) {
    // The finger stays down from the start of the level until the win screen is shown. The tap on
    // MoThanks comes 3.2 s after it is lifted, since the button takes 3 s to appear.
    const SandboxRun r =
        run("--headless --seconds 50 --dump-prefs --log --set-pref accept=int:1",
            "when-shown TapToPlay\nafter 0.5 tap TapToPlay\nafter 0.3 down 270 820\n"
            "when-shown winScreen\nafter 0.1 up\nafter 3.2 tap MoThanks\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.prefs()["Cash"], 500);
    // The identifier is part of the match, so a different interstitial of the same network would
    // not pass.
    EXPECT_NE(r.err.find("[Sandbox MAX] show Interstitial 9a8b7c6d5e4f3a21"), std::string::npos)
        << r.err;
}

TEST_F(SandboxBinaryTest, WithNoFillTheClaimBringsNothingAndTheBotTakesThePlainReward) {
    // All four fill rates are 0, so neither network has a rewarded ad or an interstitial to show,
    // and the bot has to get past the result panel without one.
    const SandboxRun r = run(
        "--headless --seconds 60 --dump-prefs --autoplay --set-pref accept=int:1 "
        "--sandbox-set admob.rewarded.fillRate=0 --sandbox-set max.rewarded.fillRate=0 "
        "--sandbox-set admob.interstitial.fillRate=0 --sandbox-set max.interstitial.fillRate=0");
    ASSERT_EQ(r.code, 0) << r.err;
    // With --dump-prefs the level lines are expected on standard error, which leaves the last line
    // of standard output to the preferences.
    EXPECT_NE(r.err.find("level 1 (stage 1): rocket"), std::string::npos)
        << r.err;  // beside the dump
    EXPECT_EQ(r.prefs()["Cash"], 500);
}

}  // namespace

namespace {

// The phone's memory decides whether MAX starts (more than 2 GB, or 1 GB when the remote
// settings allow): from the command line, and from a script before the kit asks.
TEST_F(SandboxBinaryTest, DeviceMemoryFromTheCommandLineOrAScriptDecidesWhetherMaxStarts) {
    // Ends with a space so that more options can be appended directly.
    const std::string kit = "--headless --set-pref accept=int:1 --seconds 8 --log ";
    const std::string max_started = "[Sandbox MAX] initialize";
    auto plenty = run(kit);
    ASSERT_EQ(plenty.code, 0) << plenty.err;
    EXPECT_NE(plenty.err.find(max_started), std::string::npos) << "4 GB by default";
    auto small = run(kit + "--sandbox-set device.memoryMB=1900");
    ASSERT_EQ(small.code, 0) << small.err;
    EXPECT_EQ(small.err.find(max_started), std::string::npos) << "1.9 GB: AdMob only";
    EXPECT_NE(testing_support::file_text(dir / "save" / "analytics.jsonl").find("2GB"),
              std::string::npos)
        << "reported as 2GB";
    // The script changes the memory at 0.1 s, early enough for the kit to see the new value when
    // it decides about MAX.
    auto scripted = run(kit, "at 0.1 sandbox device.memoryMB=1900\n");
    ASSERT_EQ(scripted.code, 0) << scripted.err;
    EXPECT_EQ(scripted.err.find(max_started), std::string::npos);
    // Settings outside device are refused once the program is running. The test looks for the
    // message and asks nothing of the exit code.
    auto refused = run(kit, "at 0.1 sandbox admob.rewarded.fillRate=0\n");
    EXPECT_NE(refused.err.find("only the device's settings change during a run"), std::string::npos)
        << refused.err;
}

}  // namespace
