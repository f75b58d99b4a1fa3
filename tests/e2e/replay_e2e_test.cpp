// Recording and replay through the real program: a recorded session played back into a fresh
// save directory gives the same store, the same analytics lines and the same scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

const std::string kBinary = std::string("'") + TT_BINARY + "'";

TEST(ReplayEndToEnd, BotSessionReplaysToTheSameStoreAnalyticsAndScene) {
    const auto dir = testing_support::unique_temp_dir("replay-e2e");
    // From level 4 the bot plays a battle, a rocket finish and a merge fight, with a seed and
    // saved values the replay must take from the recording's header; the kit starts, so ads
    // are shown and paid on the way.
    const auto played = testing_support::run_program(
        kBinary + " --headless --autoplay --seconds 200 --seed 11 --set-pref Level=int:3" +
        " --set-pref Stage=int:3 --dump-scene --dump-prefs --save-dir " + quoted(dir / "played") +
        " --record " + quoted(dir / "rec") + " 2>" + quoted(dir / "bot.txt"));
    ASSERT_EQ(played.exit_code, 0) << played.out;
    const std::string bot = testing_support::file_text(dir / "bot.txt");  // with the dumps
    for (const char* ending : {"battle won", "rocket", "merge won"})
        EXPECT_NE(bot.find(ending), std::string::npos) << ending << "\n" << bot;

    const auto replayed = testing_support::run_program(
        kBinary + " --replay " + quoted(dir / "rec") + " --dump-scene --dump-prefs --save-dir " +
        quoted(dir / "replayed") + " 2>/dev/null");
    ASSERT_EQ(replayed.exit_code, 0) << replayed.out;

    // Standard output holds only the dumps, the same in the replay.
    EXPECT_EQ(played.out.rfind("{", 0), 0u) << played.out;
    EXPECT_EQ(replayed.out, played.out);
    const std::string analytics = testing_support::file_text(dir / "played" / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"ad_impression\""), std::string::npos) << "ads were shown";
    EXPECT_EQ(testing_support::file_text(dir / "replayed" / "analytics.jsonl"), analytics);
    std::filesystem::remove_all(dir);
}

TEST(ReplayEndToEnd, ReplayStartsFromTheRecordedSaveAndRefusesAUsedSaveDir) {
    const auto dir = testing_support::unique_temp_dir("replay-save");
    // A save with progress in it: the recording keeps it as the session found it.
    auto first = testing_support::run_program(kBinary + " --headless --scene 1 --seconds 1" +
                                              " --set-pref Cash=int:777 --save-dir " +
                                              quoted(dir / "save") + " 2>/dev/null");
    ASSERT_EQ(first.exit_code, 0);
    std::ofstream(dir / "tap.txt") << "at 0.5 tap TapToPlay\nafter 0.2 down 270 800\n";
    auto played = testing_support::run_program(
        kBinary + " --headless --scene 1 --seconds 4 --dump-prefs --script " +
        quoted(dir / "tap.txt") + " --save-dir " + quoted(dir / "save") + " --record " +
        quoted(dir / "rec") + " 2>/dev/null");
    ASSERT_EQ(played.exit_code, 0);
    EXPECT_NE(played.out.find("\"Cash\":777"), std::string::npos) << played.out;

    auto replayed = testing_support::run_program(kBinary + " --replay " + quoted(dir / "rec") +
                                                 " --dump-prefs --save-dir " +
                                                 quoted(dir / "fresh") + " 2>/dev/null");
    EXPECT_EQ(replayed.exit_code, 0);
    EXPECT_EQ(replayed.out, played.out);

    // Into the save directory it came from: refused, nothing touched.
    auto refused = testing_support::run_program(kBinary + " --replay " + quoted(dir / "rec") +
                                                " --save-dir " + quoted(dir / "save") + " 2>&1");
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.out.find("needs a fresh --save-dir"), std::string::npos) << refused.out;
    std::filesystem::remove_all(dir);
}

TEST(ReplayEndToEnd, RecordingFoldersMustBeNewOrEmptyAndApartFromTheSave) {
    namespace fs = std::filesystem;
    const auto dir = testing_support::unique_temp_dir("record-folders");
    const std::string run = kBinary + " --headless --scene 1 --seconds 0.5";
    // A save with progress, and a recording of it to replay.
    ASSERT_EQ(testing_support::run_program(run + " --set-pref Cash=int:777 --save-dir " +
                                           quoted(dir / "a" / "save") + " --record " +
                                           quoted(dir / "rec") + " 2>/dev/null")
                  .exit_code,
              0);
    fs::create_directories(dir / "full");
    std::ofstream(dir / "full" / "notes.txt") << "mine";
    const std::string save = " --save-dir " + quoted(dir / "a" / "save");
    struct Case {
        const char* name;
        std::string args;
    };
    const std::vector<Case> refused = {
        {"the folder holding the save", save + " --record " + quoted(dir / "a")},
        {"a folder with a file in it", save + " --record " + quoted(dir / "full")},
        {"a folder inside the save", save + " --record " + quoted(dir / "a" / "save" / "rec")},
        {"the save folder itself", save + " --record " + quoted(dir / "a" / "save" / ".")},
        {"a replay into the recording", " --replay " + quoted(dir / "rec") + " --save-dir " +
                                            quoted(dir / "rec" / "save" / "new")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto r = testing_support::run_program(run + c.args + " 2>&1 >/dev/null");
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_TRUE(fs::exists(dir / "a" / "save" / "prefs.sqlite3"));
        EXPECT_EQ(testing_support::file_text(dir / "full" / "notes.txt"), "mine");
        EXPECT_FALSE(fs::exists(dir / "a" / "save" / "rec"));
        EXPECT_FALSE(fs::exists(dir / "rec" / "save" / "new"));
    }
    fs::create_directories(dir / "empty");
    EXPECT_EQ(testing_support::run_program(run + save + " --record " + quoted(dir / "empty") +
                                           " 2>/dev/null")
                  .exit_code,
              0);
    EXPECT_TRUE(fs::exists(dir / "empty" / "session.script"));
    std::filesystem::remove_all(dir);
}

// The recording's script with each header line that starts with one of `prefixes` replaced
// by `with` (or dropped when `with` is empty).
void rewrite_header(const std::filesystem::path& script, const std::string& prefix,
                    const std::string& with) {
    std::istringstream in(testing_support::file_text(script));
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            if (!with.empty()) out += with + "\n";
        } else {
            out += line + "\n";
        }
    }
    std::ofstream(script, std::ios::trunc) << out;
}

TEST(ReplayEndToEnd, ReplaySaysWhenTheBuildOrDataDifferAndFailsWhenTheStoreDoes) {
    namespace fs = std::filesystem;
    const auto dir = testing_support::unique_temp_dir("replay-versions");
    ASSERT_EQ(testing_support::run_program(
                  kBinary + " --headless --autoplay --seconds 20 --save-dir " +
                  quoted(dir / "save") + " --record " + quoted(dir / "rec") + " >/dev/null 2>&1")
                  .exit_code,
              0);
    const std::string script = testing_support::file_text(dir / "rec" / "session.script");
    EXPECT_EQ(script.find(dir.string()), std::string::npos) << "the header names a path";
    EXPECT_EQ(script.find("/tmp"), std::string::npos) << "the header names a path";

    struct Case {
        const char* name;
        std::string prefix, with;  // the header line changed
        int exit_code;
        const char* said;  // what the one line on standard error says, or "" for no line
    };
    const std::vector<Case> cases = {
        {"as recorded", "", "", 0, ""},
        {"another build", "build ", "build 0.9.0+0123456789ab", 0,
         "made by build 0.9.0+0123456789ab"},
        {"other data", "data ", "data 0000000000000000", 0, "made with other data"},
        {"another store at the end", "final-store ", "final-store 0000000000000000", 1,
         "ended with another store"},
        {"made before recordings named their build", "build ", "", 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path rec = dir / ("rec" + std::to_string(++n));
        fs::copy(dir / "rec", rec, fs::copy_options::recursive);
        if (!c.prefix.empty()) rewrite_header(rec / "session.script", c.prefix, c.with);
        if (std::string(c.name).find("before") != std::string::npos) {
            rewrite_header(rec / "session.script", "data ", "");
            rewrite_header(rec / "session.script", "final-store ", "");
        }
        const auto r = testing_support::run_program(
            kBinary + " --replay " + quoted(rec) + " --save-dir " +
            quoted(rec / ".." / ("out" + std::to_string(n))) + " 2>&1 >/dev/null");
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        if (*c.said) {
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "") << r.out;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(ReplayEndToEnd, TextThatIsNotUtf8IsRecordedAndReplayedByteForByte) {
    const auto dir = testing_support::unique_temp_dir("replay-bytes");
    // Bytes no JSON text may hold, in a saved value and in a sandbox settings key.
    const std::string args =
        " --dump-prefs --set-pref $'Na\\xffme=string:ab\\xfe'"
        " --sandbox-set $'admob.units.\\xff.fillRate=1'";
    const auto played = testing_support::run_program(
        "bash -c \"" + kBinary + " --headless --seconds 0.5" + args + " --save-dir " +
        quoted(dir / "save") + " --record " + quoted(dir / "rec") + " 2>/dev/null\"");
    ASSERT_EQ(played.exit_code, 0) << played.out;
    EXPECT_NE(played.out.find(R"("Na\\xffme":"ab\\xfe")"), std::string::npos) << played.out;
    const auto replayed = testing_support::run_program(
        kBinary + " --replay " + quoted(dir / "rec") + " --dump-prefs" + " --save-dir " +
        quoted(dir / "again") + " 2>/dev/null");
    EXPECT_EQ(replayed.exit_code, 0);
    EXPECT_EQ(replayed.out, played.out);
    std::filesystem::remove_all(dir);
}

// A window session steps with its real frame times; its recording replays headless to the
// same store. Needs a display (CI runs the window tests under a virtual X server).
TEST(ReplayEndToEnd, WindowSessionReplaysHeadlessToTheSameStore) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const auto dir = testing_support::unique_temp_dir("replay-window");
    // Real-time moments: a window without focus (another window on the display took it) is
    // in the background, where game time stands still; the recording keeps that too.
    std::ofstream(dir / "run.txt") << "at-real 0.5 tap TapToPlay\nafter-real 0.2 down 270 800\n"
                                      "after-real 1.5 move 200 800\nafter-real 1 up\n"
                                      "after-real 0.5 quit\n";
    auto played = testing_support::run_program(
        "SDL_AUDIODRIVER=dummy " + kBinary + " --scene 1 --seconds 10 --dump-prefs --script " +
        quoted(dir / "run.txt") + " --save-dir " + quoted(dir / "save") + " --record " +
        quoted(dir / "rec") + " 2>/dev/null");
    if (played.exit_code == 3) GTEST_SKIP() << "no window could be opened";
    ASSERT_EQ(played.exit_code, 0);
    const std::string script = testing_support::file_text(dir / "rec" / "session.script");
    EXPECT_NE(script.find(" down 270 800"), std::string::npos);

    auto replayed = testing_support::run_program(kBinary + " --replay " + quoted(dir / "rec") +
                                                 " --dump-prefs --save-dir " +
                                                 quoted(dir / "fresh") + " 2>/dev/null");
    EXPECT_EQ(replayed.exit_code, 0);
    EXPECT_EQ(replayed.out, played.out);
    std::filesystem::remove_all(dir);
}

}  // namespace
